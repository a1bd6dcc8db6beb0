// Spot checks of the code page 437 table: the shades, blocks, lines and arrows the door
// draws, and the round trip back from Unicode that the sysop's keyboard uses.
#include "terminal/cp437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quorvan {
namespace {

struct GlyphCase {
  std::uint8_t byte;
  char32_t codePoint;
  std::string utf8;
};

TEST(Cp437, SpotChecks) {
  const std::vector<GlyphCase> cases = {
      {0x00, U' ', " "},           {0x01, U'\u263A', "\u263A"},  // smiley
      {0x18, U'\u2191', "\u2191"},                               // up arrow
      {0x19, U'\u2193', "\u2193"},                               // down arrow
      {0x1A, U'\u2192', "\u2192"},                               // right arrow
      {0x1B, U'\u2190', "\u2190"},                               // left arrow
      {0x1F, U'\u25BC', "\u25BC"}, {0x41, U'A', "A"},
      {0x7F, U'\u2302', "\u2302"},  // house
      {0x80, U'\u00C7', "\u00C7"}, {0x9B, U'\u00A2', "\u00A2"},
      {0xB0, U'\u2591', "\u2591"},  // light shade
      {0xB1, U'\u2592', "\u2592"}, {0xB2, U'\u2593', "\u2593"},
      {0xBA, U'\u2551', "\u2551"},  // double vertical
      {0xC4, U'\u2500', "\u2500"},  // single horizontal
      {0xDB, U'\u2588', "\u2588"},  // full block
      {0xE1, U'\u00DF', "\u00DF"}, {0xFE, U'\u25A0', "\u25A0"},
      {0xFF, U'\u00A0', "\u00A0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp437ToUnicode(c.byte), c.codePoint) << int(c.byte);
    EXPECT_EQ(cp437ToUtf8(c.byte), c.utf8) << int(c.byte);
  }
}

TEST(Cp437, EveryByteRoundTripsExceptTheBlankAtZero) {
  for (int b = 1; b < 256; ++b) {
    auto back = unicodeToCp437(cp437ToUnicode(static_cast<std::uint8_t>(b)));
    ASSERT_TRUE(back.has_value()) << b;
    EXPECT_EQ(*back, b);
  }
  EXPECT_EQ(unicodeToCp437(U' '), 0x20);
  EXPECT_FALSE(unicodeToCp437(U'\u20AC').has_value());  // the euro sign is not in the set
  EXPECT_FALSE(unicodeToCp437(U'\u0001').has_value());  // shown as a smiley, not typed
}

}  // namespace
}  // namespace quorvan
