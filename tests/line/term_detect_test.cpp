// Terminal detection against a scripted terminal on the fake line and clock.
#include "visit/term_detect.h"

#include <gtest/gtest.h>

#include "session/session_end.h"
#include "tests/support/rig.h"
#include "visit/carrier.h"

namespace quorvan {
namespace {

using namespace std::chrono_literals;

// The scripted terminal matches what was sent against these prefixes: the RIP query, and the ANSI
// cursor-position request (ESC [ 6n).
constexpr const char* kRipQuery = "\x1b[!";
constexpr const char* kAnsiQuery = "\x1b[6n";

// A terminal that answers each query a moment after it was sent.
struct Terminal {
  std::string ripAnswer{};     // "" = ignores the RIP query
  std::string ansiAnswer{};    // "" = ignores the cursor-position request
  // Counts ANSI queries as they are seen: with 2, the first query goes unanswered and the second
  // is answered.
  int ansiAnswerFrom = 1;      // the first attempt it answers (1 or 2)
  std::string typedAtStart{};  // what the caller types while detection runs
};

// The two flags are copied from the caller's record after detection. The time is measured on the
// fake clock, and inputLeft tells whether any key stayed unread.
struct Outcome {
  std::int16_t ansiOn;
  std::int16_t ripOn;
  std::string sent;
  double seconds;
  bool inputLeft;
};

Outcome detect(const Terminal& terminal, std::int16_t ansiFromDropFile, std::int16_t ripProbe) {
  testing::Rig rig;
  // `ansiFromDropFile == true` compares against 1, so only the value 1 marks the drop file as
  // asking for ANSI.
  rig.remoteCaller(ansiFromDropFile == true);
  rig.config().ripProbe = ripProbe;
  rig.line.type("stale");  // typed before detection: flushed first
  // Answer each query 300 ms after it goes out, as the caller's terminal would.
  std::size_t seen = 0;
  int ansiQueries = 0;
  std::function<void()> watch = [&] {
    const std::string& sent = rig.line.sent();
    for (; seen < sent.size(); ++seen) {
      std::string_view rest = std::string_view(sent).substr(seen);
      if (rest.starts_with(kRipQuery) && !terminal.ripAnswer.empty()) {
        rig.clock.after(300ms, [&] { rig.line.type(terminal.ripAnswer); });
      } else if (rest.starts_with(kAnsiQuery)) {
        if (++ansiQueries >= terminal.ansiAnswerFrom && !terminal.ansiAnswer.empty()) {
          rig.clock.after(300ms, [&] { rig.line.type(terminal.ansiAnswer); });
        }
      }
    }
    // The watcher re-arms itself every 10 ms of fake time, so it keeps scanning for the whole of
    // detection.
    rig.clock.after(10ms, watch);
  };
  rig.clock.after(1ms, [&] {
    rig.line.type(terminal.typedAtStart);
    watch();
  });
  // Waits inside detection advance the fake clock, so the elapsed time is exactly what detection
  // waited.
  MonoTime start = rig.clock.monoNow();
  auto visitStart = rig.visitStart();
  detectTerminal(visitStart);
  std::chrono::duration<double> took = rig.clock.monoNow() - start;
  return Outcome{rig.caller().ansiOn, rig.caller().ripOn, rig.line.sent(), took.count(),
                 rig.line.hasInput()};
}

// No RIP answer comes, so the probe waits its full second. The ANSI reply arrives at 1.3 s, yet
// the total is 3 s: the attempt's two-second window is waited out in full.
TEST(TermDetect, AnsiTerminalIsRecognisedOnTheFirstAttemptAndItsAnswerConsumed) {
  Outcome out = detect({.ansiAnswer = "\x1b[24;80R"}, false, 1);
  EXPECT_TRUE(out.ansiOn);
  EXPECT_FALSE(out.ripOn);
  EXPECT_EQ(out.sent, std::string(kRipQuery) + kAnsiQuery);
  EXPECT_FALSE(out.inputLeft);         // "24;80R" does not reach the game as keys
  EXPECT_NEAR(out.seconds, 3.0, 0.1);  // 1 s for RIP, 2 s for one ANSI attempt
}

// With silence, RIP takes 1 s and two ANSI attempts take 2 s each, 5 s in all. The drop file's
// ANSI setting is kept as it was.
TEST(TermDetect, SilentTerminalCostsTheFullTimeAndKeepsTheDropFilesChoice) {
  for (std::int16_t fromDropFile : {false, true}) {
    Outcome out = detect({}, fromDropFile, 1);
    EXPECT_EQ(out.ansiOn, fromDropFile);  // never taken back, never switched on
    EXPECT_FALSE(out.ripOn);
    EXPECT_EQ(out.sent, std::string(kRipQuery) + kAnsiQuery + kAnsiQuery);
    EXPECT_NEAR(out.seconds, 5.0, 0.1);
  }
}

// A RIP answer does not skip the ANSI query. One ANSI query is enough because it is answered.
TEST(TermDetect, RipTerminalIsMarkedAndTheAnsiQueryStillRuns) {
  Outcome out = detect({.ripAnswer = "RIPSCRIP015400", .ansiAnswer = "\x1b[1;1R"}, false, 1);
  EXPECT_TRUE(out.ripOn);
  EXPECT_TRUE(out.ansiOn);
  EXPECT_EQ(out.sent, std::string(kRipQuery) + kAnsiQuery);
}

TEST(TermDetect, RipAnswerIsMatchedInAnyCase) {
  testing::Rig rig;
  rig.remoteCaller(false);
  rig.config().ripProbe = true;
  rig.clock.after(200ms, [&] { rig.line.type("ripScrip"); });
  auto visitStart = rig.visitStart();
  detectTerminal(visitStart);
  EXPECT_TRUE(rig.caller().ripOn);
  EXPECT_FALSE(rig.line.hasInput());  // the whole answer was read
}

// With ripProbe 0 the RIP query never goes out, so its answer is never typed, and the single
// answered ANSI attempt takes 2 s.
TEST(TermDetect, WithoutTheRipProbeOnlyTheAnsiQueryIsSent) {
  Outcome out = detect({.ripAnswer = "RIPSCRIP", .ansiAnswer = "\x1b[24;80R"}, false, 0);
  EXPECT_EQ(out.sent, kAnsiQuery);
  EXPECT_FALSE(out.ripOn);
  EXPECT_TRUE(out.ansiOn);
  EXPECT_NEAR(out.seconds, 2.0, 0.1);
}

TEST(TermDetect, AnswerToTheSecondAttemptCounts) {
  Outcome out = detect({.ansiAnswer = "\x1b[5;5R", .ansiAnswerFrom = 2}, false, 0);
  EXPECT_TRUE(out.ansiOn);
  EXPECT_EQ(out.sent, std::string(kAnsiQuery) + kAnsiQuery);
  EXPECT_FALSE(out.inputLeft);
}

// "\x1b[24" has no final R, yet it counts, so a complete cursor report is not required.
TEST(TermDetect, AnAnswerCutShortCountsOnTheFirstAttempt) {
  Outcome out = detect({.ansiAnswer = "\x1b[24"}, false, 0);
  EXPECT_TRUE(out.ansiOn);
  EXPECT_EQ(out.sent, kAnsiQuery);
  EXPECT_FALSE(out.inputLeft);
}

// "yes" holds no bracket and leaves ANSI off, while the one '[' in "a[b" turns it on; either way,
// every typed key is consumed.
TEST(TermDetect, KeysTypedMeanwhileAreConsumedAndABracketCountsAsAnAnswer) {
  Outcome plain = detect({.typedAtStart = "yes"}, false, 1);
  EXPECT_FALSE(plain.ansiOn);
  EXPECT_FALSE(plain.inputLeft);
  Outcome bracket = detect({.typedAtStart = "a[b"}, false, 0);
  EXPECT_TRUE(bracket.ansiOn);
  EXPECT_FALSE(bracket.inputLeft);
}

// The carrier drops at 1.5 s, inside the first ANSI attempt (1 s to 3 s). The session ends with
// exit code 0, and the clock staying under 4 s shows no second attempt ran.
TEST(TermDetect, CarrierLostDuringDetectionEndsTheSessionThere) {
  testing::Rig rig;
  rig.remoteCaller(false);
  rig.config().ripProbe = true;
  rig.caller().dropFormat = DropFormat::kGtUser;  // nothing to write back
  rig.s().life.armCarrierWatch();
  rig.clock.after(1500ms, [&] { rig.line.dropCarrier(); });
  bool ended = false;
  try {
    auto visitStart = rig.visitStart();
    detectTerminal(visitStart);
  } catch (const SessionEnd& end) {
    ended = end.exitCode == 0;
  }
  EXPECT_TRUE(ended);
  EXPECT_FALSE(rig.caller().ansiOn);
  EXPECT_LT(rig.clock.monoNow(), MonoTime(std::chrono::seconds(4)));  // not a second attempt
}

// A local session skips the queries entirely: nothing is sent, no fake time passes, and ANSI is
// forced on.
TEST(TermDetect, LocalSessionSendsNothingAndTurnsAnsiOn) {
  testing::Rig rig;
  rig.localSession();
  rig.caller().ansiOn = false;
  rig.config().ripProbe = true;
  auto visitStart = rig.visitStart();
  detectTerminal(visitStart);
  EXPECT_TRUE(rig.caller().ansiOn);
  EXPECT_EQ(rig.line.sent(), "");
  EXPECT_EQ(rig.clock.monoNow(), MonoTime{});
}

}  // namespace
}  // namespace quorvan
