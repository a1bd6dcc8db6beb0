#include "session/paced_sender.h"

#include <algorithm>

#include "terminal/cp437.h"
#include "terminal/screen_update.h"

namespace quorvan {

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

std::string_view PacedSender::encoded(std::string_view bytes, std::string& utf8) const {
  if (!caller_.utf8)
    return bytes;
  utf8 = cp437TextToUtf8(bytes);
  return utf8;
}

void PacedSender::putWire(std::string_view wire) {
  // A frame's drawing goes to the line in one write when it ends.
  if (condensing_) {
    frameBytes_ += wire;
    return;
  }
  line_.send(wire);
  pace_.noteSent(wire.size(), clock_.monoNow());
}

std::size_t PacedSender::roomNow() const {
  return pace_.room(clock_.monoNow(), line_.queuedBytes());
}

void PacedSender::send(std::string_view bytes) {
  std::string utf8;
  const std::string_view wire = encoded(bytes, utf8);
  if (!condensing_) {
    if (behind_)
      sendUpdate(1, kLastRow, static_cast<std::size_t>(-1));
    behind_ = false;
  } else if (behind_ || wire.size() > frameRoom_) {
    // Left out: from here on the caller's screen is known only from what the updates send.
    // The shadow grid does not show these bytes yet, so it is what the caller has; where
    // the caller's cursor is and which colours are on is not known.
    if (!behind_) {
      copyScreen(picture_, sent_);
      resync_ = true;
      knownPending_ = false;
      behind_ = true;
      spareCatchUps_ = 0;
    }
    return;
  } else {
    frameRoom_ -= wire.size();
  }
  putWire(wire);
}

std::size_t PacedSender::updateCost(int top, int bottom) {
  copyScreen(sent_, priced_);
  return updateScreen(priced_, picture_, top, bottom, static_cast<std::size_t>(-1)).bytes.size();
}

void PacedSender::condense(bool on, bool reaches) {
  condensing_ = on;
  if (!on && !frameBytes_.empty()) {
    putWire(frameBytes_);
    frameBytes_.clear();
  }
  // What the line takes is asked once a frame, not at every send.
  if (on)
    frameRoom_ = reaches ? roomNow() : 0;
}

void PacedSender::catchUp(int firstRow, int lastRow) {
  if (!behind_)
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
  if (!first.complete)
    return;
  const Sent rest = sendUpdate(1, kLastRow, room - first.bytes);
  // Frames go out as drawn again once the line has had room to spare for a while; until
  // then the updates go on, which cost less than the frames.
  spareCatchUps_ = rest.complete && room >= pace_.limit() ? spareCatchUps_ + 1 : 0;
  if (spareCatchUps_ >= kSpareCatchUps) {
    behind_ = false;
    spareCatchUps_ = 0;
  }
}

PacedSender::Sent PacedSender::sendUpdate(int top, int bottom, std::size_t budget) {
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
  ScreenUpdate update = updateScreen(sent_, picture_, top, bottom, budget - prefix);
  if (update.bytes.empty())
    return {.bytes = 0, .complete = update.complete};
  std::string bytes(knownPending_ ? kKnownState : std::string_view());
  knownPending_ = false;
  bytes += update.bytes;
  // A UTF-8 caller's characters may take more bytes than the update counted: the line
  // holds a little more for a moment, and the next frames wait for it.
  std::string utf8;
  const std::string_view wire = encoded(bytes, utf8);
  putWire(wire);
  return {.bytes = std::min(budget, wire.size()), .complete = update.complete};
}

}  // namespace quorvan
