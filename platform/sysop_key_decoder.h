#pragma once
// Turns what the sysop's terminal sends, as curses hands it over (characters and curses
// key codes), into the door's keys. Pure: no terminal is needed, so tests drive it directly.
//
// - Enter (CR, LF, the keypad's Enter) is ENTER (13); Backspace (BS, DEL, the Backspace
//   key) is 8.
// - Curses's codes for arrows, Home, End, PgUp, PgDn, Ins, Del, F1-F12 and Shift-Tab are
//   those keys.
// - ESC followed at once by a letter is Alt + that letter (most terminal emulators send
//   Alt that way); ESC with nothing after it is ESC.
// - ESC "[" and ESC "O" sequences that curses did not recognise itself (its terminal
//   description did not list them) go through the caller's key decoder, so both keyboards
//   know the same sequences; those that are no key of a keyboard are dropped whole rather
//   than typed as text.
// - Characters beyond ASCII become their code page 437 byte; those the code page lacks,
//   and NUL, are dropped.
#include <cstddef>
#include <deque>

#include "terminal/caller_keys.h"

namespace quorvan {

// One input as curses's wide-character read gives it: a character, or a key code.
struct TerminalInput {
  enum class Kind { kCharacter, kKeyCode };
  Kind kind = Kind::kCharacter;
  int value = 0;  // the character's code point, or the curses key code

  static TerminalInput character(char32_t c) {
    return TerminalInput{Kind::kCharacter, static_cast<int>(c)};
  }
  static TerminalInput keyCode(int code) { return TerminalInput{Kind::kKeyCode, code}; }
};

class SysopKeyDecoder {
 public:
  // Takes one input; complete keys are queued.
  void feed(TerminalInput input);
  // Says that nothing more is waiting now: an ESC held back to see what follows it is
  // ESC alone, and an unfinished sequence is given up.
  void endOfInput();

  bool hasKey() const { return !keys_.empty(); }
  // The oldest queued key, or none.
  Key nextKey();
  // True while the decoder waits to see what follows an ESC.
  bool midSequence() const { return state_ != State::kIdle; }

 private:
  enum class State { kIdle, kEscape, kSequence };
  void feedIdle(TerminalInput input);
  void feedSequence(TerminalInput input);
  void giveUpSequence();
  void push(Key key) {
    if (key)
      keys_.push_back(key);
  }

  State state_ = State::kIdle;
  // The sequence after ESC, as the caller's decoder reads it; and how many of its bytes
  // (after ESC) it has taken.
  CallerKeyDecoder sequence_;
  std::size_t sequenceLength_ = 0;
  char sequenceStart_ = 0;  // '[' or 'O'
  std::deque<Key> keys_;
};

}  // namespace quorvan
