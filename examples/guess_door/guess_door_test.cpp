// The guess door's visit run by the kit's test kit: rounds won, lost and cut short, the
// instructions, and the score file shared by every node (damaged, locked by another node),
// with the numbers to guess and the lock's clock in the test's hands.
#include "guess_door.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <quorvan/test_kit.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "score_table.h"

namespace {

using quorvan::kit::TestCaller;
using quorvan::kit::TestVisit;
using quorvan::kit::TestVisitEnd;
using How = TestVisitEnd::How;
using namespace std::chrono_literals;

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Reads bytes unchanged. A missing file gives an empty string, because the failed stream yields no
// characters.
std::string readWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Replaces the file in binary mode, so "\r\n" and control bytes reach it exactly as written.
void writeWhole(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The clock the door waits for the lock on: it stands still until the door pauses, then
// jumps to the end of the pause, after which the test may act (let the lock go).
struct PausedClock {
  LockWait::Clock::time_point now{};
  LockWait::Clock::duration waited{};
  std::function<void()> afterEachPause{};

  // A ten-second limit, which is where the "stayed locked for 10 seconds" text in the log comes
  // from. Both lambdas capture `this`, so the clock must stay in place for as long as the visit
  // runs.
  LockWait lockWait() {
    return {.limit = 10s,
            .now = [this] { return now; },
            .pauseUntil =
                [this](LockWait::Clock::time_point until) {
                  // Adds up every pause, so a test can check the total wait. A lock held 3s is
                  // passed after sixty 50 ms pauses.
                  waited += until - now;
                  now = until;
                  // Runs after the time has moved, so the hook sees `waited` including this pause.
                  if (afterEachPause)
                    afterEachPause();
                }};
  }
};

class GuessDoor : public ::testing::Test {
 protected:
  // The door always thinks of `secret`; the picks are counted.
  GuessSetup thinkingOf(int secret) {
    // Counting picks lets a test prove whether a round was started at all: one pick per round,
    // none when it was refused.
    return {.pick =
                [this, secret] {
                  ++picks;
                  return secret;
                },
            .lockWait = clock.lockWait()};
  }

  // The keys of a round that finds 42 at the third guess (70 points).
  static void findFortyTwoAtTheThirdGuess(TestVisit& visit) {
    // 50 is too high and 25 too low, then 42 hits at the third guess: pointsFor(3) = 100 - 15 * 2
    // = 70.
    visit.typeWhenShown("Your choice? ", "p")
        .typeWhenShown("Guess 1 of 7? ", "50\r")
        .typeWhenShown("Guess 2 of 7? ", "25\r")
        .typeWhenShown("Guess 3 of 7? ", "42\r");
  }

  PausedClock clock;
  int picks = 0;
};

TEST_F(GuessDoor, AWinIsScoredKeptAndShownAndABadGuessCostsNothing) {
  TestVisit visit({.name = "Ann Smith"});
  writeWhole(visit.dataDirectory() + "/GUESS.SCR", "85\tBob Jones\n40\tAnn Smith\n");
  // "abc" and "101" are rejected without using a guess, so the prompt stays at guess 2. " 25 "
  // counts, because the spaces around it are trimmed.
  visit.typeWhenShown("Your choice? ", "p")
      .typeWhenShown("Guess 1 of 7? ", "50\r")
      .typeWhenShown("Guess 2 of 7? ", "abc\r")
      .typeWhenShown("Guess 2 of 7? ", "101\r")
      .typeWhenShown("Guess 2 of 7? ", " 25 \r")
      .typeWhenShown("Guess 3 of 7? ", "42\r")
      .typeWhenShown("Your choice? ", "s")
      .typeWhenShown("Your choice? ", "q");
  TestVisitEnd end = visit.run(kGuessDoor, guessVisit(thinkingOf(42)));

  EXPECT_EQ(end.how, How::kFinished);
  EXPECT_TRUE(end.allKeysRead);
  EXPECT_TRUE(end.errorLog.empty());
  const std::string shown = visit.shown();
  EXPECT_TRUE(std::regex_search(shown, std::regex("Guess 1 of 7\\? 50\nToo high\\.\n"
                                                  "Guess 2 of 7\\? abc\nPlease type a number "
                                                  "from 1 to 100\\.\n"
                                                  "Guess 2 of 7\\? 101\nPlease type a number "
                                                  "from 1 to 100\\.\n"
                                                  "Guess 2 of 7\\?  25 \nToo low\\.\n")))
      << shown;
  EXPECT_TRUE(has(shown, "Right! It was 42: 3 guesses, 70 points.")) << shown;
  EXPECT_TRUE(has(shown, "Your best yet: 70 points are in the table.")) << shown;
  // Ann's old 40 is replaced by 70 in place: one entry per caller, ordered by score.
  EXPECT_EQ(readWhole(visit.dataDirectory() + "/GUESS.SCR"), "85\tBob Jones\n70\tAnn Smith\n");
  // " +" in the pattern absorbs the column padding that showScores adds after each name.
  EXPECT_TRUE(std::regex_search(shown, std::regex("The best guessers\n 1\\. Bob Jones +85\n"
                                                  " 2\\. Ann Smith +70\n\n")))
      << shown;
  EXPECT_EQ(picks, 1);
}

// What a win does to a table that is already there.
TEST_F(GuessDoor, OnlyACallersBestIsKeptAndOnlyTheBestTen) {
  std::string fullTable;
  // Ten entries at 90 each, so a 70 cannot get in and the file is left unchanged.
  for (char c = 'A'; c < 'A' + 10; ++c)
    fullTable += "90\tCaller " + std::string(1, c) + "\n";
  const struct {
    const char* name;
    std::string before;
    const char* told;
    std::string after;
  } cases[] = {
      {"no table yet", "", "Your best yet: 70 points are in the table.", "70\tAnn Smith\n"},
      {"a better best", "100\tAnn Smith\n", "Your best stays at 100 points.", "100\tAnn Smith\n"},
      {"as good a best", "70\tAnn Smith\n", "Your best stays at 70 points.", "70\tAnn Smith\n"},
      {"ten better callers", fullTable, "Not quite enough for the best ten this time.", fullTable},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    TestVisit visit({.name = "Ann Smith"});
    // An empty `before` means no file at all, not an empty one.
    if (!test.before.empty())
      writeWhole(visit.dataDirectory() + "/GUESS.SCR", test.before);
    findFortyTwoAtTheThirdGuess(visit);
    visit.typeWhenShown("Your choice? ", "q");
    TestVisitEnd end = visit.run(kGuessDoor, guessVisit(thinkingOf(42)));

    EXPECT_TRUE(end.allKeysRead);
    EXPECT_TRUE(has(visit.shown(), test.told)) << visit.shown();
    EXPECT_EQ(readWhole(visit.dataDirectory() + "/GUESS.SCR"), test.after);
  }
}

TEST_F(GuessDoor, ALostOrUnansweredRoundScoresNothing) {
  const struct {
    const char* name;
    int wrongGuesses;
    const char* told;
  } cases[] = {
      {"seven wrong guesses", 7, "Out of guesses: the number was 42."},
      {"no guess in time", 0, "No guess in time, so we stop here. It was 42."},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    TestVisit visit;
    visit.typeWhenShown("Your choice? ", "p");
    // Each 41 is a wrong guess. Zero wrong guesses means nothing is typed, so the first ask runs
    // out its timeout.
    for (int guess = 1; guess <= test.wrongGuesses; ++guess)
      visit.typeWhenShown("Guess " + std::to_string(guess) + " of 7? ", "41\r");
    visit.typeWhenShown(test.told, "").typeWhenShown("Your choice? ", "q");
    TestVisitEnd end = visit.run(kGuessDoor, guessVisit(thinkingOf(42)));

    EXPECT_EQ(end.how, How::kFinished);
    EXPECT_TRUE(end.allKeysRead) << visit.shown();
    EXPECT_FALSE(has(visit.shown(), "Guess 8 of 7"));
    // A round that scores nothing never reaches saveScore, so not even an empty table is created.
    EXPECT_FALSE(std::filesystem::exists(visit.dataDirectory() + "/GUESS.SCR"));
    if (test.wrongGuesses == 0) {
      // The ask waited out its whole timeout before the round stopped.
      EXPECT_GE(end.secondsPassed, kSecondsToGuess);
    }
  }
}

TEST_F(GuessDoor, TooLittleTimeLeftStartsNoRound) {
  // The least the kit lets a visit go on with, and still short of a round.
  TestVisit visit({.minutesLeft = 2});
  visit.typeWhenShown("Your choice? ", "p").typeWhenShown("Your choice? ", "q");
  TestVisitEnd end = visit.run(kGuessDoor, guessVisit(thinkingOf(42)));

  EXPECT_TRUE(end.allKeysRead);
  EXPECT_TRUE(
      has(visit.shown(), "You have less than 3 minutes left today: too little for a round."))
      << visit.shown();
  EXPECT_FALSE(has(visit.shown(), "Guess 1 of 7"));
  // The time check comes before playRound, so no number was picked.
  EXPECT_EQ(picks, 0);
}

// The shipped instructions are longer than a screen: the caller is asked to go on, and N
// stops them there.
TEST_F(GuessDoor, TheInstructionsStopAfterAScreenfulUntilTheCallerGoesOn) {
  for (const char* key : {"y", "n"}) {
    SCOPED_TRACE(key);
    // A 25-row screen is shorter than the instructions the door ships with, so the file needs a
    // pause part way.
    TestVisit visit({.rows = 25});
    std::filesystem::copy_file(GUESS_DOOR_INSTRUCTIONS,
                               visit.dataDirectory() + "/" + kInstructionsFileName);
    visit.typeWhenShown("Your choice? ", "i")
        .typeWhenShown("More (Y/n)? ", key)
        .typeWhenShown("Your choice? ", "q");
    TestVisitEnd end = visit.run(kGuessDoor, guessVisit(thinkingOf(42)));

    EXPECT_TRUE(end.allKeysRead);
    EXPECT_TRUE(end.errorLog.empty());
    const std::string shown = visit.shown();
    EXPECT_TRUE(has(shown, "How to play")) << shown;
    // The file's last line is reached only when the caller answers y.
    EXPECT_EQ(has(shown, "Good luck, and have fun!"), std::string(key) == "y") << shown;
  }
}

TEST_F(GuessDoor, TheInstructionsMayBeElsewhereAndAreMissedAloud) {
  const struct {
    const char* name;
    bool configured;
    bool written;
  } cases[] = {
      {"named by the configuration", true, true},
      {"named but missing", true, false},
      {"in the data directory but missing", false, false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    TestVisit visit;
    const std::string elsewhere = visit.dataDirectory() + "/rules/house-rules.txt";
    // The configured path becomes the first configuration line, which showInstructions prefers
    // over the default file.
    if (test.configured)
      visit.setConfigurationLines({elsewhere});
    if (test.written) {
      std::filesystem::create_directory(visit.dataDirectory() + "/rules");
      // The braces are colour markers that showFile takes out, so finding "The house rules." also
      // shows the file went through marker handling.
      writeWhole(elsewhere, "The {house{ rules.\n");
    }
    visit.typeWhenShown("Your choice? ", "i").typeWhenShown("Your choice? ", "q");
    TestVisitEnd end = visit.run(kGuessDoor, guessVisit(thinkingOf(42)));

    EXPECT_TRUE(end.allKeysRead);
    EXPECT_EQ(has(visit.shown(), "The house rules."), test.written) << visit.shown();
    EXPECT_EQ(has(visit.shown(), "Sorry, the instructions cannot be read just now."),
              !test.written);
    // Exactly one log line, and only when the file is missing. It names the path that was tried:
    // the configured one, or the default file name.
    ASSERT_EQ(end.errorLog.size(), test.written ? 0U : 1U);
    if (!test.written) {
      EXPECT_TRUE(has(end.errorLog[0], test.configured ? elsewhere : kInstructionsFileName))
          << end.errorLog[0];
    }
  }
}

// Lines the door did not write are skipped, whatever they hold; the good ones are shown
// and kept when the table is written again.
TEST_F(GuessDoor, ADamagedScoreFileLineIsSkipped) {
  TestVisit visit({.name = "Ann Smith"});
  // According to the expectations below, only Bob Jones 85, Carol King 55 and "No line end" 20
  // survive. Every other line is dropped, including Ann's tabbed 45 and the second, lower Bob
  // Jones line. The last line has no line end and is still read.
  writeWhole(visit.dataDirectory() + "/GUESS.SCR",
             "85\tBob Jones\n"
             "garbage\n"
             "999\tToo Many\n"
             "101\tJust Over\n"
             "0\tZero\n"
             "-5\tNegative\n"
             "7x\tLetters\n"
             "\tNo Score\n"
             "50\n"
             "60\t\n"
             "65\t  Padded\n"
             "45\tAnn\tTabbed\n"
             "35\tCarriage\r\n"
             "\x01\x02\xff\x1b[2J\n"
             "30\tBob Jones\n"
             "55\tCarol King\n"
             "20\tNo line end");
  findFortyTwoAtTheThirdGuess(visit);
  visit.typeWhenShown("Your choice? ", "s").typeWhenShown("Your choice? ", "q");
  TestVisitEnd end = visit.run(kGuessDoor, guessVisit(thinkingOf(42)));

  EXPECT_EQ(end.how, How::kFinished);
  EXPECT_TRUE(end.allKeysRead);
  EXPECT_TRUE(
      std::regex_search(visit.shown(), std::regex("The best guessers\n 1\\. Bob Jones +85\n"
                                                  " 2\\. Ann Smith +70\n 3\\. Carol King +55\n"
                                                  " 4\\. No line end +20\n\n")))
      << visit.shown();
  // Ann's 70 is a new best, so the table is rewritten, keeping only the lines that survived and
  // ending the last one with a line end.
  EXPECT_EQ(readWhole(visit.dataDirectory() + "/GUESS.SCR"),
            "85\tBob Jones\n70\tAnn Smith\n55\tCarol King\n20\tNo line end\n");
}

// Another node holds the lock: the door waits up to ten seconds on its clock, then the
// caller is told and the sysop's log says why. A score that cannot be written is the same.
enum class TableFile { kNone, kDirectory, kLink };

TEST_F(GuessDoor, AScoreThatCannotBeSavedIsToldAndLogged) {
  const struct {
    const char* name;
    LockWait::Clock::duration lockHeld;  // zero: not held
    TableFile table;
    bool saved;
    const char* logged;
  } cases[] = {
      {"let go after three seconds", 3s, TableFile::kNone, true, ""},
      {"held on", 1h, TableFile::kNone, false, "GUESS.LCK stayed locked for 10 seconds"},
      {"a table that is a directory", 0s, TableFile::kDirectory, false,
       "GUESS.SCR is not a plain file"},
      {"a table that is a link", 0s, TableFile::kLink, false, "cannot open"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // Assigning a fresh PausedClock keeps the fixture member in place. The lambdas made in
    // thinkingOf, which capture `this`, see the reset time and the reset `waited`, and any hook
    // left from the previous case is cleared.
    clock = PausedClock{};
    TestVisit visit({.name = "Ann Smith"});
    const std::string lockPath = visit.dataDirectory() + "/GUESS.LCK";
    int held = -1;
    if (test.lockHeld > 0s) {
      // A real flock on GUESS.LCK through the test's own descriptor, so the door's non-blocking
      // attempts fail until this descriptor is closed.
      held = ::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0660);
      ASSERT_GE(held, 0);
      ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    }
    // Closing the descriptor drops the flock once the door has waited as long as the case holds
    // it. One hour is never reached within the ten-second limit.
    clock.afterEachPause = [&] {
      if (held >= 0 && clock.waited >= test.lockHeld) {
        ::close(held);
        held = -1;
      }
    };
    const std::string linkedTable = visit.dataDirectory() + "/linked.txt";
    if (test.table == TableFile::kDirectory) {
      // A directory at GUESS.SCR fails readScores' plain-file check, so nothing is written over
      // it.
      std::filesystem::create_directory(visit.dataDirectory() + "/GUESS.SCR");
    } else if (test.table == TableFile::kLink) {
      writeWhole(linkedTable, "55\tCarol King\n");
      // readScores opens with O_NOFOLLOW, so a link at GUESS.SCR fails to open ("cannot open").
      // The link and its target are both left untouched.
      std::filesystem::create_symlink(linkedTable, visit.dataDirectory() + "/GUESS.SCR");
    }
    findFortyTwoAtTheThirdGuess(visit);
    visit.typeWhenShown("Your choice? ", "q");
    TestVisitEnd end = visit.run(kGuessDoor, guessVisit(thinkingOf(42)));
    // Only the one-hour case still holds the lock here.
    if (held >= 0)
      ::close(held);

    EXPECT_TRUE(end.allKeysRead);
    EXPECT_EQ(has(visit.shown(), "Your best yet: 70 points are in the table."), test.saved);
    EXPECT_EQ(has(visit.shown(),
                  "Sorry, your score could not be saved. The sysop can see why in the log."),
              !test.saved);
    if (test.saved) {
      EXPECT_EQ(readWhole(visit.dataDirectory() + "/GUESS.SCR"), "70\tAnn Smith\n");
      EXPECT_TRUE(end.errorLog.empty());
      // Retries come every 50 ms, so the door takes the lock within one pause of its release. For
      // the 3s case, waited is exactly 3s.
      EXPECT_GE(clock.waited, test.lockHeld);
      EXPECT_LT(clock.waited, test.lockHeld + 1s);
    } else {
      ASSERT_EQ(end.errorLog.size(), 1U);
      EXPECT_TRUE(has(end.errorLog[0], "score of 70 for Ann Smith was not saved"))
          << end.errorLog[0];
      EXPECT_TRUE(has(end.errorLog[0], test.logged)) << end.errorLog[0];
      // The door never waits past its limit, whatever the cause.
      EXPECT_LE(clock.waited, 10s);
      if (test.table == TableFile::kLink) {  // left as it was
        EXPECT_TRUE(std::filesystem::is_symlink(visit.dataDirectory() + "/GUESS.SCR"));
        EXPECT_EQ(readWhole(linkedTable), "55\tCarol King\n");
      }
    }
    // The last pause is cut to the deadline by takeLock's min, so a lock that is never released
    // gives exactly ten seconds.
    if (test.lockHeld > 1min) {
      EXPECT_EQ(clock.waited, 10s);
    }
  }
}

// The table's file format holds against any name the drop file gives: a tab or a line
// end in a name cannot make a second entry, and the name read back is the one kept.
TEST(ScoreTable, ANameCannotBreakTheFilesFormat) {
  const struct {
    const char* given;
    const char* kept;
  } cases[] = {
      {"Ann Smith", "Ann Smith"},
      {"Evil\tName\n99\tFake", "Evil Name 99 Fake"},
      {"\x1b[2J Clear", "[2J Clear"},
      {"  \t\r\n ", "Anonymous"},
      {"A very long name that goes on and on and on past forty",
       "A very long name that goes on and on and"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.given);
    ScoreTable table;
    recordScore(table, test.given, 70);
    // A round trip through the file's text. Exactly one entry read back shows the name added no
    // line of its own.
    const ScoreTable read = parseScoreTable(scoreTableText(table));
    ASSERT_EQ(read.size(), 1U);
    // The stored name equals safeScoreName's result, the same text play writes to the log.
    EXPECT_EQ(read[0].name, safeScoreName(test.given));
    EXPECT_EQ(read[0].name, std::string(test.kept));
    EXPECT_EQ(read[0].score, 70);
  }
}

}  // namespace
