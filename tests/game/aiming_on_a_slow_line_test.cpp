// A caller who aims on a 2400 bps line, played in-process on the fake clock: a turn, a shot
// three frames later (firing stops the turret), and the turret held still while the torpedo
// flies. The caller's screen must show every shot climbing on at least half of the rows it
// flew, and no lane torn at any frame's end.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/game.h"
#include "game/playfield.h"
#include "game/round.h"
#include "session/session.h"
#include "tests/game/game_fixture.h"
#include "tests/support/rig.h"

namespace quorvan {
namespace {

constexpr std::uint8_t kTorpedoCell = 0xBA;

// Whether a lane of the caller's screen shows one vessel whole, or nothing: not more cells
// than a vessel of the kind its glyphs tell, not two kinds, no gap (the torpedo aside).
bool laneWhole(const LocalScreen& screen, int row) {
  int count = 0;
  int last = 0;
  bool gap = false;
  int kinds = 0;
  int width = 8;
  for (const auto& [glyph, kindWidth] : {std::pair{0xAE, 3}, {0xAF, 3}, {0xCF, 5}, {0xD0, 8}}) {
    if (screen.rowText(row).find(static_cast<char>(glyph)) != std::string::npos) {
      ++kinds;
      width = kindWidth;
    }
  }
  for (int column = 1; column <= LocalScreen::kColumns; ++column) {
    const std::uint8_t ch = screen.cell(row, column).ch;
    if (ch == ' ' || ch == kTorpedoCell)
      continue;
    // Explosion cells are not judged.
    if (ch == 0xDB || ch == 0xB2 || ch == 0xB1 || ch == 0xB0)
      return true;
    gap = gap || (count > 0 && column != last + 1 && screen.cell(row, last + 1).ch != kTorpedoCell);
    ++count;
    last = column;
  }
  return count == 0 || (kinds <= 1 && count <= width && !gap);
}

TEST(AimingOnASlowLine, EveryShotClimbsOnAtLeastHalfItsRowsAndNoLaneTears) {
  testing::Rig rig;
  testing::startRemoteVisit(rig);
  rig.caller().connectSpeed = "2400";
  rig.s().recordComplete();
  Game game(rig.s());
  setUpLevel(game);
  rig.clock.advance(std::chrono::seconds(10));  // the level's first screen has drained

  std::map<int, int> rowsFlown;
  std::map<int, int> rowsSeen;
  int shot = 0;
  bool flying = false;
  int tornFrames = 0;
  int turn = 1;
  for (int frame = 0; frame < 600; ++frame) {
    // A turn, a shot three frames on, then thirteen frames held still.
    switch (frame % 16) {
      case 0:
        turn = -turn;
        rig.line.type(turn > 0 ? ">" : "<");
        break;
      case 3:
        rig.line.type(" ");
        break;
      default:
        break;
    }
    if (playFrame(game) != FrameResult::kContinue)
      break;
    const GameState& s = game.state;
    const LocalScreen& caller = rig.callerScreen();
    if (s.torpedoInFlight && s.torpedoRow < kTorpedoLaunchRow) {
      shot += flying ? 0 : 1;
      flying = true;
      ++rowsFlown[shot];
      rowsSeen[shot] += caller.cell(s.torpedoRow, s.torpedoColumn).ch == kTorpedoCell ? 1 : 0;
    } else {
      flying = false;
    }
    for (int lane = 4; lane <= 10; lane += 2)
      tornFrames += laneWhole(caller, lane) ? 0 : 1;
  }
  ASSERT_GE(rowsFlown.size(), 5u);
  for (const auto& [which, flown] : rowsFlown)
    EXPECT_GE(2 * rowsSeen[which], flown)
        << "shot " << which << ": " << rowsSeen[which] << " of " << flown << " rows seen";
  EXPECT_EQ(tornFrames, 0);
}

}  // namespace
}  // namespace quorvan
