// The forms the sysop's console falls back on when the terminal's character set lacks a
// code page 437 glyph: every byte has one, and none of them is a question mark that would
// read as "unknown".
#include "terminal/cp437_stand_ins.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace quorvan {
namespace {

TEST(Cp437StandIns, EveryByteHasAPrintableFormThatIsNoQuestionMark) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const char letter = cp437LineDrawingLetter(byte);
    if (letter != '\0') {
      EXPECT_NE(kLineDrawingLetters.find(letter), std::string_view::npos) << b;
    }
    const char lookAlike = cp437AsciiLookAlike(byte);
    EXPECT_GE(lookAlike, 0x20) << b;
    EXPECT_LE(lookAlike, 0x7E) << b;
    // Only the question mark and the inverted one (0xA8) look like one.
    if (b != '?' && b != 0xA8) {
      EXPECT_NE(lookAlike, '?') << b;
    }
    if (b >= 0x20 && b < 0x7F) {
      EXPECT_EQ(lookAlike, static_cast<char>(b)) << b;
      EXPECT_EQ(letter, '\0') << b;
    }
  }
}

TEST(Cp437StandIns, LinesShadesArrowsAndSignsTakeTheirLineDrawingForm) {
  struct Case {
    std::uint8_t byte;
    char letter;
    char lookAlike;
  };
  const Case cases[] = {
      {0xDA, 'l', '+'},
      {0xBF, 'k', '+'},
      {0xC0, 'm', '+'},
      {0xD9, 'j', '+'},  // ┌ ┐ └ ┘
      {0xC3, 't', '+'},
      {0xB4, 'u', '+'},
      {0xC2, 'w', '+'},
      {0xC1, 'v', '+'},  // ├ ┤ ┬ ┴
      {0xC4, 'q', '-'},
      {0xB3, 'x', '|'},
      {0xC5, 'n', '+'},  // ─ │ ┼
      // Double and mixed lines as single ones.
      {0xC9, 'l', '+'},
      {0xBB, 'k', '+'},
      {0xC8, 'm', '+'},
      {0xBC, 'j', '+'},  // ╔ ╗ ╚ ╝
      {0xCD, 'q', '='},
      {0xBA, 'x', '|'},
      {0xCE, 'n', '+'},
      {0xCC, 't', '+'},  // ═ ║ ╬ ╠
      {0xB9, 'u', '+'},
      {0xCB, 'w', '+'},
      {0xCA, 'v', '+'},
      {0xD5, 'l', '+'},  // ╣ ╦ ╩ ╒
      {0xB7, 'k', '+'},
      {0xD4, 'm', '+'},
      {0xBD, 'j', '+'},
      {0xD8, 'n', '+'},  // ╖ ╘ ╜ ╪
      {0xB0, 'a', ':'},
      {0xB1, 'a', '#'},
      {0xB2, 'h', '#'},
      {0xDB, '0', '#'},  // ░ ▒ ▓ █
      {0x18, '-', '^'},
      {0x19, '.', 'v'},
      {0x1A, '+', '>'},
      {0x1B, ',', '<'},  // ↑ ↓ → ←
      {0x1E, '-', '^'},
      {0x1F, '.', 'v'},
      {0x10, '+', '>'},
      {0x11, ',', '<'},  // ▲ ▼ ► ◄
      {0xF8, 'f', 'o'},
      {0xF1, 'g', '+'},
      {0xF2, 'z', '>'},
      {0xF3, 'y', '<'},  // ° ± ≥ ≤
      {0xE3, '{', 'n'},
      {0x9C, '}', 'L'},
      {0xFA, '~', '.'},
      {0xF9, '~', '.'},  // π £ · ∙
      {0x07, '~', 'o'},
      {0x04, '`', '+'},  // • ♦
      // No line-drawing form: the look-alike.
      {0xDC, '\0', '#'},
      {0xDF, '\0', '#'},
      {0xFE, '\0', '#'},  // ▄ ▀ ■
      {0x82, '\0', 'e'},
      {0x9A, '\0', 'U'},
      {0xE1, '\0', 'B'},  // é Ü ß
      {0x01, '\0', 'o'},
      {0x12, '\0', '|'},
      {0x7F, '\0', '^'},  // ☺ ↕ ⌂
      {0xF0, '\0', '='},
      {0xF7, '\0', '~'},
      {0xFD, '\0', '2'},  // ≡ ≈ ²
      {0x00, '\0', ' '},
      {0xFF, '\0', ' '},  // blanks
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437LineDrawingLetter(c.byte), c.letter) << int(c.byte);
    EXPECT_EQ(cp437AsciiLookAlike(c.byte), c.lookAlike) << int(c.byte);
  }
}

}  // namespace
}  // namespace quorvan
