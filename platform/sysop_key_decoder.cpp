#include "platform/sysop_key_decoder.h"

#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <cstdint>

#include "terminal/cp437.h"

namespace quorvan {

namespace {

constexpr int kEsc = 27;
constexpr std::uint8_t kBackspace = 8;

using Kind = Key::Kind;

struct CodeKey {
  int code;
  Key key;
};

// Curses key codes of the keys the door knows, including the keypad's aliases.
const CodeKey kCursesKeys[] = {
    {KEY_ENTER, Key::enter()},
    {KEY_BACKSPACE, Key::character(kBackspace)},
    {KEY_UP, Key::named(Kind::kUp)},
    {KEY_DOWN, Key::named(Kind::kDown)},
    {KEY_LEFT, Key::named(Kind::kLeft)},
    {KEY_RIGHT, Key::named(Kind::kRight)},
    {KEY_HOME, Key::named(Kind::kHome)},
    {KEY_END, Key::named(Kind::kEnd)},
    {KEY_PPAGE, Key::named(Kind::kPageUp)},
    {KEY_NPAGE, Key::named(Kind::kPageDown)},
    {KEY_IC, Key::named(Kind::kInsert)},
    {KEY_DC, Key::named(Kind::kDelete)},
    {KEY_A1, Key::named(Kind::kHome)},
    {KEY_A3, Key::named(Kind::kPageUp)},
    {KEY_C1, Key::named(Kind::kEnd)},
    {KEY_C3, Key::named(Kind::kPageDown)},
    {KEY_FIND, Key::named(Kind::kHome)},
    {KEY_SELECT, Key::named(Kind::kEnd)},
    {KEY_BTAB, Key::named(Kind::kBackTab)},
    {KEY_F(1), Key::function(1)},
    {KEY_F(2), Key::function(2)},
    {KEY_F(3), Key::function(3)},
    {KEY_F(4), Key::function(4)},
    {KEY_F(5), Key::function(5)},
    {KEY_F(6), Key::function(6)},
    {KEY_F(7), Key::function(7)},
    {KEY_F(8), Key::function(8)},
    {KEY_F(9), Key::function(9)},
    {KEY_F(10), Key::function(10)},
    {KEY_F(11), Key::function(11)},
    {KEY_F(12), Key::function(12)},
};

bool isAsciiLetter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSequenceByte(char32_t c) {
  return c >= 0x20 && c <= 0x7E;
}

Key keyForCursesCode(int code) {
  for (const CodeKey& entry : kCursesKeys) {
    if (entry.code == code)
      return entry.key;
  }
  return Key{};
}

// A character typed alone: code page 437, with the terminal's ways of sending Enter and
// Backspace made one each.
Key keyForCharacter(char32_t c) {
  if (c == '\r' || c == '\n')
    return Key::enter();
  if (c == kBackspace || c == 127)
    return Key::character(kBackspace);
  if (c == 0)
    return Key{};
  if (c < 128)
    return Key::character(static_cast<std::uint8_t>(c));
  if (const auto byte = unicodeToCp437(c))
    return Key::character(*byte);
  return Key{};
}

// What a sequence can give that is a key of a keyboard: not a terminal's report, nor a
// sequence the door has no key for.
bool isKeyboardKey(Key key) {
  return key.kind() != Kind::kOtherSequence && key.kind() != Kind::kCursorReport &&
         key.kind() != Kind::kNone;
}

// The sequence decoder never waits on the clock here: the end of the input says when an
// ESC stands alone.
constexpr CallerKeyDecoder::Time kNoTime{};

}  // namespace

Key SysopKeyDecoder::nextKey() {
  if (keys_.empty())
    return Key{};
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void SysopKeyDecoder::feedIdle(TerminalInput input) {
  if (input.kind == TerminalInput::Kind::kKeyCode) {
    push(keyForCursesCode(input.value));
  } else if (input.value == kEsc) {
    state_ = State::kEscape;
  } else {
    push(keyForCharacter(static_cast<char32_t>(input.value)));
  }
}

void SysopKeyDecoder::feed(TerminalInput input) {
  const auto c = static_cast<char32_t>(input.value);
  const bool isCharacter = input.kind == TerminalInput::Kind::kCharacter;
  switch (state_) {
    case State::kIdle:
      feedIdle(input);
      return;
    case State::kEscape:
      state_ = State::kIdle;
      if (isCharacter && (c == '[' || c == 'O')) {
        sequence_.reset();
        sequence_.take(kEsc, kNoTime);
        sequence_.take(static_cast<std::uint8_t>(c), kNoTime);
        sequenceStart_ = static_cast<char>(c);
        sequenceLength_ = 1;
        state_ = State::kSequence;
      } else if (isCharacter && isAsciiLetter(c)) {
        push(Key::alt(static_cast<char>(c)));
      } else {
        push(Key::escape());
        feedIdle(input);
      }
      return;
    case State::kSequence:
      feedSequence(input);
      return;
  }
}

void SysopKeyDecoder::feedSequence(TerminalInput input) {
  const auto c = static_cast<char32_t>(input.value);
  if (input.kind != TerminalInput::Kind::kCharacter || !isSequenceByte(c)) {
    // Not part of a sequence after all: give up on it and take the input as it is.
    giveUpSequence();
    feedIdle(input);
    return;
  }
  ++sequenceLength_;
  for (const Key& key : sequence_.take(static_cast<std::uint8_t>(c), kNoTime)) {
    if (isKeyboardKey(key))
      push(key);
  }
  if (!sequence_.midSequence())
    state_ = State::kIdle;
}

void SysopKeyDecoder::giveUpSequence() {
  sequence_.reset();
  sequenceLength_ = 0;
  state_ = State::kIdle;
}

void SysopKeyDecoder::endOfInput() {
  if (state_ == State::kEscape) {
    push(Key::escape());
  } else if (state_ == State::kSequence && sequenceLength_ == 1) {
    // ESC "[" or ESC "O" with nothing after it: Alt-O, or ESC and "[" as typed.
    if (sequenceStart_ == 'O') {
      push(Key::alt('o'));
    } else {
      push(Key::escape());
      push(Key::character('['));
    }
  }
  giveUpSequence();
}

}  // namespace quorvan
