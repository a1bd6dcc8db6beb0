#include "session/paced_sender.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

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
    if (behind_) {
      takeKnownState();
      sendCells(differingCells([](int, int) { return true; }), static_cast<std::size_t>(-1));
    }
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

std::size_t PacedSender::updateCost(std::span<const CellPlace> cells) {
  copyScreen(sent_, priced_);
  return updateCells(priced_, picture_, cells, static_cast<std::size_t>(-1)).bytes.size() +
         (knownPending_ ? kKnownState.size() : 0);
}

template <typename Owned>
std::vector<CellPlace> PacedSender::differingCells(Owned owned) const {
  std::vector<CellPlace> cells;
  for (int row = 1; row <= kLastRow; ++row) {
    for (int column = 1; column <= LocalScreen::kColumns; ++column) {
      if (owned(row, column) && !looksUpToDate(sent_.cell(row, column), picture_.cell(row, column)))
        cells.push_back({row, column});
    }
  }
  return cells;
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

namespace {

std::size_t cellIndex(int row, int column) {
  return static_cast<std::size_t>(row - 1) * LocalScreen::kColumns +
         static_cast<std::size_t>(column - 1);
}

bool knownPiece(const ScreenPiece& piece) {
  return piece.id >= 0 && piece.id < kMostScreenPieces;
}

// The pieces in the order they go: one that must show, then those passed over as often as
// their patience allows (the longest past it first), then the rest in the door's order.
}  // namespace

PacedSender::Owners PacedSender::ownersOf(std::span<const ScreenPiece> pieces) const {
  Owners owners;
  owners.fill(-1);
  auto claim = [&](const ScreenArea& area, int index) {
    for (int row = std::max(area.top, 1); row <= std::min(area.bottom, kLastRow); ++row) {
      for (int column = std::max(area.left, 1);
           column <= std::min(area.right, LocalScreen::kColumns); ++column) {
        int& owner = owners[cellIndex(row, column)];
        if (owner < 0)
          owner = index;
      }
    }
  };
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (knownPiece(pieces[i]))
      claim(pieces[i].area, static_cast<int>(i));
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (knownPiece(pieces[i]))
      claim(shownAt_[static_cast<std::size_t>(pieces[i].id)], static_cast<int>(i));
  }
  return owners;
}

std::vector<CellPlace> PacedSender::pieceCells(const ScreenPiece& piece, int index,
                                               const Owners& owners) const {
  const ScreenArea& was = shownAt_[static_cast<std::size_t>(piece.id)];
  std::vector<CellPlace> cells = differingCells([&](int row, int column) {
    return owners[cellIndex(row, column)] == index &&
           (piece.area.contains(row, column) || was.contains(row, column));
  });
  // Its old place is erased before it is drawn: at no moment does the caller's screen show
  // more of it than it has.
  std::stable_partition(cells.begin(), cells.end(), [&](CellPlace place) {
    return picture_.cell(place.row, place.column).ch == ' ';
  });
  return cells;
}

void PacedSender::takeKnownState() {
  // Known colours and a known cursor before the first update: the model takes them now,
  // the terminal with the first bytes that go.
  if (resync_) {
    sent_.write(kKnownState);
    resync_ = false;
    knownPending_ = true;
  }
}

int PacedSender::catchUpsToFit(std::size_t cost, std::size_t room) const {
  if (cost <= room)
    return 0;
  // What the line drains between two catch-ups, at the pace they come.
  const double interval =
      std::chrono::duration<double>(
          std::clamp(sinceLastCatchUp_, kShortestCatchUpInterval, kLongestCatchUpInterval))
          .count();
  const double perCatchUp = pace_.bytesPerSecond() > 0 ? pace_.bytesPerSecond() * interval
                                                       : static_cast<double>(pace_.limit()) / 2;
  return static_cast<int>(std::ceil(static_cast<double>(cost - room) / std::max(1.0, perCatchUp)));
}

void PacedSender::catchUp(std::span<const ScreenPiece> pieces) {
  const MonoTime now = clock_.monoNow();
  sinceLastCatchUp_ = now - lastCatchUp_;
  lastCatchUp_ = now;
  if (!behind_) {
    // The frames went whole: every piece stands on the caller's screen as drawn.
    for (const ScreenPiece& piece : pieces) {
      if (knownPiece(piece)) {
        shownAt_[static_cast<std::size_t>(piece.id)] = piece.area;
        passedOver_[static_cast<std::size_t>(piece.id)] = 0;
      }
    }
    return;
  }
  takeKnownState();
  const std::size_t room = roomNow();
  const Owners owners = ownersOf(pieces);
  // Each piece with something to send, and how soon it must go: the catch-ups it may
  // still be passed over (its patience less the times it was), less those the line needs
  // to make room for it. The piece whose wait runs out first goes first, the door's order
  // between equals; before them all one that must show, then one that never waits.
  struct Due {
    std::size_t index;
    std::vector<CellPlace> cells;
    std::size_t cost;
    int slack;
  };
  std::vector<Due> due;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const ScreenPiece& piece = pieces[i];
    if (!knownPiece(piece))
      continue;
    const auto id = static_cast<std::size_t>(piece.id);
    std::vector<CellPlace> cells = pieceCells(piece, static_cast<int>(i), owners);
    if (cells.empty()) {
      shownAt_[id] = piece.area;
      passedOver_[id] = 0;
      continue;
    }
    const std::size_t cost = updateCost(cells);
    int slack = piece.patience - passedOver_[id] - catchUpsToFit(cost, room);
    if (piece.patience == 0)
      slack = std::numeric_limits<int>::min() + 1;
    if (piece.mustShow)
      slack = std::numeric_limits<int>::min();
    due.push_back({i, std::move(cells), cost, slack});
  }
  std::stable_sort(due.begin(), due.end(),
                   [](const Due& a, const Due& b) { return a.slack < b.slack; });
  // Once a piece does not fit, the pieces after it wait, so the room builds up for it; a
  // piece too big for the line's whole room goes when the line has all of it.
  std::size_t left = room;
  bool waiting = false;
  for (const Due& next : due) {
    const ScreenPiece& piece = pieces[next.index];
    const auto id = static_cast<std::size_t>(piece.id);
    const bool fits = next.cost <= left || (left == room && room >= pace_.limit());
    if (!piece.mustShow && (waiting || !fits)) {
      waiting = true;
      ++passedOver_[id];
      continue;
    }
    // The pieces sent before it may have sent some of its cells (where areas meet).
    left -= std::min(left, sendCells(next.cells, static_cast<std::size_t>(-1)).bytes);
    shownAt_[id] = piece.area;
    passedOver_[id] = 0;
  }
  if (waiting) {
    spareCatchUps_ = 0;
    return;
  }
  // What no piece holds goes cell by cell, as far as the room goes.
  const Sent rest = sendCells(
      differingCells([&](int row, int column) { return owners[cellIndex(row, column)] < 0; }),
      left);
  // Frames go out as drawn again once the line has had room to spare for a while; until
  // then the updates go on, which cost less than the frames.
  spareCatchUps_ = rest.complete && room >= pace_.limit() ? spareCatchUps_ + 1 : 0;
  if (spareCatchUps_ >= kSpareCatchUps) {
    behind_ = false;
    spareCatchUps_ = 0;
  }
}

PacedSender::Sent PacedSender::sendCells(std::span<const CellPlace> cells, std::size_t budget) {
  const std::size_t prefix = knownPending_ ? kKnownState.size() : 0;
  if (budget <= prefix)
    return {};
  ScreenUpdate update = updateCells(sent_, picture_, cells, budget - prefix);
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
