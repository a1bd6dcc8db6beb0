// The keys a round reads: the caller's arrow keys, and a short queue that a held key or a
// paste cannot fill with frames of lag.
#include "game/play_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "game/round.h"
#include "session/keyboard.h"
#include "terminal/caller_keys.h"
#include "tests/game/game_fixture.h"

namespace quorvan {
namespace {

// The keys the caller's bytes make in play (sequences decoded), all arriving at once.
std::vector<Key> keysOf(const std::string& bytes) {
  CallerKeyDecoder decoder;
  std::vector<Key> keys;
  for (char c : bytes) {
    for (const Key& key : decoder.take(static_cast<std::uint8_t>(c), {}))
      keys.push_back(key);
  }
  return keys;
}

TEST(CallerKeysInPlay, ArrowsAreKeysAndOtherSequencesLeaveNoEscOrLetterBehind) {
  const Key left = Key::named(Key::Kind::kLeft);
  const Key right = Key::named(Key::Kind::kRight);
  const Key c = Key::character(' ');
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {"plain keys", " ,.q", {c, Key::character(','), Key::character('.'), Key::character('q')}},
      {"left and right", "\x1b[D\x1b[C", {left, right}},
      {"the application-mode forms", "\x1bOD\x1bOC", {left, right}},
      {"with a modifier", "\x1b[1;5D", {left}},
      {"up and down are keys the round has no use for",
       "\x1b[A\x1b[B\x1bOA",
       {Key::named(Key::Kind::kUp), Key::named(Key::Kind::kDown), Key::named(Key::Kind::kUp)}},
      {"a function key", "\x1b[15~q", {Key::function(5), Key::character('q')}},
      {"ESC alone, then a key", "\x1bq", {Key::escape(), Key::character('q')}},
  };
  for (const Case& test : cases)
    EXPECT_EQ(keysOf(test.bytes), test.keys) << test.what;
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
  rig.line.type(std::string(30, '.') + ",");
  std::string taken;
  for (int frame = 0; frame < 10; ++frame)
    taken += game.keys.next(rig.s()).text();
  EXPECT_EQ(taken, std::string(Keyboard::kTypeAheadLimit - 1, '.') + ",");
  EXPECT_FALSE(rig.line.hasInput());
}

TEST_F(PlayKeysTest, ALongPasteIsGoneInOneFrame) {
  rig.line.type(std::string(5000, 'x'));
  game.keys.next(rig.s());
  // What the line held is taken at once; the little that is left goes the next frame.
  game.keys.next(rig.s());
  EXPECT_FALSE(rig.line.hasInput());
}

TEST_F(PlayKeysTest, AnArrowSplitAcrossFramesStillMovesTheTurret) {
  rig.line.type("\x1b[");
  playFrame(game);
  rig.line.type("D");
  playFrame(game);
  EXPECT_EQ(game.state.turretStep, -4);
  rig.line.type("\x1bOC");
  playFrame(game);
  EXPECT_EQ(game.state.turretStep, 4);
}

TEST_F(PlayKeysTest, AnEscPressedAloneDoesNotSwallowTheKeysAfterIt) {
  rig.line.type("\x1b");
  for (int frame = 0; frame < 4; ++frame)  // longer than an ESC waits for its sequence
    playFrame(game);
  rig.line.type("[D");  // typed, not the rest of an arrow
  playFrame(game);
  playFrame(game);
  EXPECT_EQ(game.state.turretStep, 0);
  rig.line.type(",");
  playFrame(game);
  EXPECT_EQ(game.state.turretStep, -4);
}

TEST_F(PlayKeysTest, KeysTypedDuringARoundDoNotAnswerThePromptsAfterIt) {
  // During the first frame the caller pastes more than a frame takes, and the clock runs
  // out: the second frame ends the game before it reads a key.
  rig.clock.after(std::chrono::milliseconds(1), [&] {
    game.state.timeLeft = 0.5f;
    rig.line.type(std::string(PlayKeys::kMostPerFrame + 900, 'n'));
  });
  playGame(game);
  EXPECT_FALSE(rig.line.hasInput());          // the rest of the paste is gone
  EXPECT_EQ(game.keys.next(rig.s()), Key{});  // and so are the queued keys
  EXPECT_EQ(rig.callerScreen().rowText(7).substr(34, 15), "FINAL SCORE: 0 ");
}

}  // namespace
}  // namespace quorvan
