#pragma once
// The keys the door knows, from either keyboard, as one value type; and the one decoder of
// the caller's bytes into them, which also reads the escape sequences of the sysop's
// terminal (platform/sysop_key_decoder), so both keyboards know the same sequences.
//
// The decoder takes the caller's bytes one at a time, in whatever pieces they arrive:
// - a UTF-8 caller's characters come out as their code page 437 byte (those the code page
//   lacks, or shows only as a control glyph, are dropped);
// - CR, a lone LF and CR LF are each one ENTER (13), also when CR and LF arrive apart;
// - a NUL is no key;
// - with sequences decoded, ESC [ and ESC O sequences become arrows, Home/End, Ins/Del,
//   PgUp/PgDn, F1-F12 and cursor reports (ESC [ row ; column R); other sequences are taken
//   whole and come out as one key the door has no use for. An ESC that nothing follows
//   within kEscapeWait of its last byte is the ESC key; an unfinished sequence is dropped.
// - taken as typed (prompts), ESC is a key of its own at once and the rest is characters.
// Pure: the time is handed in, so tests drive the time-out on a fake clock.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "terminal/utf8_decoder.h"

namespace quorvan {

class Key {
 public:
  enum class Kind : std::uint8_t {
    kNone,
    kCharacter,  // a byte in code page 437: letters, ENTER (13), backspace (8), ESC (27) ...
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
    kBackTab,
    kFunction,      // F1-F12
    kAlt,           // Alt + a letter (the sysop's keyboard)
    kCursorReport,  // the terminal's answer to ESC [6n
    kOtherSequence  // an escape sequence the door has no key for, taken whole
  };

  constexpr Key() = default;
  static constexpr Key character(std::uint8_t byte) { return Key(Kind::kCharacter, byte, 0); }
  static constexpr Key named(Kind kind) { return Key(kind, 0, 0); }
  static constexpr Key function(int number) { return Key(Kind::kFunction, number, 0); }
  // `letter` in either case; kept lower-case.
  static constexpr Key alt(char letter) {
    return Key(Kind::kAlt, letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter, 0);
  }
  static constexpr Key cursorReport(int row, int column) {
    return Key(Kind::kCursorReport, row, column);
  }
  static constexpr Key escape() { return character(27); }
  static constexpr Key enter() { return character(13); }

  constexpr Kind kind() const { return kind_; }
  constexpr explicit operator bool() const { return kind_ != Kind::kNone; }
  constexpr bool isCharacter() const { return kind_ == Kind::kCharacter; }
  constexpr bool is(char c) const { return *this == character(static_cast<std::uint8_t>(c)); }
  // The character's byte; 0 for other keys.
  constexpr std::uint8_t byte() const {
    return isCharacter() ? static_cast<std::uint8_t>(first_) : std::uint8_t{0};
  }
  constexpr int functionNumber() const { return kind_ == Kind::kFunction ? first_ : 0; }
  constexpr char altLetter() const { return kind_ == Kind::kAlt ? static_cast<char>(first_) : 0; }
  constexpr int row() const { return kind_ == Kind::kCursorReport ? first_ : 0; }
  constexpr int column() const { return kind_ == Kind::kCursorReport ? second_ : 0; }
  // A character as the one byte typed; "" for every other key.
  std::string text() const {
    return isCharacter() ? std::string(1, static_cast<char>(first_)) : "";
  }

  friend constexpr bool operator==(const Key&, const Key&) = default;

 private:
  constexpr Key(Kind kind, int first, int second) : kind_(kind), first_(first), second_(second) {}

  Kind kind_ = Kind::kNone;
  int first_ = 0;
  int second_ = 0;
};

// A readable name for a key, for test failures and logs.
std::string describeKey(const Key& key);
std::ostream& operator<<(std::ostream& out, const Key& key);

// The keys one byte completes: none, one, or two (ESC, then the key after it).
class KeysMade {
 public:
  void add(Key key) {
    if (key && count_ < keys_.size())
      keys_[count_++] = key;
  }
  const Key* begin() const { return keys_.data(); }
  const Key* end() const { return keys_.data() + count_; }
  std::size_t size() const { return count_; }

 private:
  std::array<Key, 2> keys_{};
  std::size_t count_ = 0;
};

enum class Sequences {
  kDecoded,  // escape sequences become their keys (play, the terminal's answers)
  kAsTyped   // every byte is a key of its own (prompts: ESC is ignored there, the rest typed)
};

class CallerKeyDecoder {
 public:
  using Time = std::chrono::nanoseconds;
  // How long an ESC (or an unfinished sequence) waits for the rest of its sequence.
  static constexpr Time kEscapeWait = std::chrono::milliseconds(200);

  // Takes one byte that arrived at `now`.
  KeysMade take(std::uint8_t byte, Time now, Sequences sequences = Sequences::kDecoded);
  // Nothing more arrived by `now`: an ESC waiting longer than kEscapeWait is the ESC key;
  // an unfinished sequence that waited that long is dropped.
  Key expire(Time now);
  // True while a sequence's bytes are still expected.
  bool midSequence() const { return state_ != State::kIdle; }
  // True after ESC [ while the rest of that sequence is expected.
  bool inControlSequence() const {
    return state_ == State::kControlSequence || state_ == State::kLinuxFunction;
  }
  // True while the rest of a key is expected: a UTF-8 character's or a sequence's bytes.
  bool midKey() const { return midSequence() || (utf8_ && utf8Decoder_.open()); }
  // Whether the caller's bytes are UTF-8 (else code page 437).
  void setUtf8(bool utf8) { utf8_ = utf8; }
  // Forgets any half-read character or sequence (the line was purged).
  void reset();

 private:
  enum class State { kIdle, kEscape, kControlSequence, kSingleShift, kLinuxFunction };
  std::uint8_t toCodePage(std::uint8_t byte);
  std::uint8_t foldLineEnd(std::uint8_t byte);
  KeysMade takeDecoded(std::uint8_t byte, Time now);
  KeysMade takeInSequence(std::uint8_t byte, Time now);
  Key finishControlSequence(std::uint8_t final);

  bool utf8_ = false;
  Utf8Decoder utf8Decoder_;
  bool afterCarriageReturn_ = false;
  State state_ = State::kIdle;
  std::string parameters_;  // the bytes between ESC [ and the final byte
  Time lastByteAt_{};
};

}  // namespace quorvan
