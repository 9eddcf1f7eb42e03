/*
 * Builds the lines of the information log and appends them to the shared memo. StreamCaller prints
 * each text to a stream as a single line. InfoLineBoxes turns message boxes into log lines, so a
 * run with nobody watching goes on without waiting for an answer.
 */
#include "station/data/info_lines.h"

#include "station/data/format.h"

namespace zek {
namespace {

// A reader of the stream takes one text per line: each run of line breaks
// inside the text becomes one blank.
std::string OneLine(const std::string& text) {
  std::string line;
  bool broken = false;
  for (const char c : text) {
    // A break only counts once some text is kept, so leading and trailing breaks are dropped and
    // runs of breaks collapse: "\nab\r\n\ncd\n" becomes "ab cd".
    if (c == '\r' || c == '\n') {
      broken = !line.empty();
      continue;
    }
    if (broken) line += ' ';
    broken = false;
    line += c;
  }
  return line;
}

}  // namespace

void AddInfoLine(StationState& st, const std::string& message) {
  st.SharedInfoMemo->AppendLine("> " + st.TimeSource->LongTime() + " " + message);
}

void AddPortInfoLine(StationState& st, const std::string& message, int port) {
  st.SharedInfoMemo->AppendLine("> " + st.TimeSource->LongTime() + Format(" C%d: ", {port + 1}) + message);
}

void AddPlainLine(StationState& st, const std::string& line) { st.SharedInfoMemo->AppendLine(line); }

BoxChoice InfoLineBoxes::ErrorOkAbort(const std::string& text) {
  Tell(text);
  // Always answers OK, so the run carries on.
  return BoxChoice::Ok;
}

void InfoLineBoxes::Tell(const std::string& text) {
  AddInfoLine(st_, text);
  if (also_ != nullptr) also_->Tell(text);
}

void StreamCaller::Tell(const std::string& text) {
  out_ << OneLine(text) + '\n' << std::flush;
  // Clears any failbit from a failed write, so the next Tell is tried anew.
  out_.clear();
}

void AddCallerLine(StationState& st, const std::string& message) {
  AddInfoLine(st, message);
  st.Views.Caller->Tell(message);
}

}  // namespace zek
