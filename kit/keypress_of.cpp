/*
 * Turns the framework's key into the kit's Keypress. A character byte becomes a named key for
 * Enter, Escape, Backspace or Tab, is dropped when it is any other control byte below 32, and
 * otherwise becomes a character. Cursor, editing and function keys map one to one onto names, and
 * the remaining kinds give none.
 */
#include "kit/keypress_of.h"

namespace quorvan::kit {

namespace {

using Kind = quorvan::Key::Kind;
using Name = Keypress::Name;

std::optional<Keypress> characterKeypress(std::uint8_t byte) {
  switch (byte) {
    case 13:
      return Keypress::named(Name::kEnter);
    case 27:
      return Keypress::named(Name::kEscape);
    case 8:
    case 127:  // what most terminals send for their backspace key
      return Keypress::named(Name::kBackspace);
    case 9:
      return Keypress::named(Name::kTab);
    default:
      break;
  }
  // Bytes 0 to 31 other than 8, 9, 13 and 27 end here as no key. 127 has already gone out as
  // Backspace, so bytes 128 to 255 pass on as characters.
  if (byte < 32)
    return std::nullopt;
  return Keypress::of(static_cast<char>(byte));
}

}  // namespace

std::optional<Keypress> keypressOf(const quorvan::Key& key) {
  switch (key.kind()) {
    case Kind::kCharacter:
      return characterKeypress(key.byte());
    case Kind::kUp:
      return Keypress::named(Name::kUp);
    case Kind::kDown:
      return Keypress::named(Name::kDown);
    case Kind::kLeft:
      return Keypress::named(Name::kLeft);
    case Kind::kRight:
      return Keypress::named(Name::kRight);
    case Kind::kHome:
      return Keypress::named(Name::kHome);
    case Kind::kEnd:
      return Keypress::named(Name::kEnd);
    case Kind::kPageUp:
      return Keypress::named(Name::kPageUp);
    case Kind::kPageDown:
      return Keypress::named(Name::kPageDown);
    case Kind::kInsert:
      return Keypress::named(Name::kInsert);
    case Kind::kDelete:
      return Keypress::named(Name::kDelete);
    case Kind::kFunction:
      return Keypress::functionKey(key.functionNumber());
    case Kind::kNone:
    case Kind::kBackTab:
    case Kind::kAlt:
    case Kind::kCursorReport:
    case Kind::kOtherSequence:
      break;
  }
  return std::nullopt;
}

}  // namespace quorvan::kit
