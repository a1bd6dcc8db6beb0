/*
 * Draws text as 8x8 font letters on the local screen, one cell of the pen character for each set
 * pixel, and draws the "ERROR!" banner through the same routine.
 */
#include "display/big_text.h"

#include "display/colour.h"
#include "display/font8x8.h"

namespace quorvan {

void drawBigText(LocalScreen& screen, const std::string& text, const std::string& drawingCharacter,
                 int row, int column, int attribute) {
  const auto pen = static_cast<std::uint8_t>(drawingCharacter.empty() ? 0xDB : drawingCharacter[0]);
  const auto attr = static_cast<std::uint8_t>(attribute & 0xFF);
  for (int r = 0; r < 8; ++r) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto code = static_cast<std::uint8_t>(text[i]);
      // A character from 128 to 255 is skipped, but `i` still advances, so it leaves an 8-column
      // gap.
      if (code >= kFont8x8.size())
        continue;  // the font covers 0-127 only
      const std::uint8_t bits = kFont8x8[code][static_cast<std::size_t>(r)];
      for (int b = 0; b < 8; ++b) {
        if ((bits & (0x80 >> b)) != 0) {
          // Each letter takes 8 columns, so "ERROR!" drawn from column 20 covers columns 20-67.
          screen.putCell(row + r, column + 8 * static_cast<int>(i) + b, pen, attr);
        }
      }
    }
  }
}

void drawErrorBanner(LocalScreen& screen) {
  drawBigText(screen, "ERROR!", "#", 8, 20, makeAttr(31, 4));
}

}  // namespace quorvan
