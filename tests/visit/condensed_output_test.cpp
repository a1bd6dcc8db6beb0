// The caller's output during play on lines of different speeds, on the fake clock: the
// frames never wait for the line, a slow line gets screen updates within what it can take,
// the caller's screen converges on the door's, and a line that keeps up gets every byte
// as drawn.
#include <gtest/gtest.h>

#include <string>

#include "display/display.h"
#include "session/session.h"
#include "tests/support/rig.h"

namespace quorvan::testing {
namespace {

using std::chrono::milliseconds;

constexpr MonoTime kFrame = milliseconds(75);

// One frame of a game-like screen, about as many bytes as the game's own (some 250): the
// timer counting down on row 1, a vessel crossing row 8, the score and the quotas redrawn
// on row 20 and the turret on row 23 following the frame number.
void drawFrame(CallerOutput& output, int frame) {
  for (int quota = 0; quota < 3; ++quota) {
    displayText(output, {.text = "Quota " + std::to_string(quota) + ": " +
                                 std::to_string(9 - frame / 150 % 10) + "   ",
                         .foreground = 10 + quota,
                         .row = 20,
                         .column = 2 + 20 * quota});
  }
  displayText(
      output,
      {.text = std::to_string(1000 - frame) + " ", .foreground = 14, .row = 1, .column = 35});
  const int vessel = 2 + frame % 60;
  displayText(output, {.text = " <=##=> ", .foreground = 11, .row = 8, .column = vessel});
  const int turret = 10 + (frame / 4) % 50;
  displayText(output, {.text = " _/^\\_ ", .foreground = 7, .row = 23, .column = turret});
}

struct Played {
  std::string sent;
  bool converged = false;
  std::size_t mostSentInAFrame = 0;
  int turretLongestBehind = 0;  // frames the turret's row was sent late, at most
};

// `frames` frames at 75 ms on a caller line that names `speed`; the line itself says it
// holds `queued` (none: it cannot tell).
Played play(const char* speed, int frames, bool condensed, std::optional<std::size_t> queued) {
  Rig rig;
  rig.remoteCaller();
  rig.caller().connectSpeed = speed;
  rig.s().recordComplete();
  rig.line.queued = queued;
  CallerOutput& output = rig.s().output;
  Played played;
  {
    int behind = 0;
    for (int frame = 0; frame < frames; ++frame) {
      const std::size_t before = rig.line.sent().size();
      {
        CallerOutput::Condensing drawing(output, condensed);
        drawFrame(output, frame);
      }
      const ScreenPiece turretRows{.id = 0, .area = ScreenArea::rows(22, 23)};
      output.catchUp({&turretRows, 1});
      played.mostSentInAFrame = std::max(played.mostSentInAFrame, rig.line.sent().size() - before);
      behind = rig.callerScreen().rowText(23) == output.shadow().rowText(23) ? 0 : behind + 1;
      played.turretLongestBehind = std::max(played.turretLongestBehind, behind);
      rig.clock.advance(kFrame);
    }
  }
  // What follows the round (its prompt) brings the caller's screen up to date first.
  displayText(output, {.text = "Accept Another Mission?", .row = 12, .column = 28});
  played.sent = rig.line.sent();
  played.converged = true;
  for (int row = 1; row <= 23; ++row) {
    if (rig.callerScreen().rowText(row) != output.shadow().rowText(row)) {
      played.converged = false;
      ADD_FAILURE() << speed << " row " << row << ":\n  caller: " << rig.callerScreen().rowText(row)
                    << "\n  door:   " << output.shadow().rowText(row);
    }
  }
  return played;
}

TEST(CondensedOutput, ASlowLineGetsWhatItCanTakeAndCatchesUpWhenTheRoundEnds) {
  struct Case {
    const char* speed;
    std::size_t bytesPerSecond;
  };
  const Case cases[] = {{"2400", 240}, {"9600", 960}, {"19200", 1920}};
  constexpr int kFrames = 400;  // 30 s of play
  for (const Case& c : cases) {
    const Played played = play(c.speed, kFrames, true, std::nullopt);
    EXPECT_TRUE(played.converged) << c.speed;
    EXPECT_NE(played.sent.find("Accept Another Mission?"), std::string::npos) << c.speed;
    // What went out during play stayed within the line's speed and a frame or two held
    // on it; the last update after play is whatever was left.
    const Played asDrawn = play(c.speed, kFrames, false, std::nullopt);
    const double seconds = kFrames * 0.075;
    EXPECT_LT(static_cast<double>(played.sent.size()), c.bytesPerSecond * (seconds + 1.0) + 2000)
        << c.speed;
    EXPECT_LT(played.sent.size(), asDrawn.sent.size()) << c.speed;
    EXPECT_LE(played.mostSentInAFrame, c.bytesPerSecond * 2 / 5 + 30) << c.speed;
    // The turret, which the caller's keys move, goes first: a move reaches the line
    // within a quarter of a second even at 2400 bps (a frame or two more to drain).
    EXPECT_LE(played.turretLongestBehind, 3) << c.speed;
  }
}

// A line that keeps up gets every byte as drawn, whether it names a fast speed, names
// none, or says it holds nothing.
TEST(CondensedOutput, ALineThatKeepsUpGetsEveryByteAsDrawn) {
  struct Case {
    const char* speed;
    std::optional<std::size_t> queued;
  };
  const Case cases[] = {{"115200", std::nullopt}, {"LOCAL", std::nullopt}, {"38400", 0u}};
  for (const Case& c : cases) {
    const Played condensed = play(c.speed, 100, true, c.queued);
    const Played asDrawn = play(c.speed, 100, false, c.queued);
    EXPECT_EQ(condensed.sent, asDrawn.sent) << c.speed;
  }
}

// A line that says it holds more than the speed allows (the drop file names the port's
// speed; the modem connected slower) is condensed all the same; XOFF holds everything.
TEST(CondensedOutput, TheLinesOwnCountHoldsBackAFastNamedSpeed) {
  const Played backedUp = play("38400", 100, true, 5000u);
  const Played held = play("38400", 100, true, CallerLine::kHeld);
  const Played asDrawn = play("38400", 100, false, std::nullopt);
  // Nothing goes during play; the screen is brought up to date once the round ends.
  for (const Played& played : {backedUp, held}) {
    EXPECT_TRUE(played.converged);
    EXPECT_LT(played.sent.size(), asDrawn.sent.size() / 4);
  }
}

}  // namespace
}  // namespace quorvan::testing
