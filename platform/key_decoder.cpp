/*
 * Turns curses input into the door's PC key strings, either a plain byte or an extended key built
 * by extendedKey. The free pcKeyFor functions map one input each; KeyDecoder::feed runs a
 * three-state machine (idle, after ESC, inside a sequence) that keeps the bytes after ESC in
 * sequence_ until finishSequence looks them up in kSequenceKeys. endOfInput settles whatever is
 * still held once nothing more is waiting. Finished keys wait in keys_ and nextKey hands them out
 * oldest first.
 */
#include "platform/key_decoder.h"

#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <iterator>
#include <string_view>

#include "platform/console.h"
#include "terminal/cp437.h"

namespace quorvan {

namespace {

constexpr int kEsc = 27;

// Maps a curses key code to the scan code given to extendedKey; several codes share one scan code
// (KEY_A1 and KEY_HOME are both Home), and lookup takes the first match.
struct CodeKey {
  int code;
  int scanCode;
};

// Curses key codes of the extended keys, including the keypad's aliases.
const CodeKey kCursesKeys[] = {
    {KEY_UP, scan::kUp},        {KEY_DOWN, scan::kDown},
    {KEY_LEFT, scan::kLeft},    {KEY_RIGHT, scan::kRight},
    {KEY_HOME, scan::kHome},    {KEY_END, scan::kEnd},
    {KEY_PPAGE, scan::kPageUp}, {KEY_NPAGE, scan::kPageDown},
    {KEY_IC, scan::kInsert},    {KEY_DC, scan::kDelete},
    {KEY_A1, scan::kHome},      {KEY_A3, scan::kPageUp},
    {KEY_C1, scan::kEnd},       {KEY_C3, scan::kPageDown},
    {KEY_FIND, scan::kHome},    {KEY_SELECT, scan::kEnd},
    {KEY_BTAB, 0x0F},           {KEY_F(1), scan::kF1},
    {KEY_F(2), scan::kF2},      {KEY_F(3), scan::kF3},
    {KEY_F(4), scan::kF4},      {KEY_F(5), scan::kF5},
    {KEY_F(6), scan::kF6},      {KEY_F(7), scan::kF7},
    {KEY_F(8), scan::kF8},      {KEY_F(9), scan::kF9},
    {KEY_F(10), scan::kF10},    {KEY_F(11), 0x85},
    {KEY_F(12), 0x86},
};

// The sequence is compared whole against sequence_ by finishSequence, so only an exact match
// counts, never a prefix.
struct SequenceKey {
  std::string_view sequence;  // the bytes after ESC
  int scanCode;
};

// VT100, VT220, xterm and Linux console sequences, for terminals whose description curses
// did not have or did not match.
const SequenceKey kSequenceKeys[] = {
    {"[A", scan::kUp},    {"[B", scan::kDown},    {"[C", scan::kRight},
    {"[D", scan::kLeft},  {"[H", scan::kHome},    {"[F", scan::kEnd},
    {"OA", scan::kUp},    {"OB", scan::kDown},    {"OC", scan::kRight},
    {"OD", scan::kLeft},  {"OH", scan::kHome},    {"OF", scan::kEnd},
    {"[1~", scan::kHome}, {"[2~", scan::kInsert}, {"[3~", scan::kDelete},
    {"[4~", scan::kEnd},  {"[5~", scan::kPageUp}, {"[6~", scan::kPageDown},
    {"[7~", scan::kHome}, {"[8~", scan::kEnd},    {"OP", scan::kF1},
    {"OQ", scan::kF2},    {"OR", scan::kF3},      {"OS", scan::kF4},
    {"[11~", scan::kF1},  {"[12~", scan::kF2},    {"[13~", scan::kF3},
    {"[14~", scan::kF4},  {"[15~", scan::kF5},    {"[17~", scan::kF6},
    {"[18~", scan::kF7},  {"[19~", scan::kF8},    {"[20~", scan::kF9},
    {"[21~", scan::kF10}, {"[23~", 0x85},         {"[24~", 0x86},
    {"[[A", scan::kF1},   {"[[B", scan::kF2},     {"[[C", scan::kF3},
    {"[[D", scan::kF4},   {"[[E", scan::kF5},     {"[Z", 0x0F},
};

// Only ASCII letters count, so ESC followed by an accented letter is not taken as an Alt key.
bool isAsciiLetter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

// Enter and Backspace are checked before the table so they come out as plain bytes rather than
// extended keys; an unknown code gives "", which push discards.
std::string pcKeyForCursesKey(int keyCode) {
  if (keyCode == KEY_ENTER)
    return "\r";
  if (keyCode == KEY_BACKSPACE)
    return "\b";
  for (const auto& entry : kCursesKeys) {
    if (entry.code == keyCode)
      return extendedKey(entry.scanCode);
  }
  return "";
}

// The order matters: CR, LF, BS and DEL are caught before the plain pass-through below 128, so DEL
// (127) becomes "\b". A lone NUL is dropped because byte 0 begins an extended key.
std::string pcKeyForCharacter(char32_t c) {
  if (c == '\r' || c == '\n')
    return "\r";
  if (c == 8 || c == 127)
    return "\b";
  if (c == 0)
    return "";
  if (c < 128)
    return std::string(1, static_cast<char>(c));
  if (auto byte = unicodeToCp437(c))
    return std::string(1, static_cast<char>(*byte));
  return "";
}

// Upper case is folded first, so 'G' and 'g' both give index 6; scan::kAltLetters is indexed 0 to
// 25 from 'a'.
std::string pcKeyForAltCharacter(char32_t c) {
  if (!isAsciiLetter(c))
    return "";
  const char32_t lower = (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
  return extendedKey(scan::kAltLetters[lower - 'a']);
}

std::string KeyDecoder::nextKey() {
  if (keys_.empty())
    return "";
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

// ESC is not pushed here; it is held in kEscape until the next input shows whether it starts an
// Alt key or a sequence.
void KeyDecoder::feedIdle(TerminalInput input) {
  if (input.kind == TerminalInput::Kind::kKeyCode) {
    push(pcKeyForCursesKey(input.value));
  } else if (input.value == kEsc) {
    state_ = State::kEscape;
  } else {
    push(pcKeyForCharacter(static_cast<char32_t>(input.value)));
  }
}

// Trace: ESC, '[', '5', '~' goes to kEscape, then kSequence with "[", then "[5" (since '5' is
// below 0x40 it waits), then "[5~", which ends it and gives PgUp.
void KeyDecoder::feed(TerminalInput input) {
  const auto c = static_cast<char32_t>(input.value);
  const bool isCharacter = input.kind == TerminalInput::Kind::kCharacter;
  switch (state_) {
    case State::kIdle:
      feedIdle(input);
      return;
    case State::kEscape:
      if (isCharacter && (c == '[' || c == 'O')) {
        sequence_.assign(1, static_cast<char>(c));
        state_ = State::kSequence;
      } else if (isCharacter && isAsciiLetter(c)) {
        push(pcKeyForAltCharacter(c));
        state_ = State::kIdle;
      } else {
        // The held ESC is emitted first and the input is then handled as if idle, so ESC ESC
        // leaves the second one held again.
        push("\x1b");
        state_ = State::kIdle;
        feedIdle(input);
      }
      return;
    case State::kSequence:
      if (!isCharacter || c < 0x20 || c > 0x7E) {
        // Not part of a sequence after all: give up on it and take the input as it is.
        state_ = State::kIdle;
        sequence_.clear();
        feedIdle(input);
        return;
      }
      sequence_.push_back(static_cast<char>(c));
      // "[[" (Linux console function keys) needs one more byte.
      if (sequence_ == "[[")
        return;
      // A final byte of 0x40 or more ends a "[" sequence; an "O" sequence is always two bytes, as
      // in "OP". Because '[' is itself above 0x40, "[[" needs the early return above.
      if ((sequence_.size() > 1 && c >= 0x40) || (sequence_[0] == 'O' && sequence_.size() == 2)) {
        finishSequence();
      } else if (sequence_.size() > 16) {
        state_ = State::kIdle;  // far too long to be a key: dropped
        sequence_.clear();
      }
      return;
  }
}

// An unknown sequence pushes nothing, so it vanishes instead of being typed as text.
void KeyDecoder::finishSequence() {
  for (const auto& entry : kSequenceKeys) {
    if (entry.sequence == sequence_) {
      push(extendedKey(entry.scanCode));
      break;
    }
  }
  state_ = State::kIdle;
  sequence_.clear();
}

// Only a bare ESC or ESC plus one byte is turned into keys; a longer unfinished sequence is thrown
// away.
void KeyDecoder::endOfInput() {
  if (state_ == State::kEscape) {
    push("\x1b");
  } else if (state_ == State::kSequence && sequence_.size() == 1) {
    // ESC "[" or ESC "O" with nothing after it: Alt-O, or ESC and "[" as typed.
    if (sequence_[0] == 'O') {
      push(pcKeyForAltCharacter('O'));
    } else {
      push("\x1b");
      push("[");
    }
  }
  state_ = State::kIdle;
  sequence_.clear();
}

}  // namespace quorvan
