// The high-score table: its text format, the update by one game, damaged files, the two
// bulletins to the byte, and twenty nodes updating one file at once.
#include "game/high_scores.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/high_score_file.h"
#include "platform/files.h"
#include "terminal/local_screen.h"
#include "tests/support/rig.h"

namespace quorvan {
namespace {

// Builds table text from name and score pairs, each line ending in CR LF, with no end record
// added; e.g. {{"A", "900"}} gives "A\r\n900\r\n", and callers append kEnd where a case needs it.
std::string table(const std::vector<std::pair<std::string, std::string>>& records) {
  std::string out;
  for (const auto& [name, score] : records)
    out += name + "\r\n" + score + "\r\n";
  return out;
}

// Builds count records named P1, P2, … with scores falling by 100 from top, and no end record;
// fullTable(20, 5000) runs from P1 at 5000 down to P20 at 3100, so every one of twenty places is
// taken.
std::string fullTable(int count, int top) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    out += "P" + std::to_string(i + 1) + "\r\n" + std::to_string(top - i * 100) + "\r\n";
  }
  return out;
}

// One rebuildTable case: the file text before, the score the game brings, and the exact text
// expected after.
struct RebuildCase {
  const char* what;
  std::string before;
  long long score;
  std::string after;
};

// A tie puts the new record ahead of the old one, since it goes before the first score equal or
// lower. At twenty records a score below P20's 3100 is not entered, a twenty-first record read in
// is dropped, and a better score makes 21 records with no end record. Reading stops at the end
// record, so GHOST is lost.
TEST(HighScoreTable, RebuildInsertsBeforeTheFirstEqualOrLowerScore) {
  const std::string kEnd = "NOBODY YET\r\n0\r\n";
  const RebuildCase kCases[] = {
      {"first game ever", "", 700, table({{"JOHN DOE", "700"}}) + kEnd},
      {"a tie goes to the newer game",
       table({{"A", "900"}, {"B", "800"}, {"C", "700"}, {"D", "600"}, {"E", "500"}}) + kEnd, 500,
       table({{"A", "900"},
              {"B", "800"},
              {"C", "700"},
              {"D", "600"},
              {"JOHN DOE", "500"},
              {"E", "500"}}) +
           kEnd},
      {"a score of 0 goes in front of the end record", table({{"A", "900"}}) + kEnd, 0,
       table({{"A", "900"}, {"JOHN DOE", "0"}}) + kEnd},
      {"a file without its end record gets one", table({{"A", "900"}}), 100,
       table({{"A", "900"}, {"JOHN DOE", "100"}}) + kEnd},
      {"lower than 20 records: not entered", fullTable(20, 5000), 10, fullTable(20, 5000)},
      {"a 21st record is dropped by the next update", fullTable(21, 5000), 10, fullTable(20, 5000)},
      {"20 records and a better score: 21 records, no end record", fullTable(20, 5000), 9999,
       table({{"JOHN DOE", "9999"}}) + fullTable(20, 5000)},
      {"records after the end record are not read",
       table({{"A", "900"}, {"NOBODY YET", "0"}, {"GHOST", "50"}}), 100,
       table({{"A", "900"}, {"JOHN DOE", "100"}}) + kEnd},
      {"lines ending in LF alone and trailing blanks", "A  \n900  \nNOBODY YET\n0\n", 1000,
       table({{"JOHN DOE", "1000"}, {"A", "900"}}) + kEnd},
  };
  // SCOPED_TRACE names the case in any failure, since all cases share one EXPECT.
  for (const RebuildCase& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rebuildTable(c.before, "JOHN DOE", c.score), c.after);
  }
}

// Reading stops at the first bad record and keeps only what came before it: in the "lots" case C
// 300 is valid but still dropped. A sign, twenty digits or an empty line makes no score either.
// The eight-byte constructor keeps the leading NUL in the binary case, where the score line
// holding only 0x01 is no number, so no record survives.
TEST(HighScoreTable, DamagedFilesKeepTheRecordsBeforeTheDamage) {
  const std::string kEnd = "NOBODY YET\r\n0\r\n";
  const RebuildCase kCases[] = {
      {"a name without its score line", "A\r\n900\r\nB\r\n", 100,
       table({{"A", "900"}, {"JOHN DOE", "100"}}) + kEnd},
      {"a score that is no number", "A\r\n900\r\nB\r\nlots\r\nC\r\n300\r\n" + kEnd, 100,
       table({{"A", "900"}, {"JOHN DOE", "100"}}) + kEnd},
      {"a score with a sign", "A\r\n900\r\nB\r\n-5\r\n", 1000,
       table({{"JOHN DOE", "1000"}, {"A", "900"}}) + kEnd},
      {"a score too long to be one", "A\r\n900\r\nB\r\n12345678901234567890\r\n", 100,
       table({{"A", "900"}, {"JOHN DOE", "100"}}) + kEnd},
      {"an empty score line", "A\r\n900\r\n\r\n\r\n", 100,
       table({{"A", "900"}, {"JOHN DOE", "100"}}) + kEnd},
      {"an overlong name is cut", std::string(5000, 'X') + "\r\n900\r\n", 100,
       table({{std::string(kMaxNameLength, 'X'), "900"}, {"JOHN DOE", "100"}}) + kEnd},
      {"control characters leave names", "EVIL\x1b[2J\x07\r\n900\r\n", 100,
       table({{"EVIL[2J", "900"}, {"JOHN DOE", "100"}}) + kEnd},
      {"binary garbage", std::string("\x00\xff\x1b\r\n\x01\r\n", 8), 100,
       table({{"JOHN DOE", "100"}}) + kEnd},
  };
  for (const RebuildCase& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rebuildTable(c.before, "JOHN DOE", c.score), c.after);
  }
}

// The name a game brings is cleaned as read names are: ESC goes, CR and LF are dropped so LORY and
// 999 join, and the trailing blanks are trimmed.
TEST(HighScoreTable, TheNewNameIsStoredWithoutControlCharacters) {
  EXPECT_EQ(rebuildTable("", "MAL\x1b[31mLORY\r\n999  ", 5),
            table({{"MAL[31mLORY999", "5"}, {"NOBODY YET", "0"}}));
  // cleanName cuts any longer name to exactly kMaxNameLength.
  EXPECT_EQ(cleanName(std::string(100, 'N')).size(), kMaxNameLength);
}

// Names keep only what every terminal shows: the code page's letters at 0x80-0x9F, which a
// terminal taking 8-bit controls obeys (0x9B is ESC [), become their ASCII look-alikes.
TEST(HighScoreTable, CleanNamesKeepOnlyWhatEveryTerminalShows) {
  // The 32 bytes 0x80 to 0x9F in order, so the expected string maps them position by position.
  std::string everyC1Byte;
  for (int byte = 0x80; byte <= 0x9F; ++byte)
    everyC1Byte += static_cast<char>(byte);
  struct Case {
    const char* what;
    std::string name;
    std::string clean;
  };
  // In the length-bound case the ten ESC bytes are removed before the bound applies, so the cut
  // falls among the 'c's the forty 0x9B bytes become.
  const Case kCases[] = {
      {"every byte 0x80-0x9F, in order", everyC1Byte, "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"},
      {"an 8-bit CSI clear-screen",
       "EVIL\x9b"
       "2J",
       "EVILc2J"},
      {"an 8-bit CSI colour and home",
       "\x9b"
       "31m\x9bHX",
       "c31mcHX"},
      {"ESC [ clear-screen", "EVIL\x1b[2J", "EVIL[2J"},
      {"C0 controls and DEL",
       "A\x01\x07\x08\t\n\rB\x7f"
       "C",
       "ABC"},
      {"0xFF is a blank, trimmed at the end",
       "JOHN\xff"
       "DOE\xff\xff",
       "JOHN DOE"},
      {"real accented names", "Fran\x87ois M\x81ller", "Francois Muller"},
      {"upper case stays upper case", "JOS\x90 \x99ZT\x9aRK \x8eSA", "JOSE OZTURK ASA"},
      {"letters and signs above 0x9F stay",
       "Pe\xa4"
       "a \xa0\xe1",
       "Pe\xa4"
       "a \xa0\xe1"},
      {"the length bound counts what is kept", std::string(10, '\x1b') + std::string(40, '\x9b'),
       std::string(kMaxNameLength, 'c')},
  };
  // Each case is checked with its name traced, as in the table tests.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(cleanName(c.name), c.clean);
  }
  // No byte, wherever it stands, leaves a control, 0x80-0x9F or 0xFF in a name.
  for (int byte = 0; byte < 256; ++byte) {
    // Every byte value is tried between two plain letters, so a byte cannot hide at a name's start
    // or end.
    const std::string clean = cleanName("A" + std::string(1, static_cast<char>(byte)) + "Z");
    for (char c : clean) {
      // Each byte kept must be printable: at or above 0x20, not DEL, outside 0x80 to 0x9F and not
      // 0xFF.
      const auto kept = static_cast<unsigned char>(c);
      EXPECT_TRUE(kept >= 0x20 && kept != 0x7F && (kept < 0x80 || kept > 0x9F) && kept != 0xFF)
          << "byte " << byte << " left " << static_cast<int>(kept);
    }
  }
}

// The door upper-cases a caller's name for the table, but only its ASCII letters: a code
// page letter spelled with a plain look-alike takes the name's case, so "M\x84RTA" is
// stored as MARTA, not MaRTA. In a name with a lower-case letter, and in one with no
// ASCII letter at all, each look-alike keeps its letter's own case. The code page's
// letters from 0xA0 are no look-alikes and stay as they are.
TEST(HighScoreTable, LookAlikesOfCodePageLettersFollowTheNamesCase) {
  // byte is the code page letter; inUpperCasedName is what it becomes in an all-upper name;
  // ownCase is what it becomes otherwise.
  struct Letter {
    unsigned char byte;
    char inUpperCasedName;
    char ownCase;
  };
  // From 0xA0 on both columns hold the byte itself, as those letters pass unchanged.
  const Letter kLetters[] = {
      {0x80, 'C', 'C'},       {0x81, 'U', 'u'},       {0x82, 'E', 'e'},
      {0x83, 'A', 'a'},       {0x84, 'A', 'a'},       {0x85, 'A', 'a'},
      {0x86, 'A', 'a'},       {0x87, 'C', 'c'},       {0x88, 'E', 'e'},
      {0x89, 'E', 'e'},       {0x8A, 'E', 'e'},       {0x8B, 'I', 'i'},
      {0x8C, 'I', 'i'},       {0x8D, 'I', 'i'},       {0x8E, 'A', 'A'},
      {0x8F, 'A', 'A'},       {0x90, 'E', 'E'},       {0x91, 'A', 'a'},
      {0x92, 'A', 'A'},       {0x93, 'O', 'o'},       {0x94, 'O', 'o'},
      {0x95, 'O', 'o'},       {0x96, 'U', 'u'},       {0x97, 'U', 'u'},
      {0x98, 'Y', 'y'},       {0x99, 'O', 'O'},       {0x9A, 'U', 'U'},
      {0x9F, 'F', 'f'},       {0xA0, '\xA0', '\xA0'}, {0xA1, '\xA1', '\xA1'},
      {0xA2, '\xA2', '\xA2'}, {0xA3, '\xA3', '\xA3'}, {0xA4, '\xA4', '\xA4'},
      {0xA5, '\xA5', '\xA5'},
  };
  // Five contexts per byte: "M?RTA 2" and "?VE" hold only upper-case ASCII letters, so the
  // look-alike is upper-cased; "M?rta" and "JOHN ?doe" hold a lower-case letter and "?42" no ASCII
  // letter, so each keeps its own case.
  for (const Letter& letter : kLetters) {
    SCOPED_TRACE(static_cast<int>(letter.byte));
    // The byte is put into a one-character string so that it joins the test names as text.
    const std::string byte(1, static_cast<char>(letter.byte));
    EXPECT_EQ(cleanName("M" + byte + "RTA 2"),
              "M" + std::string(1, letter.inUpperCasedName) + "RTA 2");
    EXPECT_EQ(cleanName(byte + "VE"), std::string(1, letter.inUpperCasedName) + "VE");
    EXPECT_EQ(cleanName("M" + byte + "rta"), "M" + std::string(1, letter.ownCase) + "rta");
    EXPECT_EQ(cleanName("JOHN " + byte + "doe"), "JOHN " + std::string(1, letter.ownCase) + "doe");
    EXPECT_EQ(cleanName(byte + "42"), std::string(1, letter.ownCase) + "42");
  }
  // The signs among the look-alikes are no letters: an upper-cased name keeps them as
  // they are.
  EXPECT_EQ(cleanName("\x9b\x9c\x9d\x9e"
                      "CASH"),
            "cLYPCASH");
  // The table stores what a game brings, and reads back what it stored, the same way.
  const std::string stored = rebuildTable("", "J\x81RGEN M\x84RTA", 100);
  // Both names are all upper case, so J\x81RGEN becomes JURGEN and M\x84RTA becomes MARTA.
  EXPECT_EQ(stored, table({{"JURGEN MARTA", "100"}, {"NOBODY YET", "0"}}));
  // Reading the stored table back yields the same name, so cleaning what was stored changes
  // nothing.
  EXPECT_EQ(readTable(stored).records.front().name, "JURGEN MARTA");
}

// bulletinPlaces gives kPlaces entries: the table's records, then the end record once, then
// kFillerRecord in every remaining place.
TEST(HighScoreTable, PlacesAreFilledWithTheFiller) {
  auto places = bulletinPlaces(table({{"JOHN DOE", "700"}, {"NOBODY YET", "0"}}));
  EXPECT_EQ(places[0], (HighScoreRecord{"JOHN DOE", "700"}));
  EXPECT_EQ(places[1], kEndRecord);
  for (std::size_t i = 2; i < kPlaces; ++i)
    EXPECT_EQ(places[i], kFillerRecord);
  // A 21-record table still gives P20, the twentieth record, at index 19.
  auto full = bulletinPlaces(fullTable(21, 5000));
  EXPECT_EQ(full[19].name, "P20");
}

// ---- Bulletins -------------------------------------------------------------------

std::string pad(const std::string& text, std::size_t width) {
  // Appends blanks until text fills width columns; pad("JOHN DOE", 25) adds 17.
  return text + std::string(width - text.size(), ' ');
}

// n copies of the byte 0xB0, which draws the border in both layouts.
const std::string S(int n) {
  return std::string(static_cast<std::size_t>(n), '\xB0');
}

// Places for a first game: JOHN DOE 700, the end record, then filler.
std::array<HighScoreRecord, kPlaces> firstGamePlaces() {
  return bulletinPlaces(table({{"JOHN DOE", "700"}, {"NOBODY YET", "0"}}));
}

// Places 1 to 10 stand in the left column and 11 to 20 in the right, fillers showing as 0000
// VASKORIN; blank runs are ESC [ n C cursor moves rather than spaces.
TEST(Bulletins, AnsiBulletinToTheByte) {
  const std::string E = "\x1b";
  std::vector<std::string> lines = {
      E + "[40m" + E + "[2J" + E + "[0;33m" + S(79),
      S(6) + E + "[67C" + S(6),
      S(6) + E + "[15C" + E + "[1mQUORVAN - TOP SCORING MAURADERS" + E + "[21C" + E + "[0;33m" +
          S(6),
      S(2) + E + "[75C" + S(2),
      S(2) + "  " + E + "[1;37m[1]    700 " + pad("JOHN DOE", 25) + " [11]   0000 " +
          pad("VASKORIN", 24) + E + "[0;33m" + S(2),
      S(2) + "  " + E + "[1;37m[2]      0 " + pad("NOBODY YET", 25) + " [12]   0000 " +
          pad("VASKORIN", 24) + E + "[0;33m" + S(2),
  };
  // Rows for places 3 to 9 share one shape; place 10 follows on its own.
  for (int i = 3; i <= 9; ++i) {
    lines.push_back(S(2) + "  " + E + "[1;37m[" + std::to_string(i) + "]   0000 " +
                    pad("VASKORIN", 25) + " [" + std::to_string(i + 10) + "]   0000 " +
                    pad("VASKORIN", 24) + E + "[0;33m" + S(2));
  }
  // "[10]" is one character wider, so this row starts with one blank instead of two to keep the
  // columns.
  lines.push_back(S(2) + " " + E + "[1;37m[10]   0000 " + pad("VASKORIN", 25) + " [20]   0000 " +
                  pad("VASKORIN", 24) + E + "[0;33m" + S(2));
  // The last border row ends by resetting attributes with ESC [ 0 m.
  lines.push_back(S(79) + E + "[0m");
  std::string expected;
  for (const auto& line : lines)
    expected += line + "\r\n";
  EXPECT_EQ(ansiBulletin(firstGamePlaces()), expected);
}

// The same screen without colours: blanks replace the cursor moves, though it still clears with
// ESC [ 2 J and ends with ESC [ 0 m.
TEST(Bulletins, PlainBulletinToTheByte) {
  std::vector<std::string> lines = {
      "\x1b[2J" + S(79),
      S(6) + std::string(67, ' ') + S(6),
      S(6) + std::string(15, ' ') + "QUORVAN - TOP SCORING MAURADERS" + std::string(21, ' ') + S(6),
      S(2) + std::string(75, ' ') + S(2),
      S(2) + "  [1]    700 " + pad("JOHN DOE", 25) + " [11]   0000 " + pad("VASKORIN", 24) + S(2),
      S(2) + "  [2]      0 " + pad("NOBODY YET", 25) + " [12]   0000 " + pad("VASKORIN", 24) + S(2),
  };
  for (int i = 3; i <= 9; ++i) {
    lines.push_back(S(2) + "  [" + std::to_string(i) + "]   0000 " + pad("VASKORIN", 25) + " [" +
                    std::to_string(i + 10) + "]   0000 " + pad("VASKORIN", 24) + S(2));
  }
  // Here place 10 keeps both leading blanks and drops the blank after "[10]" instead, which is why
  // row 14 differs between layouts.
  lines.push_back(S(2) + "  [10]  0000 " + pad("VASKORIN", 25) + " [20]   0000 " +
                  pad("VASKORIN", 24) + S(2));
  lines.push_back(S(79) + "\x1b[0m");
  std::string expected;
  for (const auto& line : lines)
    expected += line + "\r\n";
  EXPECT_EQ(plainBulletin(firstGamePlaces()), expected);
}

// Both bulletins draw the same 15 rows of 79 columns, whatever the names and scores.
TEST(Bulletins, BothLayoutsShowTheSameScreenForEveryTable) {
  // A first game, a full 21-record table, a name at the length bound with a seven-digit score, and
  // an empty name.
  const std::string kTables[] = {
      table({{"JOHN DOE", "700"}, {"NOBODY YET", "0"}}),
      fullTable(21, 9000),
      table({{std::string(kMaxNameLength, 'W'), "1234567"}, {"SHORT", "5"}}),
      table({{"", "10"}}),
  };
  for (const auto& contents : kTables) {
    auto places = bulletinPlaces(contents);
    // Both bulletins are drawn on screens with the same text area, so their rows compare cell for
    // cell.
    LocalScreen ansi, plain;
    ansi.setTextArea(1, 25);
    plain.setTextArea(1, 25);
    ansi.write(ansiBulletin(places));
    plain.write(plainBulletin(places));
    for (int row = 1; row <= 15; ++row) {
      SCOPED_TRACE(row);
      // Row 14 differs by the layout itself: the ANSI line puts "[10] " one column to
      // the left, the plain one "[10]" without its blank; from column 14 on they agree.
      if (row == 14) {
        EXPECT_EQ(ansi.rowText(row).substr(13), plain.rowText(row).substr(13));
      } else {
        EXPECT_EQ(ansi.rowText(row), plain.rowText(row));
      }
      // Column 79 holds the last border byte and column 80 stays blank.
      EXPECT_EQ(plain.rowText(row).substr(78, 2), "\xB0 ");  // 79 columns, no more
    }
    EXPECT_EQ(ansi.rowText(3).substr(21, 7), "QUORVAN");
    // The low nibble of attr is the foreground colour: 15 is bright white, 6 brown.
    EXPECT_EQ(ansi.cell(5, 6).attr & 0x0F, 15);  // places in bright white
    EXPECT_EQ(ansi.cell(1, 1).attr & 0x0F, 6);   // the border in brown
  }
}

// ---- The file on disk ------------------------------------------------------------------

TEST(HighScoreFile, FirstUpdateCreatesTheFileAndBothBulletins) {
  // A first update into an empty directory writes the table with its end record and both
  // bulletins.
  testing::TempDir dir;
  HighScoreUpdate update{.directory = dir.path(),
                         .name = "JOHN DOE",
                         .score = 700,
                         .ansiBulletinPath = dir.file("TOPANSI.BBS"),
                         .plainBulletinPath = dir.file("TOPPLAIN.BBS")};
  ASSERT_TRUE(updateHighScores(update).ok());
  EXPECT_EQ(dir.read("VESKAR.PLR"), "JOHN DOE\r\n700\r\nNOBODY YET\r\n0\r\n");
  EXPECT_EQ(dir.read("TOPANSI.BBS"), ansiBulletin(firstGamePlaces()));
  EXPECT_EQ(dir.read("TOPPLAIN.BBS"), plainBulletin(firstGamePlaces()));
  // No VESKAR.BAK is left behind after a successful update.
  EXPECT_FALSE(dir.exists("VESKAR.BAK"));
}

TEST(HighScoreFile, EmptyBulletinPathsWriteNoBulletin) {
  testing::TempDir dir;
  ASSERT_TRUE(updateHighScores({.directory = dir.path(),
                                .name = "A",
                                .score = 5,
                                .ansiBulletinPath = "",
                                .plainBulletinPath = ""})
                  .ok());
  std::size_t files = 0;
  for (auto it = std::filesystem::directory_iterator(dir.path());
       it != std::filesystem::directory_iterator(); ++it) {
    ++files;
  }
  // Only VESKAR.PLR and its lock file exist: an empty path writes no bulletin.
  EXPECT_EQ(files, 2u);  // VESKAR.PLR and its lock file
}

TEST(HighScoreFile, AFailedBulletinIsReportedAndTheTableStays) {
  testing::TempDir dir;
  HighScoreUpdate update{.directory = dir.path(),
                         .name = "A",
                         .score = 5,
                         .ansiBulletinPath = dir.file("missing/dir/BULL.ANS"),
                         .plainBulletinPath = ""};
  // The table is written before the bulletins, so a failed bulletin leaves the new table in place
  // while failedStep names kAnsiBulletin.
  UpdateResult result = updateHighScores(update);
  EXPECT_EQ(result.failedStep, UpdateStep::kAnsiBulletin);
  EXPECT_EQ(dir.read("VESKAR.PLR"), "A\r\n5\r\nNOBODY YET\r\n0\r\n");
}

TEST(HighScoreFile, AnUnreadableTableIsNotOverwritten) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir.file("VESKAR.PLR"));  // not a file: cannot be read
  UpdateResult result = updateHighScores({.directory = dir.path(),
                                          .name = "A",
                                          .score = 5,
                                          .ansiBulletinPath = "",
                                          .plainBulletinPath = ""});
  // Unreadable input makes the update fail before any write: the directory stays and no backup is
  // made.
  EXPECT_FALSE(result.ok());
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("VESKAR.PLR")));
  EXPECT_FALSE(dir.exists("VESKAR.BAK"));
}

// Twenty nodes finishing at once: every update runs whole under the lock, so none is
// lost and the table keeps every record it held.
TEST(HighScoreFile, TwentyConcurrentWritersLoseNothing) {
  testing::TempDir dir;
  // The three old scores sit above every writer's score, which runs from 1000 to 1190, so the old
  // records must survive every update.
  const std::string before = table(
      {{"OLD ONE", "90000"}, {"OLD TWO", "80000"}, {"OLD THREE", "70000"}, {"NOBODY YET", "0"}});
  dir.write("VESKAR.PLR", before);
  constexpr int kWriters = 20;
  std::vector<pid_t> children;
  for (int i = 0; i < kWriters; ++i) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // SIGALRM kills a child still running after 30 seconds, which fails its exit check below.
      alarm(30);  // a stuck child ends itself
      HighScoreUpdate update{.directory = dir.path(),
                             .name = "WRITER " + std::to_string(i),
                             .score = 1000 + i * 10,
                             .ansiBulletinPath = dir.file("BULL.ANS"),
                             .plainBulletinPath = dir.file("BULL.TXT")};
      // _exit ends the child at once, without running the parent's exit handlers or test teardown
      // a second time.
      _exit(updateHighScores(update).ok() ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Each child must have exited normally with 0, meaning its update reported ok.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string after = dir.read("VESKAR.PLR");
  EXPECT_FALSE(dir.exists("VESKAR.BAK"));
  // Well formed: pairs of a name and digits, in descending order.
  std::vector<std::string> lines = splitLines(after);
  // An odd line count would mean a name left without its score.
  ASSERT_EQ(lines.size() % 2, 0u);
  std::vector<long long> scores;
  std::set<std::string> names;
  for (std::size_t i = 0; i < lines.size(); i += 2) {
    names.insert(lines[i]);
    scores.push_back(std::stoll(lines[i + 1]));
  }
  // Sorted ascending from the back means descending from the front.
  EXPECT_TRUE(std::is_sorted(scores.rbegin(), scores.rend()));
  for (const char* old : {"OLD ONE", "OLD TWO", "OLD THREE"})
    EXPECT_TRUE(names.count(old));
  // The table holds 20 or 21 records (the 21st only until the next update). The writers
  // present are the best ones without a gap: a lost update would leave one.
  EXPECT_TRUE(scores.size() == 20u || scores.size() == 21u) << scores.size();
  bool gap = false;
  for (int i = kWriters - 1; i >= 0; --i) {
    bool here = names.count("WRITER " + std::to_string(i)) > 0;
    // With three old records above them at least 17 writers fit, so writers 3 to 19 (kWriters - 17
    // = 3) must all be present.
    if (i >= kWriters - 17) {
      EXPECT_TRUE(here) << i;
    }
    // Walking from the best writer down, once one is missing no lower one may appear.
    EXPECT_FALSE(here && gap) << i;
    gap = gap || !here;
  }
  // The bulletins show the final table: they were written under the same lock.
  EXPECT_EQ(dir.read("BULL.ANS"), ansiBulletin(bulletinPlaces(after)));
  EXPECT_EQ(dir.read("BULL.TXT"), plainBulletin(bulletinPlaces(after)));
}

}  // namespace
}  // namespace quorvan
