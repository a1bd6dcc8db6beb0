#include "game/output_helpers.h"

#include "display/display.h"

namespace quorvan {

namespace {

enum class KeepPlace { kNo, kYes };

void show(Session& session, PendingDisplay& out, bool lineEnd, KeepPlace keepPlace) {
  DisplayArgs args = out;
  args.lineEnd = lineEnd;
  displayText(session, args);
  out.text.clear();
  out.blink = false;
  out.bell = false;
  out.lineEnd = false;
  out.centre = false;
  out.textCase = TextCase::kAsIs;
  if (keepPlace == KeepPlace::kNo) {
    out.row = 0;
    out.column = 0;
  }
}

}  // namespace

void showLine(Session& session, PendingDisplay& out) {
  show(session, out, true, KeepPlace::kNo);
}

void showText(Session& session, PendingDisplay& out) {
  show(session, out, false, KeepPlace::kNo);
}

void showInPlace(Session& session, PendingDisplay& out) {
  show(session, out, false, KeepPlace::kYes);
}

void showBlankLine(Session& session, PendingDisplay& out) {
  out.text.clear();
  showLine(session, out);
}

std::string numberText(long long value) {
  return value >= 0 ? " " + std::to_string(value) : std::to_string(value);
}

}  // namespace quorvan
