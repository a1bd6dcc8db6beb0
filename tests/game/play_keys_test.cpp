// The keys a round reads: the caller's arrow keys, and a short queue that a held key or a
// paste cannot fill with frames of lag.
#include "game/play_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "game/game.h"
#include "game/round.h"
#include "platform/console.h"
#include "tests/game/game_fixture.h"

namespace quorvan {
namespace {

std::string keysOf(const std::string& bytes) {
  ArrowKeys arrows;
  std::string keys;
  for (char c : bytes)
    keys += arrows.take(static_cast<std::uint8_t>(c));
  return keys;
}

TEST(ArrowKeys, ArrowsBecomeTheTurretKeysAndOtherSequencesLeaveNothing) {
  const std::string left = extendedKey(scan::kLeft);
  const std::string right = extendedKey(scan::kRight);
  struct Case {
    const char* what;
    std::string bytes;
    std::string keys;
  };
  const Case cases[] = {
      {"plain keys", " ,.q", " ,.q"},
      {"left and right", "\x1b[D\x1b[C", left + right},
      {"the application-mode forms", "\x1bOD\x1bOC", left + right},
      {"with a modifier", "\x1b[1;5D", left},
      {"up and down are no keys in play", "\x1b[A\x1b[B\x1bOA", ""},
      {"a function key", "\x1b[15~q", "q"},
      {"ESC alone, then a key", "\x1bq", "q"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(keysOf(c.bytes), c.keys) << c.what;
}

class PlayKeysTest : public ::testing::Test {
 protected:
  PlayKeysTest() {
    testing::startRemoteVisit(rig);
    setUpLevel(game);
  }
  testing::Rig rig;
  Game game{rig.s()};
};

TEST_F(PlayKeysTest, APasteLeavesAtMostAFewFramesOfKeysAndTheLastKeyCounts) {
  // 30 quick moves to the right, then one to the left, all before the next frame.
  rig.serial.type(std::string(30, '.') + ",");
  std::string taken;
  for (int frame = 0; frame < 10; ++frame)
    taken += game.keys.next(rig.s());
  EXPECT_EQ(taken, std::string(PlayKeys::kQueueLimit - 1, '.') + ",");
  EXPECT_FALSE(rig.serial.hasInput());
}

TEST_F(PlayKeysTest, ALongPasteIsGoneInOneFrame) {
  rig.serial.type(std::string(5000, 'x'));
  game.keys.next(rig.s());
  // What the line held is taken at once; the little that is left goes the next frame.
  game.keys.next(rig.s());
  EXPECT_FALSE(rig.serial.hasInput());
}

TEST_F(PlayKeysTest, AnArrowSplitAcrossFramesStillMovesTheTurret) {
  rig.serial.type("\x1b[");
  playFrame(game);
  rig.serial.type("D");
  playFrame(game);
  EXPECT_EQ(game.state.turretStep, -4);
  rig.serial.type("\x1bOC");
  playFrame(game);
  EXPECT_EQ(game.state.turretStep, 4);
}

TEST_F(PlayKeysTest, KeysTypedDuringARoundDoNotAnswerThePromptsAfterIt) {
  // During the first frame the caller pastes more than a frame takes, and the clock runs
  // out: the second frame ends the game before it reads a key.
  rig.clock.after(std::chrono::milliseconds(1), [&] {
    game.state.timeLeft = 0.5f;
    rig.serial.type(std::string(PlayKeys::kMostPerFrame + 900, 'n'));
  });
  playGame(game);
  EXPECT_FALSE(rig.serial.hasInput());     // the rest of the paste is gone
  EXPECT_EQ(game.keys.next(rig.s()), "");  // and so are the queued keys
  EXPECT_EQ(rig.callerScreen().rowText(7).substr(34, 15), "FINAL SCORE: 0 ");
}

}  // namespace
}  // namespace quorvan
