// UTF-8 both ways between the door's code page 437 and a UTF-8 terminal.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "terminal/cp437.h"
#include "terminal/utf8_decoder.h"

namespace quorvan {
namespace {

// The characters a stream of bytes decodes to.
std::vector<char32_t> decode(const std::string& bytes) {
  Utf8Decoder decoder;
  std::vector<char32_t> out;
  for (char c : bytes) {
    if (std::optional<char32_t> character = decoder.take(static_cast<std::uint8_t>(c)))
      out.push_back(*character);
  }
  return out;
}

TEST(Utf8Decoder, CharactersAndWhatIsDropped) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<char32_t> characters;
  };
  const Case cases[] = {
      {"ASCII and controls", "a\x1b[D\r", {'a', 0x1b, '[', 'D', '\r'}},
      {"two bytes", "\xc3\xa9", {0xE9}},
      {"three bytes", "\xe2\x95\x90", {0x2550}},
      {"four bytes", "\xf0\x9f\x98\x80", {0x1F600}},
      {"a stray continuation byte", "\x80x", {'x'}},
      {"too long a form of '/'", "\xc0\xaf", {}},
      {"a surrogate half", "\xed\xa0\x80", {}},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", {}},
      {"never a lead byte", "\xff\xfe", {}},
      {"ASCII cuts an open character", "\xe2\x95q", {'q'}},
      {"a lead byte starts over", "\xe2\xc3\xa9", {0xE9}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(decode(c.bytes), c.characters) << c.what;
}

TEST(Utf8Decoder, ACharacterSplitAcrossReadsIsPutTogether) {
  Utf8Decoder decoder;
  EXPECT_EQ(decoder.take(0xE2), std::nullopt);
  EXPECT_TRUE(decoder.open());
  EXPECT_EQ(decoder.take(0x95), std::nullopt);
  EXPECT_EQ(decoder.take(0x90), std::optional<char32_t>(0x2550));
  EXPECT_FALSE(decoder.open());
}

TEST(Cp437TextToUtf8, HighBytesBecomeCharactersAndControlsStay) {
  // A coloured double line, a house (7F) and a shade: the escape sequence is untouched.
  EXPECT_EQ(cp437TextToUtf8("\x1b[1;36;40m\xcd\xcd\x7f\xb1\r\n"),
            "\x1b[1;36;40m\xe2\x95\x90\xe2\x95\x90\xe2\x8c\x82\xe2\x96\x92\r\n");
  // The PC's glyphs for 01-1F are not drawn: those bytes are controls on the line.
  EXPECT_EQ(cp437TextToUtf8(std::string("\x07\x08\x00", 3)), std::string("\x07\x08\x00", 3));
  EXPECT_EQ(cp437TextToUtf8("\x82t\x82"), "\xc3\xa9t\xc3\xa9");
}

}  // namespace
}  // namespace quorvan
