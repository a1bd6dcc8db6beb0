// The banner letters and their font.
#include "display/big_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "display/font8x8.h"
#include "session/session.h"
#include "tests/support/rig.h"

namespace quorvan {
namespace {

class BigTextTest : public ::testing::Test {
 protected:
  // Fills the sysop's screen with dots in attribute 0x01, so drawn cells stand out from untouched
  // ones.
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
      // The banner spans 8 font rows from row 8, and six letters of 8 columns each from column 20,
      // that is, columns 20 to 67.
      if (r >= 8 && r <= 15 && c >= 20 && c <= 67) {
        const auto glyph = static_cast<std::size_t>(text[static_cast<std::size_t>((c - 20) / 8)]);
        // Bit 0x80 of a font row is the glyph's leftmost column. For example, column 29 is letter
        // 1 ('R'), tested with 0x80 >> 1.
        pixel = (kFont8x8[glyph][static_cast<std::size_t>(r - 8)] & (0x80 >> ((c - 20) % 8))) != 0;
      }
      if (pixel) {
        ++expected;
        EXPECT_EQ(cell, (Cell{'#', 207})) << r << "," << c;
      } else {
        EXPECT_EQ(cell, (Cell{'.', 0x01})) << r << "," << c;  // gaps keep what was there
      }
      if (cell.ch == '#')
        ++drawn;
    }
  }
  EXPECT_EQ(drawn, expected);
  EXPECT_GT(drawn, 100);
  EXPECT_EQ(rig.s().output.local().cell(8, 20).ch, '#');  // the E's top left corner
  // The banner goes only to the local screen: nothing is sent to the caller, and the shadow's row
  // stays blank.
  EXPECT_EQ(rig.line.sent(), "");
  EXPECT_EQ(rig.s().output.shadow().rowText(8), std::string(80, ' '));
}

TEST_F(BigTextTest, EmptyDrawingCharacterDrawsFullBlocks) {
  drawBigText(rig.s().output.local(), "I", "", 2, 3, 0x0F);
  std::set<std::uint8_t> seen;
  for (int r = 2; r <= 9; ++r) {
    for (int c = 3; c <= 10; ++c)
      seen.insert(rig.s().output.local().cell(r, c).ch);
  }
  // With an empty drawing character the pixels become 0xDB, and every other cell keeps its dot.
  EXPECT_EQ(seen, (std::set<std::uint8_t>{'.', 0xDB}));
}

TEST_F(BigTextTest, EmptyTextAndHighCharactersDrawNothing) {
  drawBigText(rig.s().output.local(), "", "#", 8, 20, 207);
  // Characters above 127 draw nothing, just as an empty text does.
  drawBigText(rig.s().output.local(), "\xb0\xdb", "#", 8, 20, 207);
  for (int r = 1; r <= 25; ++r)
    EXPECT_EQ(rig.s().output.local().rowText(r), std::string(80, '.'));
}

TEST(Font, PrintableGlyphsAreDrawnAndDistinct) {
  std::set<std::array<std::uint8_t, 8>> glyphs;
  for (int code = 33; code <= 126; ++code) {
    const auto& glyph = kFont8x8[static_cast<std::size_t>(code)];
    int pixels = 0;
    for (std::uint8_t row : glyph)
      pixels += __builtin_popcount(row);
    EXPECT_GE(pixels, 4) << static_cast<char>(code);
    glyphs.insert(glyph);
  }
  // Each of the 94 codes from 33 to 126 must have a glyph of its own.
  EXPECT_EQ(glyphs.size(), 94u);
  EXPECT_EQ(kFont8x8[' '], (std::array<std::uint8_t, 8>{}));
  // Codes 0x18 to 0x1B must not be blank.
  for (int arrow = 0x18; arrow <= 0x1B; ++arrow) {
    EXPECT_NE(kFont8x8[static_cast<std::size_t>(arrow)], (std::array<std::uint8_t, 8>{}));
  }
  // Capitals stand on the seventh row, leaving the eighth for descenders.
  for (int code = 'A'; code <= 'Z'; ++code)
    EXPECT_EQ(kFont8x8[static_cast<std::size_t>(code)][7], 0);
}

}  // namespace
}  // namespace quorvan
