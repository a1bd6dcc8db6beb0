// colourHalves's table, attribute packing, and the clearing routines' bytes and screens.
#include <gtest/gtest.h>

#include <string>

#include "display/clear.h"
#include "display/colour.h"
#include "display/display.h"
#include "session/session.h"
#include "tests/support/rig.h"

namespace quorvan {
namespace {

// The escape byte that begins each ANSI sequence the tests expect.
const std::string kEsc = "\x1b";

TEST(SetColour, AllPairsJoinTheTwoTables) {
  // PC colour numbers against the ANSI colour digits (blue and red trade places).
  const char* const foregrounds[16] = {"0;30;", "0;34;", "0;32;", "0;36;", "0;31;", "0;35;",
                                       "0;33;", "0;37;", "1;30;", "1;34;", "1;32;", "1;36;",
                                       "1;31;", "1;35;", "1;33;", "1;37;"};
  // Indexed by the PC background number, 0 to 7.
  const char* const backgrounds[8] = {"40m", "44m", "42m", "46m", "41m", "45m", "43m", "47m"};
  testing::Rig rig;
  rig.remoteCaller();
  for (int f = 0; f < 16; ++f) {
    for (int b = 0; b < 8; ++b) {
      ColourHalves halves = colourHalves(rig.caller(), f, b);
      EXPECT_EQ(halves.foreground, kEsc + "[" + foregrounds[f]) << f << "," << b;
      EXPECT_EQ(halves.background, backgrounds[b]) << f << "," << b;
      // colourSequence is the two halves joined; 14 on 1, for example, gives ESC[1;33;44m.
      EXPECT_EQ(colourSequence(rig.caller(), f, b), halves.foreground + halves.background);
    }
  }
  EXPECT_EQ(colourSequence(rig.caller(), 14, 1), kEsc + "[1;33;44m");
  // Out-of-range numbers fall back to white and black.
  EXPECT_EQ(colourSequence(rig.caller(), 16, 8), kEsc + "[1;37;40m");
  EXPECT_EQ(colourSequence(rig.caller(), -1, -1), kEsc + "[1;37;40m");
  // Only the foreground is out of range here, and background 4 still maps to 41m, so each number
  // falls back on its own.
  EXPECT_EQ(colourSequence(rig.caller(), 28, 4), kEsc + "[1;37;41m");
}

TEST(SetColour, NoColourCallerAlwaysGetsWhiteOnBlack) {
  testing::Rig rig;
  rig.remoteCaller(true, false);
  for (int f = 0; f < 16; ++f) {
    for (int b = 0; b < 8; ++b)
      EXPECT_EQ(colourSequence(rig.caller(), f, b), kEsc + "[1;37;40m");
  }
}

TEST(Attributes, PackAndSplit) {
  struct Case {
    int foreground, background, attribute;
  };
  // An attribute packs background × 16 plus foreground, with foregrounds of 16 and up setting bit
  // 128. So 31 on 4 gives 128 + 64 + 15 = 207, and 28 on 0 gives 128 + 12 = 140.
  const Case cases[] = {{31, 4, 207}, {14, 1, 30},  {28, 0, 140},
                        {7, 0, 7},    {15, 7, 127}, {16, 0, 128}};
  for (const Case& c : cases) {
    EXPECT_EQ(makeAttr(c.foreground, c.background), c.attribute)
        << c.foreground << "," << c.background;
    ColourPair split = splitAttr(c.attribute);
    EXPECT_EQ(split.foreground, c.foreground);
    EXPECT_EQ(split.background, c.background);
  }
  // Every colour pair survives the round trip.
  for (int f = 0; f < 32; ++f) {
    for (int b = 0; b < 8; ++b) {
      ColourPair split = splitAttr(makeAttr(f, b));
      EXPECT_EQ(split.foreground, f);
      EXPECT_EQ(split.background, b);
    }
  }
}

class ClearTest : public ::testing::Test {
 protected:
  ClearTest() {
    rig.remoteCaller();
    rig.s().visitClock.startAt(600);
  }
  void fillLocal(char ch) {
    for (int r = 1; r <= 25; ++r) {
      for (int c = 1; c <= 80; ++c) {
        // Both the sysop's screen and the shadow are filled, so a clear shows on each of them.
        rig.s().output.local().putCell(r, c, static_cast<std::uint8_t>(ch), 0x1E);
        rig.s().output.shadow().putCell(r, c, static_cast<std::uint8_t>(ch), 0x1E);
      }
    }
  }
  testing::Rig rig;
};

TEST_F(ClearTest, BackgroundIsBroughtIntoRange) {
  struct Case {
    int given, normalised;
  };
  // Backgrounds above 7 are reduced modulo 8 (9 to 1, 20 to 4, 40 to 0), and clearScreen hands
  // back the reduced value for the caller to keep.
  const Case cases[] = {{0, 0},  {7, 7},  {9, 1},  {15, 7}, {16, 0},
                        {20, 4}, {27, 3}, {31, 7}, {32, 0}, {40, 0}};
  const char* const backgrounds[8] = {"40m", "44m", "42m", "46m", "41m", "45m", "43m", "47m"};
  for (const Case& c : cases) {
    rig.s().output.moveTo(12, 40);
    int background = c.given;
    // Drops earlier output so that only this clear's bytes are compared.
    rig.line.takeSent();
    background = clearScreen(rig.s(), background);
    EXPECT_EQ(background, c.normalised) << c.given;
    // The colour is sent first, always bright white on the reduced background, and then the erase;
    // the cursor ends at 1,1.
    EXPECT_EQ(rig.line.takeSent(), kEsc + "[1;37;" + backgrounds[c.normalised] + kEsc + "[2J");
    EXPECT_EQ(rig.s().output.row(), 1);
    EXPECT_EQ(rig.s().output.column(), 1);
  }
}

TEST_F(ClearTest, NegativeBackgroundStaysAndClearsToBlack) {
  int background = -3;
  rig.line.takeSent();
  background = clearScreen(rig.s(), background);
  // A negative background comes back unchanged and clears with black paper.
  EXPECT_EQ(background, -3);
  EXPECT_EQ(rig.line.takeSent(), kEsc + "[1;37;40m" + kEsc + "[2J");
}

TEST_F(ClearTest, ClearToBlueClearsBothScreensAndRedrawsTheStatusLine) {
  fillLocal('x');
  int background = 9;
  background = clearScreen(rig.s(), background);
  EXPECT_EQ(rig.s().output.local().rowText(1), std::string(80, ' '));
  // 0x70 masks the background bits of the attribute; background 9 was reduced to 1, which shows as
  // 0x10.
  EXPECT_EQ(rig.s().output.local().cell(10, 10).attr & 0x70, 0x10);  // blue paper
  EXPECT_EQ(rig.s().output.shadow().rowText(23), std::string(80, ' '));
  // The bottom row holds the status line again after the clear.
  EXPECT_NE(rig.s().output.local().rowText(25).find("HOME=Help"), std::string::npos);
  EXPECT_EQ(rig.callerScreen().rowText(1), std::string(80, ' '));
}

TEST_F(ClearTest, PlainCallerGetsAFormFeedAndTheLocalTextAreaIsCleared) {
  rig.caller().ansiOn = false;
  fillLocal('x');
  int background = 2;
  rig.line.takeSent();
  background = clearScreen(rig.s(), background);
  // Without ANSI the caller gets only a form feed, yet rows 1 to 23 are still cleared locally.
  EXPECT_EQ(rig.line.takeSent(), "\x0c");
  for (int r = 1; r <= 23; ++r)
    EXPECT_EQ(rig.s().output.local().rowText(r), std::string(80, ' ')) << r;
  // 0x2F is background 2 × 16 plus foreground 15.
  EXPECT_EQ(rig.s().output.local().cell(5, 5).attr, 0x2F);
  EXPECT_EQ(rig.s().output.shadow().rowText(23), std::string(80, ' '));
  EXPECT_NE(rig.s().output.local().rowText(25).find("HOME=Help"), std::string::npos);
}

TEST_F(ClearTest, LocalDisplayOffLeavesTheLocalScreenAlone) {
  rig.s().output.setLocalDisplay(false);
  fillLocal('x');
  int background = 0;
  background = clearScreen(rig.s(), background);
  for (int r = 1; r <= 25; ++r)
    EXPECT_EQ(rig.s().output.local().rowText(r), std::string(80, 'x')) << r;
  // The shadow follows everything the caller is shown.
  EXPECT_EQ(rig.s().output.shadow().rowText(1), std::string(80, ' '));
  // Nothing else about the figures changed on screen; the caller still got the clear.
  EXPECT_EQ(rig.line.sent(), kEsc + "[1;37;40m" + kEsc + "[2J");

  const int row = 23, column = 1;
  clearToLineEnd(rig.s().output, row, column, 0);
  // clearToLineEnd likewise leaves the local screen as it was.
  EXPECT_EQ(rig.s().output.local().rowText(23), std::string(80, 'x'));
}

TEST_F(ClearTest, LocalModeClearsOnlyLocally) {
  rig.caller().localMode = true;
  fillLocal('x');
  int background = 0;
  background = clearScreen(rig.s(), background);
  clearToLineEnd(rig.s().output, 5, 5, 0);
  // In local mode nothing is sent to the line, though the local screen is still cleared.
  EXPECT_EQ(rig.line.sent(), "");
  EXPECT_EQ(rig.s().output.local().rowText(1), std::string(80, ' '));
}

TEST_F(ClearTest, ClearToEndOfLineBytes) {
  rig.line.takeSent();
  clearToLineEnd(rig.s().output, 23, 1, 0);
  // The expected bytes are: go to the position, set bright white on the given paper, erase to the
  // line's end, then go back to the same position, so the cursor ends at 23,1.
  const std::string move = kEsc + "[23;1f" + kEsc + "[0;30;40m" + kEsc + "[0m";
  EXPECT_EQ(rig.line.takeSent(), move + kEsc + "[1;37;40m" + kEsc + "[0K" + move);
  EXPECT_EQ(rig.s().output.row(), 23);
  EXPECT_EQ(rig.s().output.column(), 1);
}

TEST_F(ClearTest, ClearToEndOfLineClearsFromTheColumn) {
  fillLocal('x');
  clearToLineEnd(rig.s().output, 7, 10, 4);
  const std::string row = rig.s().output.local().rowText(7);
  // Clearing starts at column 10: 9 untouched cells, then 71 blanks through column 80.
  std::string expected(9, 'x');
  expected.append(71, ' ');  // not a sum of two strings: GCC 12 warns wrongly about that
  EXPECT_EQ(row, expected);
  // Background 4 shows as 0x40 under the 0x70 mask.
  EXPECT_EQ(rig.s().output.local().cell(7, 50).attr & 0x70, 0x40);  // red paper
  EXPECT_EQ(rig.s().output.local().rowText(8), std::string(80, 'x'));
  EXPECT_EQ(rig.s().output.local().cursorRow(), 7);
  EXPECT_EQ(rig.s().output.local().cursorColumn(), 10);
}

TEST_F(ClearTest, ClearToEndOfLineOutsideTheTextAreaDoesNothing) {
  fillLocal('x');
  rig.s().output.moveTo(4, 9);
  rig.line.takeSent();
  // Only rows 1 to 23 and columns 1 to 80 are accepted. Each call here is out of range, so nothing
  // is sent and the cursor stays at 4,9.
  clearToLineEnd(rig.s().output, 24, 1, 0);
  clearToLineEnd(rig.s().output, 0, 1, 0);
  clearToLineEnd(rig.s().output, 10, 0, 0);
  clearToLineEnd(rig.s().output, 10, 81, 0);
  EXPECT_EQ(rig.line.sent(), "");
  EXPECT_EQ(rig.s().output.row(), 4);
  EXPECT_EQ(rig.s().output.column(), 9);
  for (int r = 1; r <= 25; ++r)
    EXPECT_EQ(rig.s().output.local().rowText(r), std::string(80, 'x')) << r;
}

TEST_F(ClearTest, ScreenSaveCopiesWhatWasShownAndTheSysopsRows) {
  DisplayArgs text{.text = "Hello", .foreground = 14, .background = 1, .row = 1, .column = 1};
  displayText(rig.s().output, text);
  // A cell of the bottom row, written only on the local screen, still lands in the saved image.
  rig.s().output.local().putCell(25, 80, 0xB2, 0x4E);
  const ScreenImage saved = saveScreen(rig.s().output);
  // Foreground 14 on background 1 packs to 0x1E.
  EXPECT_EQ(saved[0], (Cell{'H', 0x1E}));
  EXPECT_EQ(saved[4], (Cell{'o', 0x1E}));
  // The image is row-major at 80 cells a row, so index 1999 is row 25, column 80.
  EXPECT_EQ(saved[1999], (Cell{0xB2, 0x4E}));
}

// With the local display off the sysop's screen stays blank, but a chat or shell must still
// repaint the caller's screen as it was.
TEST_F(ClearTest, ScreenSaveWithTheLocalDisplayOffKeepsTheCallersScreen) {
  rig.s().output.setLocalDisplay(false);
  DisplayArgs text{.text = "Score", .foreground = 15, .row = 2, .column = 3};
  displayText(rig.s().output, text);
  EXPECT_EQ(rig.s().output.local().cell(2, 3).ch, ' ');
  const ScreenImage saved = saveScreen(rig.s().output);
  // Row 2, column 3 is index 80 + 2. The saved image holds the caller's screen even though that
  // local cell stayed blank.
  EXPECT_EQ(saved[80 + 2].ch, 'S');
  EXPECT_EQ(saved[80 + 6].ch, 'e');
}

}  // namespace
}  // namespace quorvan
