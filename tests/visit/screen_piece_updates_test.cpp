// A slow line's updates of a moving picture, watched byte by byte on the caller's screen:
// a torpedo climbing, two vessels crossing their lanes one way and the other, a status row
// and an explosion, drawn frame after frame on the fake clock over lines of several speeds.
// The caller must be able to follow the torpedo, no vessel may ever show more of itself
// than it has or remains of its old place (not even for one byte of a write), no vessel may
// fall far behind, and an explosion must show its first and last look.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "display/display.h"
#include "session/session.h"
#include "tests/support/rig.h"

namespace quorvan::testing {
namespace {

constexpr MonoTime kPieceFrame = std::chrono::milliseconds(75);
constexpr char kTorpedoCell = '!';

struct Vessel {
  int row;
  std::string look;
  int firstColumn;
  int step;  // columns a frame, with its heading

  int width() const { return static_cast<int>(look.size()); }
  int columnAt(int frame) const { return firstColumn + step * frame; }
};

const Vessel kEastbound{6, "<=####=>", 2, 1};
const Vessel kWestbound{10, "[###]", 75, -1};
// The eastbound vessel explodes at this frame: five looks, one a frame.
constexpr int kExplosionFrame = 40;
constexpr std::array<char, 5> kExplosionLooks = {'#', '%', '+', '.', ' '};
// Shots: fired from column 40 at these frames, drawn at rows 20, 18, ... 2, a frame each.
constexpr std::array<int, 2> kShots = {3, 20};
constexpr int kTorpedoColumn = 40;
constexpr int kShotRows = 10;

enum PieceNumber : int { kTurret, kTorpedo, kEastVessel, kWestVessel, kStatus };

// The torpedo's row at `frame`, or 0 when none flies.
int torpedoRowAt(int frame) {
  for (const int shot : kShots) {
    if (frame >= shot && frame < shot + kShotRows)
      return 20 - 2 * (frame - shot);
  }
  return 0;
}

bool exploding(int frame) {
  return frame >= kExplosionFrame && frame < kExplosionFrame + 5;
}

void draw(CallerOutput& output, int row, int column, const std::string& text, int colour) {
  displayText(output, {.text = text, .foreground = colour, .row = row, .column = column});
}

// Draws `frame` as a game does (old places blanked, new ones drawn) and names its pieces:
// the eastbound vessel, which the torpedo's column crosses, before the westbound one (when
// the scene has two).
std::vector<ScreenPiece> drawScene(CallerOutput& output, int frame, bool twoVessels) {
  std::vector<ScreenPiece> pieces;
  pieces.push_back({.id = kTurret, .area = ScreenArea::rows(22, 23), .leads = true});
  // The turret moves now and then, as a caller's keys would move it.
  const int turret = 30 + 4 * ((frame / 8) % 3);
  draw(output, 23, 20, std::string(30, ' '), 7);
  draw(output, 23, turret, "_/^\\_", 7);

  const int torpedo = torpedoRowAt(frame);
  if (const int was = torpedoRowAt(frame - 1); was != 0)
    draw(output, was, kTorpedoColumn, " ", 7);
  ScreenArea torpedoArea;
  if (torpedo != 0) {
    draw(output, torpedo, kTorpedoColumn, std::string(1, kTorpedoCell), 12);
    torpedoArea = ScreenArea::cells(torpedo, kTorpedoColumn, 1);
  }
  pieces.push_back({.id = kTorpedo, .area = torpedoArea, .leads = true});

  const Vessel& east = kEastbound;
  ScreenArea eastArea;
  if (frame < kExplosionFrame) {
    draw(output, east.row, east.columnAt(frame - 1), std::string(8, ' '), 7);
    draw(output, east.row, east.columnAt(frame), east.look, 11);
    eastArea = ScreenArea::cells(east.row, east.columnAt(frame), east.width());
  } else if (exploding(frame)) {
    const char look = kExplosionLooks[static_cast<std::size_t>(frame - kExplosionFrame)];
    draw(output, east.row, east.columnAt(kExplosionFrame - 1),
         std::string(static_cast<std::size_t>(east.width()), look), 4);
    eastArea = ScreenArea::cells(east.row, east.columnAt(kExplosionFrame - 1), east.width());
  }
  const int explosionLook = frame - kExplosionFrame;
  pieces.push_back({.id = kEastVessel,
                    .area = eastArea,
                    .patience = 3,
                    .mustShow = explosionLook == 0 || explosionLook == 3});

  if (twoVessels) {
    const Vessel& west = kWestbound;
    draw(output, west.row, west.columnAt(frame - 1), std::string(5, ' '), 7);
    draw(output, west.row, west.columnAt(frame), west.look, 14);
    pieces.push_back({.id = kWestVessel,
                      .area = ScreenArea::cells(west.row, west.columnAt(frame), west.width()),
                      .patience = 3});
  }

  draw(output, 1, 35, std::to_string(99 - frame / 10) + " ", 15);
  pieces.push_back({.id = kStatus, .area = ScreenArea::rows(1, 2), .patience = 9});
  return pieces;
}

// The cells of a lane row that are not blank and not the torpedo, and whether they stand
// in one run.
struct LaneCells {
  int count = 0;
  bool oneRun = true;
  int first = 0;
};

LaneCells laneCells(const LocalScreen& screen, int row) {
  LaneCells lane;
  int last = 0;
  for (int column = 1; column <= LocalScreen::kColumns; ++column) {
    const auto ch = static_cast<char>(screen.cell(row, column).ch);
    if (ch == ' ' || ch == kTorpedoCell)
      continue;
    if (lane.count++ == 0)
      lane.first = column;
    else if (column != last + 1 && static_cast<char>(screen.cell(row, last + 1).ch) != kTorpedoCell)
      lane.oneRun = false;
    last = column;
  }
  return lane;
}

int torpedoCellsShown(const LocalScreen& screen) {
  int cells = 0;
  for (int row = 2; row <= 21; ++row) {
    for (int column = 1; column <= LocalScreen::kColumns; ++column)
      cells += static_cast<char>(screen.cell(row, column).ch) == kTorpedoCell ? 1 : 0;
  }
  return cells;
}

// A remote caller on a line that names `speed`, and the caller's screen as the bytes sent
// so far left it.
struct CallerOnALine {
  explicit CallerOnALine(const char* speed) {
    rig.remoteCaller();
    rig.caller().connectSpeed = speed;
    rig.s().recordComplete();
    screen.write(rig.line.sent());
  }
  CallerOutput& output() { return rig.s().output; }

  Rig rig;
  LocalScreen screen;
};

struct Watched {
  std::vector<int> rowsSeenPerShot;
  int mostFramesBehind = 0;  // how far a vessel on the caller's screen lagged its own place
  // Bytes after which a lane showed more than its vessel or more than one torpedo showed.
  int bytesShowingTooMuch = 0;
  // Frames whose sending left a lane torn: not empty and not one whole vessel.
  int framesLeftTorn = 0;
  bool explosionFirstLookShown = false;
  bool explosionLastLookShown = false;
};

// No lane shows more than its vessel has, and no more than one torpedo shows: checked
// after every byte a frame sends, for what stands on the screen while the write goes on.
void watchBytes(LocalScreen& caller, const std::string& bytes, Watched& watched) {
  for (const char byte : bytes) {
    caller.write(std::string_view(&byte, 1));
    if (laneCells(caller, kEastbound.row).count > kEastbound.width() ||
        laneCells(caller, kWestbound.row).count > kWestbound.width() ||
        torpedoCellsShown(caller) > 1)
      ++watched.bytesShowingTooMuch;
  }
}

// What stands until the next frame: each lane empty or one whole vessel (or explosion).
bool lanesWhole(const LocalScreen& caller) {
  for (const Vessel* vessel : {&kEastbound, &kWestbound}) {
    const LaneCells lane = laneCells(caller, vessel->row);
    if (lane.count != 0 && (lane.count != vessel->width() || !lane.oneRun))
      return false;
  }
  return true;
}

// How many frames behind its own place a vessel stands on the caller's screen (0 when it
// is not shown there yet).
int framesBehind(const LocalScreen& caller, const Vessel& vessel, int frame) {
  const LaneCells lane = laneCells(caller, vessel.row);
  if (lane.count == 0)
    return 0;
  return std::abs(vessel.columnAt(frame) - lane.first) / std::abs(vessel.step);
}

Watched playScene(const char* speed, int frames, bool twoVessels) {
  CallerOnALine line(speed);
  Rig& rig = line.rig;
  CallerOutput& output = line.output();
  LocalScreen& caller = line.screen;
  Watched watched;
  std::vector<int> rowsSeen(kShots.size(), 0);
  for (int frame = 0; frame < frames; ++frame) {
    const std::size_t before = rig.line.sent().size();
    std::vector<ScreenPiece> pieces;
    {
      CallerOutput::Condensing drawing(output, true);
      pieces = drawScene(output, frame, twoVessels);
    }
    output.catchUp(pieces);
    watchBytes(caller, rig.line.sent().substr(before), watched);
    watched.framesLeftTorn += lanesWhole(caller) ? 0 : 1;
    if (const int row = torpedoRowAt(frame);
        row != 0 &&
        caller.cell(row, kTorpedoColumn).ch == static_cast<std::uint8_t>(kTorpedoCell)) {
      const auto shot = static_cast<std::size_t>(frame >= kShots[1] ? 1 : 0);
      ++rowsSeen[shot];
    }
    if (frame < kExplosionFrame)
      watched.mostFramesBehind =
          std::max(watched.mostFramesBehind, framesBehind(caller, kEastbound, frame));
    watched.mostFramesBehind =
        std::max(watched.mostFramesBehind, framesBehind(caller, kWestbound, frame));
    const std::string lane = caller.rowText(kEastbound.row);
    if (frame == kExplosionFrame)
      watched.explosionFirstLookShown = lane.find("########") != std::string::npos;
    if (frame == kExplosionFrame + 3)
      watched.explosionLastLookShown = lane.find("........") != std::string::npos;
    rig.clock.advance(kPieceFrame);
  }
  watched.rowsSeenPerShot = rowsSeen;
  return watched;
}

TEST(ScreenPieceUpdates, TheCallerCanFollowTheTorpedoAndNoVesselTearsOrFallsFarBehind) {
  struct Case {
    const char* speed;
    bool twoVessels;
    int fewestRowsSeen;    // of the torpedo's ten, in every shot
    int mostFramesBehind;  // of a vessel
  };
  // At 2400 bps the line carries some 18 bytes a frame, about one piece's worth; the game
  // has one vessel at a time. While a torpedo flies and the turret moves, both of which go
  // first, a vessel falls up to seven frames behind; a second vessel shares the room the
  // first leaves.
  const Case cases[] = {
      {"2400", false, 5, 7}, {"4800", false, 9, 2}, {"9600", false, 10, 1}, {"19200", false, 10, 1},
      {"2400", true, 5, 10}, {"4800", true, 8, 4},  {"9600", true, 10, 1},  {"19200", true, 10, 1},
  };
  for (const Case& c : cases) {
    const std::string scene = std::string(c.speed) + (c.twoVessels ? ", two vessels" : "");
    const Watched watched = playScene(c.speed, kExplosionFrame + 8, c.twoVessels);
    for (const int seen : watched.rowsSeenPerShot)
      EXPECT_GE(seen, c.fewestRowsSeen) << scene;
    EXPECT_LE(watched.mostFramesBehind, c.mostFramesBehind) << scene;
    EXPECT_EQ(watched.bytesShowingTooMuch, 0) << scene;
    EXPECT_EQ(watched.framesLeftTorn, 0) << scene;
    EXPECT_TRUE(watched.explosionFirstLookShown) << scene;
    EXPECT_TRUE(watched.explosionLastLookShown) << scene;
  }
}

// The caller's screen shows the vessel late, over the torpedo's column, when the torpedo
// climbs through that lane (in the door's picture the vessel has gone on past it). The
// torpedo must not be drawn into the late vessel and then erased from it, which would leave
// a hole in the vessel until the vessel's own update comes: the vessel goes with it.
TEST(ScreenPieceUpdates, ATorpedoLeavesNoHoleInAVesselShownLate) {
  const std::string vessel = "<=####=>";
  for (const int wait : {50, 75, 100, 125, 150, 175, 200, 250}) {
    CallerOnALine line("2400");
    Rig& rig = line.rig;
    CallerOutput& output = line.output();
    LocalScreen& caller = line.screen;
    int vesselWas = 35;
    int torpedoWas = 0;
    auto frame = [&](int torpedoRow, int vesselColumn) {
      const std::size_t before = rig.line.sent().size();
      {
        CallerOutput::Condensing drawing(output, true);
        if (torpedoWas != 0)
          draw(output, torpedoWas, kTorpedoColumn, " ", 7);
        draw(output, torpedoRow, kTorpedoColumn, std::string(1, kTorpedoCell), 12);
        draw(output, 6, vesselWas, std::string(8, ' '), 7);
        draw(output, 6, vesselColumn, vessel, 11);
      }
      torpedoWas = torpedoRow;
      vesselWas = vesselColumn;
      const std::vector<ScreenPiece> pieces = {
          {.id = kTorpedo, .area = ScreenArea::cells(torpedoRow, kTorpedoColumn, 1)},
          {.id = kEastVessel, .area = ScreenArea::cells(6, vesselColumn, 8), .patience = 9},
      };
      output.catchUp(pieces);
      // While the write crosses the line, no more of the vessel than it has shows.
      Watched watched;
      watchBytes(caller, rig.line.sent().substr(before), watched);
      EXPECT_EQ(watched.bytesShowingTooMuch, 0)
          << "after " << wait << " ms, torpedo at row " << torpedoRow;
      const LaneCells lane = laneCells(rig.callerScreen(), 6);
      EXPECT_TRUE(lane.count == 0 || (lane.count == 8 && lane.oneRun))
          << "after " << wait << " ms, torpedo at row " << torpedoRow << ": ["
          << rig.callerScreen().rowText(6) << "]";
    };
    // Both shown: the vessel over the torpedo's column, the torpedo below its lane.
    rig.clock.advance(std::chrono::seconds(1));
    frame(8, 35);
    rig.clock.advance(std::chrono::seconds(1));
    frame(8, 35);
    // The vessel jumps on past the column; the torpedo climbs through its lane and on.
    for (const int row : {6, 4, 2}) {
      rig.clock.advance(std::chrono::milliseconds(wait));
      frame(row, 45 + 2 * (8 - row));
    }
  }
}

// The torpedo climbs into a lane where the caller still sees the vessel's old place, over
// the torpedo's column: its cell there takes the place of that late vessel cell before the
// vessel is drawn anew, so the lane never shows the new vessel beside a cell of the old.
TEST(ScreenPieceUpdates, ATorpedoTakesTheLateVesselsCellBeforeTheVesselIsDrawnAnew) {
  CallerOnALine line("2400");
  Rig& rig = line.rig;
  CallerOutput& output = line.output();
  LocalScreen& caller = line.screen;
  const std::string vessel = "<=####=>";
  auto frame = [&](int torpedoWas, int torpedoRow, int vesselWas, int vesselColumn) {
    const std::size_t before = rig.line.sent().size();
    {
      CallerOutput::Condensing drawing(output, true);
      // More than the line takes in a frame: from here on the caller gets updates.
      draw(output, 15, 1, std::string(79, '.'), 7);
      draw(output, 6, vesselWas, std::string(8, ' '), 7);
      draw(output, 6, vesselColumn, vessel, 11);
      if (torpedoWas != 0)
        draw(output, torpedoWas, kTorpedoColumn, " ", 7);
      draw(output, torpedoRow, kTorpedoColumn, std::string(1, kTorpedoCell), 12);
    }
    const std::vector<ScreenPiece> pieces = {
        {.id = kTorpedo, .area = ScreenArea::cells(torpedoRow, kTorpedoColumn, 1), .leads = true},
        {.id = kEastVessel, .area = ScreenArea::cells(6, vesselColumn, 8), .patience = 3},
    };
    output.catchUp(pieces);
    Watched watched;
    watchBytes(caller, rig.line.sent().substr(before), watched);
    return watched.bytesShowingTooMuch;
  };
  rig.clock.advance(std::chrono::seconds(1));
  frame(0, 8, 35, 35);
  rig.clock.advance(std::chrono::seconds(1));
  frame(0, 8, 35, 35);
  ASSERT_EQ(caller.rowText(6).substr(34, 8), vessel);
  ASSERT_EQ(caller.cell(8, kTorpedoColumn).ch, static_cast<std::uint8_t>(kTorpedoCell));
  // The vessel has gone on past the column; the torpedo climbs into the lane.
  rig.clock.advance(std::chrono::seconds(1));
  EXPECT_EQ(frame(8, 6, 35, 45), 0);
  EXPECT_EQ(caller.rowText(6).substr(44, 8), vessel) << caller.rowText(6);
  EXPECT_EQ(caller.cell(6, kTorpedoColumn).ch, static_cast<std::uint8_t>(kTorpedoCell));
}

}  // namespace
}  // namespace quorvan::testing
