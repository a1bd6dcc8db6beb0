#pragma once
// One key the caller pressed, as a door reads it: a character, or a named key.

namespace quorvan::kit {

struct Keypress {
  enum class Name {
    kCharacter,  // `character` holds it (code page 437)
    kEnter,
    kEscape,
    kBackspace,
    kTab,
    kUp,
    kDown,
    kLeft,
    kRight,
    kHome,
    kEnd,
    kPageUp,
    kPageDown,
    kInsert,
    kDelete,
    kFunction,  // `function` holds its number, 1-12
  };

  Name name = Name::kCharacter;
  char character = 0;
  int function = 0;

  static constexpr Keypress of(char typed) {
    return {.name = Name::kCharacter, .character = typed};
  }
  static constexpr Keypress named(Name name) { return {.name = name}; }
  static constexpr Keypress functionKey(int number) {
    return {.name = Name::kFunction, .function = number};
  }
  friend constexpr bool operator==(const Keypress&, const Keypress&) = default;
};

}  // namespace quorvan::kit
