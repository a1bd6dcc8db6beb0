#include "game/output_helpers.h"

#include "display/display.h"

namespace quorvan {

namespace {

enum class KeepPlace { kNo, kYes };

void show(Session& session, PendingDisplay& out, int lineEnd, KeepPlace keepPlace) {
  // A copy: displayText converts the text's case in place.
  DisplayArgs args = out;
  args.lineEnd = lineEnd;
  displayText(session, args);
  out.text.clear();
  out.blink = 0;
  out.bell = 0;
  out.lineEnd = 0;
  out.centre = 0;
  out.textCase = 0;
  if (keepPlace == KeepPlace::kNo) {
    out.row = 0;
    out.column = 0;
  }
}

}  // namespace

void showLine(Session& session, PendingDisplay& out) {
  show(session, out, 1, KeepPlace::kNo);
}

void showText(Session& session, PendingDisplay& out) {
  show(session, out, 0, KeepPlace::kNo);
}

void showInPlace(Session& session, PendingDisplay& out) {
  show(session, out, 0, KeepPlace::kYes);
}

void showBlankLine(Session& session, PendingDisplay& out) {
  out.text.clear();
  showLine(session, out);
}

std::string numberText(long long value) {
  return value >= 0 ? " " + std::to_string(value) : std::to_string(value);
}

}  // namespace quorvan
