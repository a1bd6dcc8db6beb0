// The local screen's ANSI interpreter: golden rows for each input, attributes checked
// separately, and every input also fed in two pieces at every split point and one byte
// at a time, which must leave exactly the same screen.
#include "terminal/local_screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "terminal/ansi_parser.h"

namespace quorvan {
namespace {

// A row's text without its trailing blanks.
std::string trimmedRow(const LocalScreen& screen, int row) {
  // rowText gives the whole row, blanks included, so without trimming every expected row would
  // need all 80 columns spelled out.
  std::string text = screen.rowText(row);
  // For an all-blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so erase(0)
  // leaves an empty string. For "ab" followed by blanks it returns 1, and erase(2) keeps "ab".
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Fills all 25 rows by 80 columns with 'x' in 0x07, the attribute ESC[0m gives, so any cleared
// cell shows as a gap in the trimmed row text.
void fillAll(LocalScreen& screen) {
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c)
      screen.putCell(r, c, 'x', 0x07);
  }
}

// Labels each row at its start, "row1" to "row25", so a case can tell which rows scrolled and
// which stayed. After one scroll of rows 1-23, row 1 reads "row2".
void numberRows(LocalScreen& screen) {
  for (int r = 1; r <= 25; ++r) {
    std::string label = "row" + std::to_string(r);
    for (std::size_t i = 0; i < label.size(); ++i) {
      screen.putCell(r, static_cast<int>(i) + 1, static_cast<std::uint8_t>(label[i]), 0x07);
    }
  }
}

// An attribute byte expected at a 1-based row and column.
struct Attr {
  int row;
  int column;
  std::uint8_t attr;
};

// One golden case. setup, when present, prepares the screen before input is written. Only the
// listed rows are checked, so rows left out may hold anything.
struct ScreenCase {
  const char* name;
  void (*setup)(LocalScreen&);  // may be null
  std::string input;
  std::vector<std::pair<int, std::string>> rows;  // expected rows, trailing blanks trimmed
  int cursorRow;
  int cursorColumn;
  std::vector<Attr> attrs;
};

// Exactly one row's width, so writing it ends on column 80 with the wrap still pending rather than
// on the next row.
const std::string k80a(80, 'a');

// In the clamp case, ESC[99;99f lands on 25,80 and Z goes there. ESC[0;200f reads 0 as 1 and
// clamps 200 to 80, so Y ends row 1. The huge row number clamps to 25, so W lands at 25,5 and the
// cursor ends at 25,6. In the row 23 line feed case the new blank row takes the current attribute,
// 0x17 after ESC[44m, while row 24 keeps 0x07.
const std::vector<ScreenCase> kScreenCases = {
    {"plain text", nullptr, "Hello", {{1, "Hello"}, {2, ""}}, 1, 6, {{1, 1, 0x07}}},
    {"position with f", nullptr, "\x1b[5;10fAB", {{5, "         AB"}}, 5, 12, {}},
    {"position with H", nullptr, "\x1b[3;2HZ", {{3, " Z"}}, 3, 3, {}},
    {"missing parameters are 1",
     nullptr,
     "\x1b[5;5f\x1b[HA\x1b[;4HB\x1b[7HC\x1b[0;0fD",
     {{1, "D  B"}, {7, "C"}},
     1,
     2,
     {}},
    {"position clamped to the screen",
     nullptr,
     "\x1b[99;99fZ\x1b[0;200fY\x1b[99999999999;5fW",
     {{25, "    W                                                                          Z"},
      {1, "                                                                               Y"}},
     25,
     6,
     {}},
    {"carriage return", nullptr, "abc\rX", {{1, "Xbc"}}, 1, 2, {}},
    {"line feed keeps the column", nullptr, "ab\nc", {{1, "ab"}, {2, "  c"}}, 2, 4, {}},
    {"backspace moves back without erasing", nullptr, "abc\b\bX", {{1, "aXc"}}, 1, 3, {}},
    {"backspace stops at column 1", nullptr, "\b\bX", {{1, "X"}}, 1, 2, {}},
    {"bell is ignored",
     nullptr,
     "a\x07"
     "b",
     {{1, "ab"}},
     1,
     3,
     {}},
    {"low bytes print as glyphs",
     nullptr,
     "\x01\x18\x19\x1a\x7f",
     {{1, "\x01\x18\x19\x1a\x7f"}},
     1,
     6,
     {}},
    {"high bytes print", nullptr, "\xb0\xb1\xb2\xdb\xc4", {{1, "\xb0\xb1\xb2\xdb\xc4"}}, 1, 6, {}},
    {"private sequence swallowed", nullptr, "a\x1b[?25lb", {{1, "ab"}}, 1, 3, {}},
    {"charset escape swallowed", nullptr, "a\x1b(Bb", {{1, "ab"}}, 1, 3, {}},
    {"two-byte escape swallowed",
     nullptr,
     "a\x1b"
     "cb",
     {{1, "ab"}},
     1,
     3,
     {}},
    {"unknown final byte swallowed", nullptr, "a\x1b[99;3Zb", {{1, "ab"}}, 1, 3, {}},
    {"cursor position request ignored", nullptr, "a\x1b[6nb", {{1, "ab"}}, 1, 3, {}},
    {"query with intermediate swallowed", nullptr, "a\x1b[!pb", {{1, "ab"}}, 1, 3, {}},
    {"escape restarts a sequence", nullptr, "\x1b[3\x1b[2;2fQ", {{2, " Q"}}, 2, 3, {}},
    {"high byte ends an unfinished sequence", nullptr, "\x1b[3\xdbZ", {{1, "\xdbZ"}}, 1, 3, {}},
    {"control inside a sequence is carried out",
     nullptr,
     "ab\x1b[\r1mX",
     {{1, "Xb"}},
     1,
     2,
     {{1, 1, 0x0F}}},
    {"deferred wrap", nullptr, k80a + "y", {{1, k80a}, {2, "y"}}, 2, 2, {}},
    {"column 80 holds the cursor", nullptr, k80a, {{1, k80a}, {2, ""}}, 1, 80, {}},
    {"backspace cancels the pending wrap",
     nullptr,
     k80a + "\bY",
     {{1, std::string(78, 'a') + "Ya"}, {2, ""}},
     1,
     80,
     {}},
    {"last cell of row 23 does not scroll",
     numberRows,
     "\x1b[23;80fZ",
     {{1, "row1"}, {22, "row22"}, {23, "row23" + std::string(74, ' ') + "Z"}},
     23,
     80,
     {}},
    {"next character after it scrolls",
     numberRows,
     "\x1b[23;80fZQ",
     {{1, "row2"},
      {22, "row23" + std::string(74, ' ') + "Z"},
      {23, "Q"},
      {24, "row24"},
      {25, "row25"}},
     23,
     2,
     {}},
    {"full row 23 then CR LF scrolls once",
     numberRows,
     "\x1b[23;1f" + k80a + "\r\n",
     {{1, "row2"}, {21, "row22"}, {22, k80a}, {23, ""}, {24, "row24"}, {25, "row25"}},
     23,
     1,
     {}},
    {"line feed on row 23 scrolls rows 1-23 only",
     numberRows,
     "\x1b[23;1f\x1b[44m\n",
     {{1, "row2"}, {22, "row23"}, {23, ""}, {24, "row24"}, {25, "row25"}},
     23,
     1,
     {{23, 1, 0x17}, {24, 10, 0x07}}},
    {"line feed on row 24 moves to 25 without scrolling",
     numberRows,
     "\x1b[24;1f\n\n",
     {{1, "row1"}, {24, "row24"}, {25, "row25"}},
     25,
     1,
     {}},
    {"clear screen clears all 25 rows in the current attribute and homes",
     fillAll,
     "\x1b[12;12f\x1b[1;44m\x1b[2J",
     {{1, ""}, {12, ""}, {23, ""}, {24, ""}, {25, ""}},
     1,
     1,
     {{1, 1, 0x1F}, {25, 80, 0x1F}}},
    {"clear to end of line",
     fillAll,
     "\x1b[3;5f\x1b[41m\x1b[K",
     {{2, std::string(80, 'x')}, {3, "xxxx"}, {4, std::string(80, 'x')}},
     3,
     5,
     {{3, 4, 0x07}, {3, 5, 0x47}, {3, 80, 0x47}}},
    {"clear to end of line with 0",
     fillAll,
     "\x1b[23;79f\x1b[0K",
     {{23, std::string(78, 'x')}},
     23,
     79,
     {}},
    {"clear to end of line at a pending wrap clears column 80",
     nullptr,
     k80a + "\x1b[K",
     {{1, std::string(79, 'a')}},
     1,
     80,
     {}},
    {"form feed clears the text area and homes",
     fillAll,
     "\x1b[10;10f\x0c",
     {{1, ""}, {23, ""}, {24, std::string(80, 'x')}, {25, std::string(80, 'x')}},
     1,
     1,
     {}},
    {"cursor moves",
     nullptr,
     "\x1b[10;10f\x1b[2AA\x1b[BB\x1b[3CC\x1b[20DD\x1b[99AE",
     {{1, " E"}, {8, "         A"}, {9, "D         B   C"}},
     1,
     3,
     {}},
    {"save and restore the cursor",
     nullptr,
     "\x1b[4;4f\x1b[s\x1b[9;9fA\x1b[uB",
     {{4, "   B"}, {9, "        A"}},
     4,
     5,
     {}},
};

// Compares the saved image and also the cursor, attribute and pending wrap. These leave no mark in
// any cell but change what the next byte does.
void expectSameScreen(const LocalScreen& a, const LocalScreen& b, const std::string& how) {
  EXPECT_TRUE(a.save() == b.save()) << how;
  EXPECT_EQ(a.cursorRow(), b.cursorRow()) << how;
  EXPECT_EQ(a.cursorColumn(), b.cursorColumn()) << how;
  EXPECT_EQ(a.attribute(), b.attribute()) << how;
  EXPECT_EQ(a.wrapPending(), b.wrapPending()) << how;
}

// Each case starts from a fresh screen, and SCOPED_TRACE puts the case name on every failure
// inside the loop.
TEST(LocalScreenAnsi, GoldenRowsCursorAndAttributes) {
  for (const auto& test : kScreenCases) {
    SCOPED_TRACE(test.name);
    LocalScreen screen;
    if (test.setup)
      test.setup(screen);
    screen.write(test.input);
    // Only the listed rows are checked; the attribute list is then checked cell by cell.
    for (const auto& [row, text] : test.rows)
      EXPECT_EQ(trimmedRow(screen, row), text) << row;
    EXPECT_EQ(screen.cursorRow(), test.cursorRow);
    EXPECT_EQ(screen.cursorColumn(), test.cursorColumn);
    for (const auto& a : test.attrs) {
      EXPECT_EQ(screen.cell(a.row, a.column).attr, a.attr) << a.row << "," << a.column;
    }
  }
}

// An input of n bytes is tried at all n - 1 split points and once byte by byte. Any parser state,
// such as half a sequence, must therefore carry across write calls.
TEST(LocalScreenAnsi, EverySplitGivesTheSameScreen) {
  for (const auto& test : kScreenCases) {
    SCOPED_TRACE(test.name);
    LocalScreen whole;
    if (test.setup)
      test.setup(whole);
    whole.write(test.input);

    // Starting at 1 and stopping before size keeps both pieces non-empty.
    for (std::size_t split = 1; split < test.input.size(); ++split) {
      LocalScreen pieces;
      if (test.setup)
        test.setup(pieces);
      pieces.write(test.input.substr(0, split));
      pieces.write(test.input.substr(split));
      expectSameScreen(whole, pieces, "split at " + std::to_string(split));
    }
    LocalScreen bytes;
    if (test.setup)
      test.setup(bytes);
    for (char c : test.input)
      bytes.write(std::string(1, c));
    expectSameScreen(whole, bytes, "one byte at a time");
  }
}

// Random byte soup rich in escape sequences, fed whole and in random pieces: the screen
// must come out the same, and the cursor must stay on the screen.
TEST(LocalScreenAnsi, RandomInputInRandomPiecesGivesTheSameScreen) {
  // ESC, '[' and ';' appear several times so that sequences come up often. The second part is
  // built with an explicit length of 9 because it holds a NUL byte, where the constructor from a
  // bare C string would stop.
  const std::string alphabet =
      std::string("\x1b\x1b\x1b[[[;;0123456789HfmJKABCDsunr?!(\r\n\b\x0c\x07") +
      std::string("\x00\x01\x18\xb0\xdb\xff aZ", 9);
  // A fixed seed makes every round, and so any failure, repeat from run to run.
  std::mt19937 random(1994);
  for (int round = 0; round < 300; ++round) {
    std::string input;
    // Lengths run from 0 to 399, and an empty input must also leave equal screens.
    const int length = static_cast<int>(random() % 400);
    for (int i = 0; i < length; ++i)
      input.push_back(alphabet[random() % alphabet.size()]);

    LocalScreen whole;
    whole.write(input);
    // Whatever the bytes, the cursor must end inside rows 1-25 and columns 1-80.
    ASSERT_GE(whole.cursorRow(), 1);
    ASSERT_LE(whole.cursorRow(), 25);
    ASSERT_GE(whole.cursorColumn(), 1);
    ASSERT_LE(whole.cursorColumn(), 80);

    LocalScreen pieces;
    std::size_t at = 0;
    while (at < input.size()) {
      // Pieces are 1 to 7 bytes long. Near the end substr returns only what remains, and at moves
      // past the size, which ends the loop.
      const std::size_t piece = 1 + random() % 7;
      pieces.write(input.substr(at, piece));
      at += piece;
    }
    expectSameScreen(whole, pieces, "round " + std::to_string(round));
  }
}

struct SgrCase {
  std::string sequence;
  std::uint8_t attr;
};

// Expected values follow the PC layout: bits 0-2 foreground with blue 1, green 2, red 4; bit 3
// bright, set by 1; bits 4-6 background; bit 7 blink, set by 5. ESC[1;33;44m gives yellow 6 plus
// bright 8, 0x0E, on blue 0x10, so 0x1E. ESC[25;22m drops blink and bright, 0xCF becoming 0x47.
// 39;49 return foreground 7 and background 0 but keep bright, giving 0x0F. 4 and 8 change nothing,
// as 0x06 shows.
TEST(LocalScreenAnsi, SelectGraphicRenditionGivesPcAttributes) {
  const std::vector<SgrCase> cases = {
      {"\x1b[0m", 0x07},
      {"\x1b[m", 0x07},
      {"\x1b[1m", 0x0F},
      {"\x1b[5m", 0x87},
      {"\x1b[7m", 0x70},
      {"\x1b[0;30;40m", 0x00},
      {"\x1b[0;34;40m", 0x01},
      {"\x1b[0;32;40m", 0x02},
      {"\x1b[0;36;40m", 0x03},
      {"\x1b[0;31;40m", 0x04},
      {"\x1b[0;35;40m", 0x05},
      {"\x1b[0;33;40m", 0x06},
      {"\x1b[0;37;40m", 0x07},
      {"\x1b[1;30;40m", 0x08},
      {"\x1b[1;36;40m", 0x0B},
      {"\x1b[1;33;44m", 0x1E},
      {"\x1b[1;37;42m", 0x2F},
      {"\x1b[1;37;46m", 0x3F},
      {"\x1b[1;37;41m", 0x4F},
      {"\x1b[1;37;45m", 0x5F},
      {"\x1b[1;37;43m", 0x6F},
      {"\x1b[0;30;47m", 0x70},
      {"\x1b[5;32;40m", 0x82},
      {"\x1b[1;33;40m\x1b[5;33;40m", 0x8E},
      {"\x1b[1;31;44m\x1b[0m", 0x07},
      {"\x1b[0;31;44m\x1b[7m", 0x41},
      {"\x1b[0;31;44m\x1b[7m\x1b[32m", 0x21},
      {"\x1b[5;1;37;41m\x1b[25;22m", 0x47},
      {"\x1b[1;33;44m\x1b[39;49m", 0x0F},
      {"\x1b[4;8;33m", 0x06},
  };
  for (const auto& c : cases) {
    LocalScreen screen;
    // The X carries the attribute into cell 1,1, so both the written cell and the current
    // attribute are checked.
    screen.write(c.sequence + "X");
    EXPECT_EQ(screen.cell(1, 1).attr, c.attr) << ::testing::PrintToString(c.sequence);
    EXPECT_EQ(screen.attribute(), c.attr);
  }
}

TEST(LocalScreenAnsi, SgrStartsFromAnAttributeSetDirectly) {
  LocalScreen screen;
  // SGR edits this attribute in place. Blink on 0x1E gives 0x9E. 31 then replaces only the
  // foreground colour, yellow 6 by red 4, keeping bright and blink, so 0x9C.
  screen.setAttribute(0x1E);  // yellow on blue
  screen.write("\x1b[5mA\x1b[31mB");
  EXPECT_EQ(screen.cell(1, 1).attr, 0x9E);
  EXPECT_EQ(screen.cell(1, 2).attr, 0x9C);
}

TEST(LocalScreenAnsi, TextAreaOfAllRowsScrollsRow25) {
  LocalScreen screen;
  numberRows(screen);
  // With the text area at 1-25, a line feed on row 25 scrolls: "row25" moves up to row 24 and row
  // 25 clears.
  screen.setTextArea(1, 25);
  screen.write("\x1b[25;1f\n");
  EXPECT_EQ(trimmedRow(screen, 24), "row25");
  EXPECT_EQ(trimmedRow(screen, 25), "");
  // Back at 1-23, a line feed on row 23 scrolls only rows 1-23, so row 24 still reads "row25".
  screen.setTextArea(1, 23);
  screen.write("\x1b[23;1f\n");
  EXPECT_EQ(trimmedRow(screen, 24), "row25");
}

TEST(LocalScreenAnsi, TextAreaIsKeptInsideTheScreen) {
  LocalScreen screen;
  // A top of 0 is raised to 1 and a bottom of 40 lowered to 25.
  screen.setTextArea(0, 40);
  EXPECT_EQ(screen.textTop(), 1);
  EXPECT_EQ(screen.textBottom(), 25);
  // A bottom above the top is raised to the top, giving the one-row area 10-10.
  screen.setTextArea(10, 5);
  EXPECT_EQ(screen.textTop(), 10);
  EXPECT_EQ(screen.textBottom(), 10);
  // 'a' goes to 10,1. The line feed scrolls the one-row area blank and keeps column 2, so 'b'
  // lands in column 2.
  screen.write("\x1b[10;1fa\nb");  // a one-row area still scrolls without harm
  EXPECT_EQ(trimmedRow(screen, 10), " b");
}

TEST(LocalScreenAnsi, DirtyIsSetByEveryVisibleChange) {
  LocalScreen screen;
  EXPECT_TRUE(screen.dirty());  // a new screen has never been shown
  screen.clearDirty();
  // Writing nothing changes nothing visible, so the flag stays clear.
  screen.write("");
  EXPECT_FALSE(screen.dirty());
  screen.write("\x1b[5;5f");  // a cursor move shows
  EXPECT_TRUE(screen.dirty());
  screen.clearDirty();
  // Direct cell writes and the cursor calls below also mark the screen, not only ANSI input.
  screen.putCell(24, 1, 'S', 0x70);
  EXPECT_TRUE(screen.dirty());
  screen.clearDirty();
  screen.setCursorVisible(false);
  EXPECT_TRUE(screen.dirty());
  screen.clearDirty();
  screen.setCursor(2, 2);
  EXPECT_TRUE(screen.dirty());
}

TEST(LocalScreenAnsi, SetCursorCancelsAPendingWrap) {
  LocalScreen screen;
  screen.write(k80a);
  EXPECT_TRUE(screen.wrapPending());
  // After 80 a's the wrap is pending. setCursor clears it, so Z lands on 5,80 itself and row 6
  // stays empty.
  screen.setCursor(5, 80);
  EXPECT_FALSE(screen.wrapPending());
  screen.write("Z");
  EXPECT_EQ(screen.cell(5, 80).ch, 'Z');
  EXPECT_EQ(trimmedRow(screen, 6), "");
}

// The parser on its own: what it hands to its sink.
class RecordingSink final : public AnsiSink {
 public:
  // Each event logs a letter and a number: P for a printed byte, C for a control carried out, S
  // with the final byte and parameters for a finished sequence.
  void print(std::uint8_t byte) override { log += "P" + std::to_string(byte) + " "; }
  void control(std::uint8_t byte) override { log += "C" + std::to_string(byte) + " "; }
  void controlSequence(const ControlSequence& s) override {
    log += std::string("S") + s.finalByte + "(";
    // Only count parameters are logged; an empty parameter arrives as -1, as the ";5H" case shows.
    for (int i = 0; i < s.count; ++i) {
      log += (i ? "," : "") + std::to_string(s.parameters[static_cast<std::size_t>(i)]);
    }
    log += ") ";
  }
  std::string log;
};

TEST(AnsiParser, HandsOnWhatItRecognises) {
  // The cases fix the parser's rules. Leading zeros are dropped, values cap at 9999, and only the
  // first 16 parameters are kept. Private, intermediate, colon and charset forms hand on nothing.
  // A second ESC restarts the sequence. BEL inside one is carried out and the sequence goes on.
  // 0x01 or NUL ends the sequence unfinished, and that byte and the rest print, as "P1 P74" shows.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"A\r\n", "P65 C13 C10 "},
      {"\x1b[H", "SH() "},
      {"\x1b[;5H", "SH(-1,5) "},
      {"\x1b[12;34f", "Sf(12,34) "},
      {"\x1b[1;33;44m", "Sm(1,33,44) "},
      {"\x1b[5;m", "Sm(5,-1) "},
      {"\x1b[00007m", "Sm(7) "},
      {"\x1b[123456789H", "SH(9999) "},
      {"\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18m",
       "Sm(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16) "},
      {"\x1b[?25h\x1b[>c\x1b[1:2m\x1b(0\x1b)B\x1b"
       "7\x1b"
       "8",
       ""},
      {"\x1b\x1b[2J", "SJ(2) "},
      {"\x1b[2\x07J", "C7 SJ(2) "},
      {"\x1b[2\x01J", "P1 P74 "},
      {std::string("\x1b[\0m", 4), "P0 P109 "},
      {"\x1b\x80", "P128 "},
  };
  for (const auto& [input, expected] : cases) {
    RecordingSink sink;
    // A fresh parser per case, so no state carries between inputs.
    AnsiParser parser;
    for (char c : input)
      parser.feed(static_cast<std::uint8_t>(c), sink);
    EXPECT_EQ(sink.log, expected) << ::testing::PrintToString(input);
    // Every case ends with the parser outside a sequence, unfinished ones included.
    EXPECT_FALSE(parser.inSequence());
  }
}

}  // namespace
}  // namespace quorvan
