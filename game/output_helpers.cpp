/*
 * Every helper goes through one routine. It copies the pending block into displayText's arguments
 * with the wanted line end, then clears the block's one-shot fields, so the next call starts from
 * the kept colours and markers only.
 */
#include "game/output_helpers.h"

#include "display/display.h"

namespace quorvan {

namespace {

enum class KeepPlace { kNo, kYes };

void show(CallerOutput& output, PendingDisplay& out, bool lineEnd, KeepPlace keepPlace) {
  DisplayArgs args = out;
  args.lineEnd = lineEnd;
  displayText(output, args);
  out.text.clear();
  out.blink = false;
  out.bell = false;
  out.lineEnd = false;
  out.centre = false;
  out.textCase = TextCase::kAsIs;
  // Only showInPlace keeps row and column, so a run of its calls redraws the same cells, as the
  // explosion frames do.
  if (keepPlace == KeepPlace::kNo) {
    out.row = 0;
    out.column = 0;
  }
}

}  // namespace

void showLine(CallerOutput& output, PendingDisplay& out) {
  show(output, out, true, KeepPlace::kNo);
}

void showText(CallerOutput& output, PendingDisplay& out) {
  show(output, out, false, KeepPlace::kNo);
}

void showInPlace(CallerOutput& output, PendingDisplay& out) {
  show(output, out, false, KeepPlace::kYes);
}

void showBlankLine(CallerOutput& output, PendingDisplay& out) {
  out.text.clear();
  showLine(output, out);
}

// For 42 this gives " 42" and for -7 it gives "-7": the blank takes the sign's place.
std::string numberText(long long value) {
  return value >= 0 ? " " + std::to_string(value) : std::to_string(value);
}

}  // namespace quorvan
