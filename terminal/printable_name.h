#pragma once
// A caller's name, as code page 437 bytes from a drop file or the shared score table, made
// fit for any screen. Code page 437 has letters at 0x80-0x9F, but a terminal that takes
// 8-bit controls obeys those bytes (0x9B is the 8-bit ESC [, so "EVIL\x9b" "2J" clears the
// screen), and 0xFF, a no-break space there, is no character in many others.
#include <cstddef>
#include <string>
#include <string_view>

namespace quorvan {

// The longest name the shared tables store and show.
constexpr std::size_t kMaxNameLength = 36;

// `name` with the controls (bytes below 32, and 127) left out, each byte 0x80-0x9F (the
// accented letters and currency signs of code page 437) replaced by its plain ASCII
// look-alike in the same case (0x82 e-acute is e, 0x9B cent is c, 0x9C pound is L), and
// 0xFF replaced by a blank. In a name whose ASCII letters are all upper case the letters'
// look-alikes are upper case too ("M\x84RTA" is MARTA, not MaRTA). Every other byte stays
// (0xA0-0xA5, the code page's other accented letters, as they are). Blanks are not trimmed.
std::string printableName(std::string_view name);

// The name as it is stored and shown: printableName, cut to kMaxNameLength, trailing
// blanks removed.
std::string cleanName(std::string_view name);

}  // namespace quorvan
