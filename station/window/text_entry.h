#pragma once
// Which focused controls take typed text, so a key meant for one is not
// also read as a command.

class QWidget;

namespace zek {

// An enabled control the operator types text into: a line edit, spin box,
// editable combo box or plain or rich text edit that is not read-only. A
// null widget is none.
bool TakesTypedText(const QWidget* widget);

}  // namespace zek
