// The banner letters, the local backspace, the file test.
#include "display/helpers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "display/font8x8.h"
#include "session/session.h"
#include "tests/support/rig.h"

namespace quorvan {
namespace {

// Every cell is filled with '.' at attribute 0x01, so any cell the drawing leaves alone can be
// recognised.
class BigTextTest : public ::testing::Test {
 protected:
  BigTextTest() {
    for (int r = 1; r <= 25; ++r) {
      for (int c = 1; c <= 80; ++c)
        rig.s().output.local().putCell(r, c, '.', 0x01);
    }
  }
  testing::Rig rig;
};

TEST_F(BigTextTest, ErrorBannerCoversRows8To15AndColumns20To67) {
  const std::string text = "ERROR!";
  drawErrorBanner(rig.s().output.local());
  int drawn = 0;
  int expected = 0;
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      const Cell cell = rig.s().output.local().cell(r, c);
      bool pixel = false;
      // Each letter is 8 columns wide, so the letter index is (c - 20) / 8 and the glyph row is r
      // - 8. Bit 0x80 is the leftmost pixel. Six letters times 8 columns cover columns 20 to 67.
      if (r >= 8 && r <= 15 && c >= 20 && c <= 67) {
        const auto glyph = static_cast<std::size_t>(text[static_cast<std::size_t>((c - 20) / 8)]);
        pixel = (kFont8x8[glyph][static_cast<std::size_t>(r - 8)] & (0x80 >> ((c - 20) % 8))) != 0;
      }
      if (pixel) {
        ++expected;
        // A lit pixel becomes '#' at attribute 207 (0xCF).
        EXPECT_EQ(cell, (Cell{'#', 207})) << r << "," << c;
      } else {
        EXPECT_EQ(cell, (Cell{'.', 0x01})) << r << "," << c;  // gaps keep what was there
      }
      if (cell.ch == '#')
        ++drawn;
    }
  }
  EXPECT_EQ(drawn, expected);
  // Requiring more than 100 lit cells rules out a font that is almost empty.
  EXPECT_GT(drawn, 100);
  EXPECT_EQ(rig.s().output.local().cell(8, 20).ch, '#');  // the E's top left corner
  // The banner writes only the local grid: nothing reaches the serial line and the shadow stays
  // blank.
  EXPECT_EQ(rig.serial.sent(), "");
  EXPECT_EQ(rig.s().output.shadow().rowText(8), std::string(80, ' '));
}

TEST_F(BigTextTest, EmptyDrawingCharacterDrawsFullBlocks) {
  // An empty drawing string uses 0xDB, the full block, for lit pixels. The only characters left in
  // the 8×8 area are that block and the '.' filler.
  drawBigText(rig.s().output.local(), "I", "", 2, 3, 0x0F);
  std::set<std::uint8_t> seen;
  for (int r = 2; r <= 9; ++r) {
    for (int c = 3; c <= 10; ++c)
      seen.insert(rig.s().output.local().cell(r, c).ch);
  }
  EXPECT_EQ(seen, (std::set<std::uint8_t>{'.', 0xDB}));
}

TEST_F(BigTextTest, EmptyTextAndHighCharactersDrawNothing) {
  // Empty text draws nothing, and so do bytes above 127. The filler survives on every row.
  drawBigText(rig.s().output.local(), "", "#", 8, 20, 207);
  drawBigText(rig.s().output.local(), "\xb0\xdb", "#", 8, 20, 207);
  for (int r = 1; r <= 25; ++r)
    EXPECT_EQ(rig.s().output.local().rowText(r), std::string(80, '.'));
}

TEST(Font, PrintableGlyphsAreDrawnAndDistinct) {
  std::set<std::array<std::uint8_t, 8>> glyphs;
  // Codes 33 to 126 each need at least 4 lit pixels and all 94 must differ. Space is blank, and
  // 0x18 to 0x1B must have glyphs.
  for (int code = 33; code <= 126; ++code) {
    const auto& glyph = kFont8x8[static_cast<std::size_t>(code)];
    int pixels = 0;
    for (std::uint8_t row : glyph)
      pixels += __builtin_popcount(row);
    EXPECT_GE(pixels, 4) << static_cast<char>(code);
    glyphs.insert(glyph);
  }
  EXPECT_EQ(glyphs.size(), 94u);
  EXPECT_EQ(kFont8x8[' '], (std::array<std::uint8_t, 8>{}));
  for (int arrow = 0x18; arrow <= 0x1B; ++arrow) {
    EXPECT_NE(kFont8x8[static_cast<std::size_t>(arrow)], (std::array<std::uint8_t, 8>{}));
  }
  // Capitals stand on the seventh row, leaving the eighth for descenders.
  for (int code = 'A'; code <= 'Z'; ++code)
    EXPECT_EQ(kFont8x8[static_cast<std::size_t>(code)][7], 0);
}

TEST(LocalBackspace, StepsBackAndBlanks) {
  struct Case {
    int row, column, blankRow, blankColumn, cursorRow, cursorColumn;
  };
  // In each case the character is blanked but its attribute 0x1E is kept. At column 1 the blanked
  // cell is column 80 of the row above, and the cursor ends at 5,1. At 1,1 the cell 1,1 is blanked
  // and the cursor ends at 1,2.
  const Case cases[] = {
      {5, 1, 4, 80, 5, 1},  // from column 1 to the end of the row above
      {7, 10, 7, 9, 7, 10},
      {1, 1, 1, 1, 1, 2},  // the top left corner stays
  };
  for (const Case& c : cases) {
    testing::Rig rig;
    rig.s().output.local().putCell(c.blankRow, c.blankColumn, 'Z', 0x1E);
    rig.s().output.local().setCursor(c.row, c.column);
    CellPlace blanked = eraseLocalCharacter(rig.s().output);
    EXPECT_EQ(blanked.row, c.blankRow);
    EXPECT_EQ(blanked.column, c.blankColumn);
    EXPECT_EQ(rig.s().output.local().cell(c.blankRow, c.blankColumn), (Cell{' ', 0x1E}));
    EXPECT_EQ(rig.s().output.local().cursorRow(), c.cursorRow);
    EXPECT_EQ(rig.s().output.local().cursorColumn(), c.cursorColumn);
  }
}

// The same file checks as the stand-alone test: existing, missing, empty and unreachable names,
// plus cutting at the first NUL.
TEST(FileExists, OpensForReadingOnly) {
  testing::TempDir dir;
  dir.write("DOOR.SYS", "x");
  EXPECT_TRUE(fileExists(dir.file("DOOR.SYS")));
  EXPECT_FALSE(fileExists(dir.file("MISSING.SYS")));
  EXPECT_FALSE(fileExists(""));
  EXPECT_FALSE(fileExists("/nonexistent-drive/DOOR.SYS"));
  // The name ends at its first NUL.
  EXPECT_TRUE(fileExists(dir.file("DOOR.SYS") + std::string(1, '\0') + "junk"));
  EXPECT_FALSE(fileExists(std::string(1, '\0') + dir.file("DOOR.SYS")));
}

TEST(FileExists, NameIsCutAt79Characters) {
  testing::TempDir dir;
  // The name fills the space up to 79 characters after the directory and one separator, so the
  // trailing "bcd" falls beyond the cut.
  const std::size_t room = 79 - dir.path().size() - 1;
  ASSERT_GT(room, 3u);
  const std::string name = std::string(room, 'a');
  dir.write(name, "x");
  EXPECT_TRUE(fileExists(dir.file(name) + "bcd"));
  EXPECT_FALSE(fileExists(dir.file(name.substr(1))));
}

}  // namespace
}  // namespace quorvan
