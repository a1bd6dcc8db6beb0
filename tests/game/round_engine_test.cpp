// The round engine driven frame by frame on the rig: a remote caller with ANSI and
// colour, keys typed on the fake line before a frame, time on the fake clock.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/playfield.h"
#include "game/round.h"
#include "session/session_end.h"
#include "tests/game/game_fixture.h"
#include "tests/support/rig.h"

namespace quorvan {
namespace {

using std::chrono::milliseconds;

class RoundTest : public ::testing::Test {
 protected:
  RoundTest() {
    testing::startRemoteVisit(rig);
    // A line that keeps up: every frame reaches the caller as drawn.
    rig.caller().connectSpeed = "115200";
    rig.s().recordComplete();
    setUpLevel(game);
  }

  // Plays frames until the result is not kContinue or `limit` frames ran.
  FrameResult playUntilEnd(int limit) {
    for (int i = 0; i < limit; ++i) {
      FrameResult result = playFrame(game);
      if (result != FrameResult::kContinue)
        return result;
    }
    return FrameResult::kContinue;
  }

  // A vessel placed in a lane, as the spawn step would leave it before its first move.
  void placeVessel(int type, int heading, int row, int column) {
    GameState& s = game.state;
    s.vesselType = type;
    s.vesselHeading = heading;
    s.vesselRow = row;
    s.vesselColumn = column;
    int speed = kVesselKinds[static_cast<std::size_t>(type - 1)].speed;
    s.vesselStep = heading == kHeadingLeft ? -speed : speed;
  }

  void launchTorpedo(int row, int column) {
    game.state.torpedoInFlight = true;
    game.state.torpedoRow = row;
    game.state.torpedoColumn = column;
    game.state.turretGlyph = emptyTurret();
  }

  char shadowAt(int row, int column) {
    return static_cast<char>(rig.s().output.shadow().cell(row, column).ch);
  }

  testing::Rig rig;
  Game game{rig.s()};
};

TEST_F(RoundTest, LevelSetUpFollowsTheLevelTable) {
  EXPECT_EQ(game.state.level, 1);
  EXPECT_EQ(game.state.quota, (std::array<int, 3>{0, 2, 1}));
  EXPECT_EQ(game.state.torpedoesLeft, 30);
  EXPECT_EQ(game.state.timeLeft, 99.0f);
  EXPECT_EQ(game.state.turretColumn, 35);
  EXPECT_EQ(game.out.markers, 1);
  for (int level = 2; level <= 11; ++level)
    setUpLevel(game);
  EXPECT_EQ(game.state.level, 11);
  EXPECT_EQ(game.state.quota, (std::array<int, 3>{3, 9, 7}));
  EXPECT_EQ(game.state.torpedoesLeft, 35);
}

TEST_F(RoundTest, StatusAreaAndTitleBarAsTheCallerSeesThem) {
  setUpLevel(game);  // level 2: 35 torpedoes
  LocalScreen& screen = rig.callerScreen();
  std::string row1 = screen.rowText(1);
  EXPECT_EQ(row1.substr(2, 6), "Score:");
  EXPECT_EQ(row1.substr(15, 9), "Torpedos:");
  EXPECT_EQ(row1.substr(24, 4), " 35 ");
  EXPECT_EQ(row1.substr(29, 5), "Time:");
  EXPECT_EQ(row1.substr(44, 3), "\xAF\xAF\xAF");
  std::string row2 = screen.rowText(2);
  EXPECT_EQ(row2.substr(44, 2), " 1");
  EXPECT_EQ(row2.substr(55, 2), " 3");
  EXPECT_EQ(row2.substr(69, 2), " 2");
  std::string row3 = screen.rowText(3);
  EXPECT_EQ(row3.substr(0, 10), "  * * * * ");
  EXPECT_NE(row3.find("QUORVAN"), std::string::npos);
  EXPECT_NE(row3.find("NARWENDE"), std::string::npos);
  EXPECT_EQ(row3.substr(69, 10), " * * * *  ");
  EXPECT_EQ(screen.cell(3, 11).attr, 0x30);  // black on cyan
  EXPECT_EQ(screen.rowText(23).substr(0, 79), std::string(79, '\xDC'));

  // The first shot redraws the count.
  rig.line.type(" ");
  playFrame(game);
  EXPECT_EQ(rig.callerScreen().rowText(1).substr(24, 4), " 34 ");
}

// With 32-bit arithmetic each start time ends the level on a fixed frame.
TEST_F(RoundTest, TimerEndsTheGameOnTheFrameOfEachStartTime) {
  const std::pair<int, int> kCases[] = {{1, 984},  {2, 1194}, {3, 1344}, {4, 1494},
                                        {5, 1643}, {6, 1693}, {7, 1843}, {8, 1983}};
  for (auto [level, frames] : kCases) {
    SCOPED_TRACE(level);
    game.state.level = level - 1;
    setUpLevel(game);
    EXPECT_EQ(playUntilEnd(5000), FrameResult::kGameOver);
    EXPECT_EQ(game.state.frameNumber, frames);
  }
}

TEST_F(RoundTest, TimerTurnsRedBelowElevenAndEachFrameTakes75Milliseconds) {
  auto start = rig.clock.monoNow();
  for (int frame = 1; frame <= 881; ++frame)
    playFrame(game);
  EXPECT_EQ(rig.s().output.shadow().cell(1, 36).attr & 0x0F, 15);
  EXPECT_EQ(rig.s().output.shadow().rowText(1).substr(34, 4), " 11 ");
  playFrame(game);
  EXPECT_EQ(rig.s().output.shadow().cell(1, 36).attr & 0x0F, 4);
  EXPECT_EQ(rig.s().output.shadow().rowText(1).substr(34, 4), " 10 ");
  EXPECT_EQ(rig.clock.monoNow() - start, 882 * milliseconds(75));
}

TEST_F(RoundTest, TurretMovesInStepsOfFourAndStopsAtEitherEnd) {
  rig.line.type(">");
  for (int frame = 1; frame <= 9; ++frame)
    playFrame(game);
  // The key acts after frame 1; eight steps take the turret from 35 to 67.
  EXPECT_EQ(game.state.turretColumn, 67);
  for (int frame = 1; frame <= 5; ++frame)
    playFrame(game);
  EXPECT_EQ(game.state.turretColumn, 67);
  EXPECT_EQ(rig.callerScreen().rowText(23).substr(66, 11),
            "\xDC\xDC\xDC\xDC\xDD\xCE\xDE\xDC\xDC\xDC\xDC");
  rig.line.type(",");
  for (int frame = 1; frame <= 30; ++frame)
    playFrame(game);
  EXPECT_EQ(game.state.turretColumn, 3);
  rig.line.type(".");
  playFrame(game);
  playFrame(game);
  EXPECT_EQ(game.state.turretColumn, 7);
  rig.line.type(" ");  // firing stops the turret
  playFrame(game);
  playFrame(game);
  playFrame(game);
  EXPECT_EQ(game.state.turretColumn, 11);
  EXPECT_EQ(game.state.turretStep, 0);
}

// On a 2400 bps line the frames keep their 75 ms and the line is given what it can carry:
// a turn the caller steers shows on the caller's screen within a few frames, and once the
// round's prompt comes the caller's screen is the door's.
TEST_F(RoundTest, OnA2400LineTheTurretLeadsAndTheScreenCatchesUp) {
  rig.caller().connectSpeed = "2400";
  rig.s().recordComplete();
  rig.clock.advance(std::chrono::seconds(10));  // the level's first screen has drained
  // Where the caller sees the turret's gun.
  auto turretSeenAt = [this] { return rig.callerScreen().rowText(23).find('\xCE'); };
  const std::size_t before = rig.line.sent().size();
  const MonoTime start = rig.clock.monoNow();
  // The turret comes with the first frames; the first updates take a few seconds more.
  for (int frame = 0; frame < 40; ++frame)
    ASSERT_EQ(playFrame(game), FrameResult::kContinue);
  ASSERT_NE(turretSeenAt(), std::string::npos);
  int longestTurn = 0;
  for (int turn = 0; turn < 16; ++turn) {
    const bool right = turn % 2 == 0;
    rig.line.type(right ? ">" : "<");
    // Frames until the caller sees the turret move the new way.
    std::size_t seen = turretSeenAt();
    int frames = 0;
    for (;;) {
      ASSERT_EQ(playFrame(game), FrameResult::kContinue);
      ++frames;
      const std::size_t at = turretSeenAt();
      if (at != std::string::npos && at != seen && (right ? at > seen : at < seen))
        break;
      if (at != std::string::npos)
        seen = at;
      ASSERT_LT(frames, 40) << "turn " << turn << " never showed";
    }
    longestTurn = std::max(longestTurn, frames);
    for (int more = frames; more < 12; ++more)
      ASSERT_EQ(playFrame(game), FrameResult::kContinue);
  }
  const MonoTime played = rig.clock.monoNow() - start;
  EXPECT_EQ(played % std::chrono::milliseconds(75), MonoTime(0));
  // What went out stayed within 240 bytes a second, and at most 150 ms more on the line.
  const double seconds = std::chrono::duration<double>(played).count();
  EXPECT_LE(static_cast<double>(rig.line.sent().size() - before), 240 * seconds + 36 + 64);
  // The key acts after the frame it came in; the caller sees the turn a few frames on:
  // well inside half a second with the 150 ms the line may hold.
  EXPECT_LE(longestTurn, 4);
  showLineAt(game, 12, 28, 7, "Accept Another Mission?");
  for (int row = 1; row <= 23; ++row)
    EXPECT_EQ(rig.callerScreen().rowText(row), rig.s().output.shadow().rowText(row)) << row;
}

TEST_F(RoundTest, TorpedoFliesUpColumn40AndReArmsTheTurret) {
  placeVessel(3, kHeadingRight, 10, 2);  // slow, far from column 40
  rig.line.type(" ");
  playFrame(game);
  EXPECT_EQ(game.state.torpedoesLeft, 29);
  EXPECT_EQ(game.state.turretGlyph, emptyTurret());
  for (int row = 20; row >= 2; row -= 2) {
    playFrame(game);
    if (row == 20) {  // the gun shows blank while the torpedo flies
      EXPECT_EQ(rig.callerScreen().rowText(23).substr(34, 11),
                "\xDC\xDC\xDC\xDC\xDD \xDE\xDC\xDC\xDC\xDC");
    }
    EXPECT_EQ(game.state.torpedoRow, row);
    EXPECT_EQ(shadowAt(row, 40), '\xBA') << row;
    EXPECT_EQ(shadowAt(row + 2, 40), ' ') << row;
  }
  playFrame(game);
  EXPECT_FALSE(game.state.torpedoInFlight);
  EXPECT_EQ(game.state.torpedoRow, 22);
  EXPECT_EQ(shadowAt(2, 40), ' ');
  EXPECT_EQ(game.state.turretGlyph, armedTurret());
  EXPECT_EQ(game.state.torpedoesLeft, 29);
}

TEST_F(RoundTest, SpaceWhileInFlightLaunchesNothingButStopsTheTurret) {
  placeVessel(3, kHeadingRight, 10, 2);
  rig.line.type(" ");
  playFrame(game);
  rig.line.type(">");
  playFrame(game);
  rig.line.type(" ");
  playFrame(game);
  EXPECT_EQ(game.state.torpedoesLeft, 29);
  EXPECT_EQ(game.state.torpedoColumn, 40);
  EXPECT_EQ(game.state.turretStep, 0);
  EXPECT_EQ(game.state.turretColumn, 39);
}

TEST_F(RoundTest, HitExplodesScoresAndLowersTheQuota) {
  // A type-2 vessel heading left moves from column 42 to 40 while the torpedo reaches
  // row 6 in column 40: the cell read back holds the vessel.
  placeVessel(2, kHeadingLeft, 6, 42);
  launchTorpedo(8, 40);
  rig.line.takeSent();
  auto start = rig.clock.monoNow();
  EXPECT_EQ(playFrame(game), FrameResult::kContinue);
  const std::string sent = rig.line.sent();
  // Five explosion frames of width 7 at the vessel's column, each one frame long.
  std::size_t at = 0;
  for (char c : {'\xDB', '\xB2', '\xB1', '\xB0'}) {
    at = sent.find(std::string(7, c), at);
    ASSERT_NE(at, std::string::npos) << int(static_cast<unsigned char>(c));
  }
  EXPECT_NE(sent.find("\x1b[6;40f"), std::string::npos);
  EXPECT_EQ(rig.clock.monoNow() - start, 6 * milliseconds(75));
  EXPECT_EQ(game.state.score, 300.0f);
  EXPECT_EQ(game.state.quota[1], 1);
  EXPECT_EQ(game.state.vesselRow, 1);
  EXPECT_FALSE(game.state.torpedoInFlight);
  EXPECT_EQ(game.state.turretGlyph, armedTurret());
  LocalScreen& screen = rig.callerScreen();
  EXPECT_EQ(screen.rowText(6).substr(39, 7), std::string(7, ' '));
  EXPECT_EQ(screen.rowText(1).substr(8, 4), " 300");
  EXPECT_EQ(screen.rowText(2).substr(55, 2), " 1");
}

// The places one frame with a hit writes to, in the order the caller receives them:
// turret, torpedo and its erase, vessel erase and redraw, five explosion frames and the
// vessel's blanks at one place, the quota, the score, the timer.
TEST_F(RoundTest, AFrameWithAHitWritesItsPlacesInOrder) {
  placeVessel(2, kHeadingLeft, 6, 42);
  launchTorpedo(8, 40);
  rig.line.takeSent();
  playFrame(game);
  const std::string sent = rig.line.sent();
  std::vector<std::string> places;
  const std::regex position("\x1b\\[(\\d+;\\d+)f");
  for (auto it = std::sregex_iterator(sent.begin(), sent.end(), position);
       it != std::sregex_iterator(); ++it) {
    places.push_back((*it)[1]);
  }
  const std::vector<std::string> expected = {
      "23;35", "6;40", "8;40", "6;42", "6;40",  // turret, torpedo, erase, vessel
      "6;40",  "6;40", "6;40", "6;40", "6;40",  // the explosion
      "6;40",  "2;56", "1;9",  "1;35"};         // blanks, quota, score, timer
  EXPECT_EQ(places, expected);
  // Every write on rows 1-22 ends its line, but not the turret on row 23, the explosion
  // frames or the blanks after them: seven line ends.
  std::size_t lineEnds = 0;
  for (std::size_t at = sent.find("\r\n"); at != std::string::npos; at = sent.find("\r\n", at + 2))
    ++lineEnds;
  EXPECT_EQ(lineEnds, 7u);
}

TEST_F(RoundTest, TypeOneHitsScoreWhileTheirQuotaStaysZero) {
  placeVessel(1, kHeadingRight, 4, 37);  // moves to 40: "»»»" in 40-42
  launchTorpedo(6, 40);
  playFrame(game);
  EXPECT_EQ(game.state.score, 700.0f);
  EXPECT_EQ(game.state.quota[0], 0);
  // The explosion of a type-1 vessel is five columns wide from the vessel's column.
  EXPECT_NE(rig.line.sent().find(std::string(5, '\xDB')), std::string::npos);
  EXPECT_EQ(rig.line.sent().find(std::string(6, '\xDB')), std::string::npos);
}

TEST_F(RoundTest, TorpedoPassesBehindAVesselThatHasNotReachedIt) {
  placeVessel(3, kHeadingLeft, 4, 60);
  launchTorpedo(6, 40);
  playFrame(game);
  EXPECT_TRUE(game.state.torpedoInFlight);
  EXPECT_EQ(game.state.score, 0.0f);
}

TEST_F(RoundTest, VesselsLeaveAtTheEdges) {
  struct Case {
    int type, heading, column, framesToLeave;
  };
  const Case kCases[] = {
      {1, kHeadingRight, 67, 2},  // 70 is still in play, 73 leaves
      {1, kHeadingLeft, 6, 2},    // 3 is still in play, 0 leaves
      {3, kHeadingLeft, 4, 2},    // 3, then 2
      {2, kHeadingRight, 68, 2},  // 70, then 72
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.column);
    placeVessel(c.type, c.heading, 8, c.column);
    playFrame(game);
    EXPECT_EQ(game.state.vesselRow, 8);
    playFrame(game);
    EXPECT_EQ(game.state.vesselRow, 1);
    EXPECT_EQ(rig.s().output.shadow().rowText(8), std::string(80, ' '));
  }
}

TEST_F(RoundTest, SpawnsComeFromTheSecondOfTheDay) {
  for (int second = 0; second < 200; ++second) {
    Game a(rig.s());
    a.random.seed(levelSeed(36000 + second));
    Game b(rig.s());
    b.random.seed(levelSeed(36000 + second));
    for (int i = 0; i < 3; ++i)
      ASSERT_EQ(a.random.next(), b.random.next());
  }
  // Spawns land in the lanes, at the start columns, at the type's speed.
  int typeCount[3] = {};
  for (int spawn = 0; spawn < 400; ++spawn) {
    game.state.vesselRow = 1;
    playFrame(game);
    const GameState& s = game.state;
    if (s.vesselRow == 1)
      continue;  // left at once: cannot happen at the start columns
    ASSERT_TRUE(s.vesselRow == 4 || s.vesselRow == 6 || s.vesselRow == 8 || s.vesselRow == 10);
    int speed = kVesselKinds[static_cast<std::size_t>(s.vesselType - 1)].speed;
    if (s.vesselHeading == kHeadingLeft) {
      EXPECT_EQ(s.vesselColumn, 71 - speed);
    } else {
      EXPECT_EQ(s.vesselColumn, 2 + speed);
    }
    ++typeCount[s.vesselType - 1];
  }
  EXPECT_GT(typeCount[0], typeCount[1]);  // type 1 comes up half of the time
  EXPECT_GT(typeCount[0], typeCount[2]);
}

TEST_F(RoundTest, SameSecondSameVessels) {
  auto firstSpawn = [](Game& g) {
    playFrame(g);
    return std::tuple(g.state.vesselType, g.state.vesselHeading, g.state.vesselRow);
  };
  auto a = firstSpawn(game);
  game.state.level = 0;
  setUpLevel(game);  // same fake second: the same first vessel
  EXPECT_EQ(firstSpawn(game), a);
}

TEST_F(RoundTest, LevelIsWonWhenTheLastQuotaReachesZero) {
  game.state.quota = {0, 0, 1};
  placeVessel(3, kHeadingRight, 4, 33);  // moves to 34, covering 34-41
  launchTorpedo(6, 40);
  EXPECT_EQ(playFrame(game), FrameResult::kLevelWon);
  EXPECT_EQ(game.state.score, 100.0f);
}

TEST_F(RoundTest, LastTorpedoInFlightStillWinsTheLevel) {
  game.state.quota = {0, 1, 0};
  game.state.torpedoesLeft = 0;
  placeVessel(2, kHeadingLeft, 4, 46);
  launchTorpedo(10, 40);
  EXPECT_EQ(playFrame(game), FrameResult::kContinue);  // torpedo at 8, vessel at 44
  EXPECT_EQ(playFrame(game), FrameResult::kContinue);  // 6 and 42
  EXPECT_EQ(playFrame(game), FrameResult::kLevelWon);  // 4 and 40: hit
}

TEST_F(RoundTest, GameIsOverWhenTheLastTorpedoLeavesTheTop) {
  game.state.torpedoesLeft = 1;
  placeVessel(3, kHeadingRight, 10, 2);
  rig.line.type(" ");
  EXPECT_EQ(playFrame(game), FrameResult::kContinue);
  int frames = 1;
  while (playFrame(game) == FrameResult::kContinue)
    ++frames;
  EXPECT_EQ(frames, 11);  // rows 20..2, then the frame that erases it
  EXPECT_EQ(game.state.torpedoesLeft, 0);
}

TEST_F(RoundTest, QuitKeysEndTheGame) {
  for (const char* key : {"Q", "q"}) {
    rig.line.type(key);
    EXPECT_EQ(playFrame(game), FrameResult::kGameOver);
  }
  rig.line.type("x");
  EXPECT_EQ(playFrame(game), FrameResult::kContinue);
}

TEST_F(RoundTest, LevelSummaryAddsTimeAndTorpedoBonus) {
  game.state.score = 1000.0f;
  game.state.timeLeft = 42.7f;
  game.state.torpedoesLeft = 12;
  rig.line.type("\r");
  showLevelSummary(game);
  EXPECT_EQ(game.state.score, 1000.0f + 42 + 120);
  LocalScreen& screen = rig.callerScreen();
  EXPECT_EQ(screen.rowText(7).substr(34, 11), "SCORE: 1000");
  EXPECT_EQ(screen.rowText(8).substr(34, 11), " TIME:   42");
  EXPECT_EQ(screen.rowText(9).substr(31, 15), "TORPEDOS:   120");
  EXPECT_EQ(screen.rowText(10).substr(30, 16), "================");
  EXPECT_EQ(screen.rowText(11).substr(30, 15), "NEW SCORE: 1162");
  EXPECT_EQ(screen.cell(7, 42).attr & 0x0F, 14);  // the number in yellow
  EXPECT_EQ(screen.cell(7, 35).attr & 0x0F, 6);
}

TEST_F(RoundTest, HitsAreSeenWhileTheLocalDisplayIsOff) {
  rig.s().output.setLocalDisplay(false);
  placeVessel(2, kHeadingLeft, 6, 42);
  launchTorpedo(8, 40);
  playFrame(game);
  EXPECT_EQ(game.state.score, 300.0f);
}

TEST_F(RoundTest, CarrierLossDuringPlayEndsTheSession) {
  rig.s().life.armCarrierWatch();
  rig.line.dropCarrier();
  EXPECT_THROW(
      {
        for (int i = 0; i < 10; ++i)
          playFrame(game);
      },
      SessionEnd);
}

}  // namespace
}  // namespace quorvan
