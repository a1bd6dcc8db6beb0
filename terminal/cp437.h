#pragma once
// Code page 437, the character set of the PC's text screen, mapped to Unicode so the
// sysop's terminal can show the door's box, block and shade characters. Bytes 0x01-0x1F
// and 0x7F are the PC's glyphs (smiley faces, arrows, the house), as the text screen
// shows them when they are written as characters; 0x00 is shown as a blank.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvan {

// The Unicode code point that shows a code page 437 byte.
char32_t cp437ToUnicode(std::uint8_t byte);

// The same code point encoded as UTF-8 (one to three bytes).
std::string cp437ToUtf8(std::uint8_t byte);

// The byte whose glyph is the given code point, if code page 437 has one. Printable ASCII
// maps to itself; a blank maps to 0x20 (not 0x00).
std::optional<std::uint8_t> unicodeToCp437(char32_t codePoint);

// Text for a UTF-8 terminal: each byte from 0x7F up becomes its character in UTF-8; every
// byte below (letters, digits and the controls, escape sequences among them) stays as it
// is, so the terminal still obeys the controls.
std::string cp437TextToUtf8(std::string_view text);

}  // namespace quorvan
