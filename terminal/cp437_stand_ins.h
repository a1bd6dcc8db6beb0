#pragma once
// What the sysop's console shows for a code page 437 glyph when the terminal's character
// set (its locale) has no such character: the terminal's own line-drawing form where it
// has one (the letter its alternate character set draws it with, as listed in terminfo's
// acsc), else the printable ASCII character that looks most like it. Never '?', which
// would read as "unknown"; only the question mark itself and the inverted one are drawn so.
#include <cstdint>
#include <string_view>

namespace quorvan {

// The letters of the alternate character set that a glyph may be drawn with: lines,
// corners and tees, shades and block, arrows, bullet, diamond, degree, plus-minus,
// less- and greater-or-equal, pi, pound.
inline constexpr std::string_view kLineDrawingLetters = "lmkjtuvwqxn`afgh~,+.-0yz{}";

// The alternate character set letter that draws the byte's glyph, or '\0' when none does
// (letters, digits and the glyphs without a line-drawing form). Double lines are drawn as
// single ones: the alternate set has no double lines.
char cp437LineDrawingLetter(std::uint8_t byte);

// The printable ASCII character (0x20-0x7E) that looks most like the byte's glyph.
char cp437AsciiLookAlike(std::uint8_t byte);

}  // namespace quorvan
