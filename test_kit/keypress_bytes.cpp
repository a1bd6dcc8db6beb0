/*
 * Turns a scripted keypress into the bytes an ANSI terminal sends for it. A character key is its
 * own byte, Enter is CR, Backspace is BS, and cursor and editing keys are CSI sequences.
 */
#include "test_kit/keypress_bytes.h"

#include <array>

namespace quorvan::kit {

std::string keypressBytes(const Keypress& key) {
  using Name = Keypress::Name;
  switch (key.name) {
    case Name::kCharacter:
      return std::string(1, key.character);
    case Name::kEnter:
      return "\r";
    case Name::kEscape:
      return "\x1b";
    case Name::kBackspace:
      return "\x08";
    case Name::kTab:
      return "\t";
    case Name::kUp:
      return "\x1b[A";
    case Name::kDown:
      return "\x1b[B";
    case Name::kRight:
      return "\x1b[C";
    case Name::kLeft:
      return "\x1b[D";
    case Name::kHome:
      return "\x1b[H";
    case Name::kEnd:
      return "\x1b[F";
    case Name::kPageUp:
      return "\x1b[5~";
    case Name::kPageDown:
      return "\x1b[6~";
    case Name::kInsert:
      return "\x1b[2~";
    case Name::kDelete:
      return "\x1b[3~";
    case Name::kFunction: {
      // F1-F4 as the VT100's PF keys, F5-F12 as the VT220's numbered keys.
      static constexpr std::array<const char*, 12> kFunctionKeys = {
          "\x1bOP",   "\x1bOQ",   "\x1bOR",   "\x1bOS",   "\x1b[15~", "\x1b[17~",
          "\x1b[18~", "\x1b[19~", "\x1b[20~", "\x1b[21~", "\x1b[23~", "\x1b[24~"};
      // Function keys are numbered from 1. Any number outside 1..12 sends nothing, so function 13
      // gives an empty string and the table is never read past its end.
      if (key.function < 1 || key.function > 12)
        return {};
      // The key's number minus one is its index, so F5 is index 4 and sends ESC[15~.
      return kFunctionKeys[static_cast<std::size_t>(key.function - 1)];
    }
  }
  // Reached only for a name the switch does not list, which sends no bytes.
  return {};
}

}  // namespace quorvan::kit
