#include "session/caller_output.h"

#include "terminal/cp437.h"
#include "terminal/screen_update.h"

namespace quorvan {

void CallerOutput::moveTo(int row, int column) {
  row_ = row;
  column_ = column;
}

bool CallerOutput::takeShowAsTyped() {
  const bool asTyped = showAsTyped_;
  showAsTyped_ = false;
  return asTyped;
}

std::string CallerOutput::encoded(std::string_view bytes) const {
  return caller_.utf8 ? cp437TextToUtf8(bytes) : std::string(bytes);
}

void CallerOutput::putWire(std::string_view wire) {
  line_.send(wire);
  pace_.noteSent(wire.size(), clock_.monoNow());
}

std::size_t CallerOutput::roomNow() const {
  return pace_.room(clock_.monoNow(), line_.queuedBytes());
}

void CallerOutput::send(std::string_view bytes) {
  if (!reachesCaller())
    return;
  std::string utf8;
  if (caller_.utf8)
    utf8 = cp437TextToUtf8(bytes);
  const std::string_view wire = caller_.utf8 ? std::string_view(utf8) : bytes;
  if (!condensing_) {
    if (behind_)
      sendUpdate(1, kLastRow, static_cast<std::size_t>(-1));
    sentKnown_ = false;
  } else {
    // Within a frame, once something was left out the rest waits for catchUp too.
    if (behind_ || wire.size() > frameRoom_) {
      behind_ = true;
      return;
    }
    frameRoom_ -= wire.size();
    sent_.write(bytes);
    if (knownPending_) {
      // The model took the known state before these bytes; the terminal has not yet.
      knownPending_ = false;
      resync_ = true;
    }
  }
  putWire(wire);
}

namespace {

// Colours off and the cursor home: what the caller's terminal is known to show after it.
constexpr std::string_view kKnownState = "\x1b[0m\x1b[H";

// `to` takes the cells, cursor, colours and text area of `from`.
void copyScreen(const LocalScreen& from, LocalScreen& to) {
  for (int row = 1; row <= LocalScreen::kRows; ++row) {
    for (int column = 1; column <= LocalScreen::kColumns; ++column) {
      const Cell cell = from.cell(row, column);
      to.putCell(row, column, cell.ch, cell.attr);
    }
  }
  to.setTextArea(from.textTop(), from.textBottom());
  to.setCursor(from.cursorRow(), from.cursorColumn());
  to.setAttribute(from.attribute());
}

}  // namespace

std::size_t CallerOutput::updateCost(int top, int bottom) {
  copyScreen(sent_, priced_);
  return updateScreen(priced_, shadow_, top, bottom, static_cast<std::size_t>(-1)).bytes.size();
}

void CallerOutput::condense(bool on) {
  condensing_ = on;
  if (!on)
    return;
  // What the line takes is asked once a frame, not at every send.
  frameRoom_ = reachesCaller() ? roomNow() : 0;
  if (sentKnown_)
    return;
  // The caller's screen is the door's as the last output left it; where the caller's
  // cursor is and which colours are on is not known.
  copyScreen(shadow_, sent_);
  resync_ = true;
  knownPending_ = false;
  behind_ = false;
  sentKnown_ = true;
}

void CallerOutput::catchUp(int firstRow, int lastRow) {
  if (!behind_ || !reachesCaller())
    return;
  const std::size_t room = roomNow();
  // The rows that go first go whole: a part of them (the trail a moving turret leaves)
  // would spend the room on what the next frame changes again. The room builds up for
  // them, as far as the line may hold.
  const std::size_t cost =
      updateCost(firstRow, lastRow) + (resync_ || knownPending_ ? kKnownState.size() : 0);
  if (cost > 0 && cost > room && room < pace_.limit())
    return;
  const Sent first = sendUpdate(firstRow, lastRow, room);
  if (first.complete)
    sendUpdate(1, kLastRow, room - first.bytes);
}

CallerOutput::Sent CallerOutput::sendUpdate(int top, int bottom, std::size_t budget) {
  // Known colours and a known cursor before the first update: the model takes them now,
  // the terminal with the first bytes that go.
  if (resync_) {
    sent_.write(kKnownState);
    resync_ = false;
    knownPending_ = true;
  }
  const std::size_t prefix = knownPending_ ? kKnownState.size() : 0;
  if (budget <= prefix)
    return {};
  ScreenUpdate update = updateScreen(sent_, shadow_, top, bottom, budget - prefix);
  if (update.complete && top == 1 && bottom == kLastRow)
    behind_ = false;
  if (update.bytes.empty())
    return {.bytes = 0, .complete = update.complete};
  std::string bytes(knownPending_ ? kKnownState : std::string_view());
  knownPending_ = false;
  bytes += update.bytes;
  // A UTF-8 caller's characters may take more bytes than the update counted: the line
  // holds a little more for a moment, and the next frames wait for it.
  const std::string wire = encoded(bytes);
  putWire(wire);
  return {.bytes = std::min(budget, wire.size()), .complete = update.complete};
}

void CallerOutput::writeLocal(std::string_view bytes) {
  shadow_.write(bytes);
  if (localDisplay_)
    local_.write(bytes);
}

void CallerOutput::placeLocalCursor(int row, int column) {
  shadow_.setCursor(row, column);
  if (localDisplay_)
    local_.setCursor(row, column);
}

void CallerOutput::eraseShadowCellBefore(int row, int column) {
  if (--column < 1) {
    if (row <= 1)
      return;
    --row;
    column = LocalScreen::kColumns;
  }
  shadow_.putCell(row, column, ' ', shadow_.cell(row, column).attr);
}

}  // namespace quorvan
