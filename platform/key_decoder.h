#pragma once
// Turns what the sysop's terminal sends, as curses hands it over (characters and curses
// key codes), into the keys of the PC keyboard the door knows: a plain byte, or byte 0
// followed by the scan code of an extended key (platform/console.h). Pure: no terminal
// is needed, so tests drive it directly.
//
// - Enter (CR, LF, the keypad's Enter) is 13; Backspace (BS, DEL, the Backspace key) is 8.
// - Arrows, Home, End, PgUp, PgDn, Ins, Del, F1-F12 and Shift-Tab are extended keys.
// - ESC followed at once by a letter is Alt + that letter (most terminal emulators send
//   Alt that way); ESC with nothing after it is ESC (27).
// - ESC "[" and ESC "O" sequences that curses did not recognise itself (its terminal
//   description did not list them) are decoded for the usual VT and xterm keys; unknown
//   ones are dropped whole rather than typed as text.
// - Characters beyond ASCII become their code page 437 byte; those the code page lacks,
//   and NUL, are dropped.
#include <deque>
#include <string>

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

// The PC key of a curses key code; "" for keys the door has no use for.
std::string pcKeyForCursesKey(int keyCode);
// The PC key of a character typed alone; "" when there is none.
std::string pcKeyForCharacter(char32_t c);
// The PC key of Alt + character: the Alt-letter keys; "" for other characters.
std::string pcKeyForAltCharacter(char32_t c);

class KeyDecoder {
 public:
  // Takes one input; complete keys are queued.
  void feed(TerminalInput input);
  // Says that nothing more is waiting now: an ESC held back to see what follows it is
  // ESC alone, and an unfinished sequence is given up.
  void endOfInput();

  bool hasKey() const { return !keys_.empty(); }
  // The oldest queued key, or "".
  std::string nextKey();
  // True while the decoder waits to see what follows an ESC.
  bool midSequence() const { return state_ != State::kIdle; }

 private:
  enum class State { kIdle, kEscape, kSequence };
  void feedIdle(TerminalInput input);
  void finishSequence();
  void push(std::string key) {
    if (!key.empty())
      keys_.push_back(std::move(key));
  }

  State state_ = State::kIdle;
  std::string sequence_;  // bytes after ESC of an escape sequence in progress
  std::deque<std::string> keys_;
};

}  // namespace quorvan
