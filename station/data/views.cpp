/*
 * Supplies one do-nothing object that implements every view interface, so StationViews starts with
 * no null pointers. That single static object serves every interface. The gauge and the
 * information log have no StationViews member and are reached through NullGauge and NullInfoMemo
 * instead.
 */
#include "station/data/views.h"

namespace zek {
namespace {

class NullViews final : public InfoMemoView,
                        public GaugeView,
                        public MessageBoxView,
                        public BeepView,
                        public PageControlView,
                        public StatusBarView,
                        public InfoPanelView,
                        public PortListView,
                        public ReadBackView,
                        public CallerView {
 public:
  void AppendLine(const std::string&) override {}
  std::vector<std::string> Lines() const override { return {}; }
  void Clear() override {}
  void SetMax(int) override {}
  void SetProgress(int) override {}
  int Max() const override { return 0; }
  int Progress() const override { return 0; }
  void SetColor(GaugeColor) override {}
  void SetEnabled(bool) override {}
  void SetVisible(bool) override {}
  void Information(const std::string&) override {}
  void Warning(const std::string&) override {}
  // Answers OK, so code that asks the operator carries on as if OK were pressed.
  BoxChoice ErrorOkAbort(const std::string&) override { return BoxChoice::Ok; }
  void Plain(const std::string&) override {}
  void Beep() override {}
  void ShowFirstTab() override {}
  void SetPanelText(int, const std::string&) override {}
  void SetCaption(const std::string&) override {}
  std::vector<std::string> Items() const override { return {}; }
  void AddItem(const std::string&) override {}
  void DeleteItem(int) override {}
  void ClearItems() override {}
  void SetText(const std::string&) override {}
  std::string Text() const override { return {}; }
  void ShowReadMainData() override {}
  void ShowReadEepData() override {}
  void Tell(const std::string&) override {}
};

// Shared by every station without a window; it holds no state.
NullViews& Null() {
  // A function-local static is built once, on the first call, and every caller gets the same
  // object.
  static NullViews views;
  return views;
}

}  // namespace

// Each member points at the same object, converted to the interface that member needs.
StationViews::StationViews()
    : Boxes(&Null()),
      Beeper(&Null()),
      ViewPageCtrl(&Null()),
      StatusBar(&Null()),
      InfoPanel(&Null()),
      ComboBoxCOM(&Null()),
      ReadBack(&Null()),
      Caller(&Null()) {}

InfoMemoView& NullInfoMemo() { return Null(); }
GaugeView& NullGauge() { return Null(); }

}  // namespace zek
