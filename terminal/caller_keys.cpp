#include "terminal/caller_keys.h"

#include <algorithm>
#include <ostream>
#include <string_view>

#include "terminal/cp437.h"

namespace quorvan {

namespace {

constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kLineFeed = 10;
// Longer than any key's parameters: what runs on past this is no key, and is dropped.
constexpr std::size_t kLongestParameters = 16;

using Kind = Key::Kind;

bool isFinalByte(std::uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

// The number a parameter string starts with ("15" of "15;2"), or -1 when it has none.
int firstNumber(std::string_view parameters) {
  int number = -1;
  for (char c : parameters) {
    if (c < '0' || c > '9')
      break;
    number = std::min(std::max(number, 0) * 10 + (c - '0'), 9999);
  }
  return number;
}

// ESC [ number ~: the VT220 editing and function keys.
Key tildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return Key::named(Kind::kHome);
    case 2:
      return Key::named(Kind::kInsert);
    case 3:
      return Key::named(Kind::kDelete);
    case 4:
    case 8:
      return Key::named(Kind::kEnd);
    case 5:
      return Key::named(Kind::kPageUp);
    case 6:
      return Key::named(Kind::kPageDown);
    default:
      break;
  }
  // F1-F5 are 11-15, F6-F10 17-21, F11 and F12 23 and 24 (the gaps are history).
  if (number >= 11 && number <= 15)
    return Key::function(number - 10);
  if (number >= 17 && number <= 21)
    return Key::function(number - 11);
  if (number == 23 || number == 24)
    return Key::function(number - 12);
  return Key::named(Kind::kOtherSequence);
}

// The key of a final letter, after ESC [ (with or without a modifier) or ESC O.
Key letterKey(std::uint8_t final) {
  switch (final) {
    case 'A':
      return Key::named(Kind::kUp);
    case 'B':
      return Key::named(Kind::kDown);
    case 'C':
      return Key::named(Kind::kRight);
    case 'D':
      return Key::named(Kind::kLeft);
    case 'H':
      return Key::named(Kind::kHome);
    case 'F':
      return Key::named(Kind::kEnd);
    case 'Z':
      return Key::named(Kind::kBackTab);
    default:
      return Key::named(Kind::kOtherSequence);
  }
}

// ESC O P to ESC O S: F1-F4 on VT100 keypads.
Key singleShiftKey(std::uint8_t final) {
  if (final >= 'P' && final <= 'S')
    return Key::function(final - 'P' + 1);
  return letterKey(final);
}

// ESC [ row ; column R, or no report.
Key cursorReport(std::string_view parameters) {
  const std::size_t separator = parameters.find(';');
  if (separator == std::string_view::npos)
    return Key::named(Kind::kOtherSequence);
  const int row = firstNumber(parameters);
  const int column = firstNumber(parameters.substr(separator + 1));
  if (row < 0 || column < 0 || parameters.find_first_not_of("0123456789;") != std::string::npos)
    return Key::named(Kind::kOtherSequence);
  return Key::cursorReport(row, column);
}

const char* kindName(Kind kind) {
  static constexpr const char* kNames[] = {
      "none",     "character", "up",      "down",          "left",          "right",
      "home",     "end",       "page up", "page down",     "insert",        "delete",
      "back tab", "F",         "Alt-",    "cursor report", "other sequence"};
  return kNames[static_cast<std::size_t>(kind)];
}

}  // namespace

std::string describeKey(const Key& key) {
  switch (key.kind()) {
    case Kind::kCharacter:
      return "character " + std::to_string(key.byte());
    case Kind::kFunction:
      return "F" + std::to_string(key.functionNumber());
    case Kind::kAlt:
      return std::string("Alt-") + key.altLetter();
    case Kind::kCursorReport:
      return "cursor report " + std::to_string(key.row()) + ";" + std::to_string(key.column());
    default:
      return kindName(key.kind());
  }
}

std::ostream& operator<<(std::ostream& out, const Key& key) {
  return out << describeKey(key);
}

void CallerKeyDecoder::reset() {
  utf8Decoder_.reset();
  afterCarriageReturn_ = false;
  state_ = State::kIdle;
  parameters_.clear();
}

// The byte in code page 437, or 0: a UTF-8 character not complete yet, or without a form
// in the code page (above ASCII only what the code page shows as a character: a UTF-8
// form of one of its control glyphs would come out as a control).
std::uint8_t CallerKeyDecoder::toCodePage(std::uint8_t byte) {
  if (!utf8_)
    return byte;
  const std::optional<char32_t> character = utf8Decoder_.take(byte);
  if (!character)
    return 0;
  if (*character < 0x80)
    return static_cast<std::uint8_t>(*character);
  const std::optional<std::uint8_t> key = unicodeToCp437(*character);
  return key && *key >= 0x80 ? *key : std::uint8_t{0};
}

// An LF right after a CR is dropped (the pair is one ENTER) and any other LF becomes CR,
// so a raw client that ends its lines with LF alone can answer every prompt.
std::uint8_t CallerKeyDecoder::foldLineEnd(std::uint8_t byte) {
  const bool afterCarriageReturn = afterCarriageReturn_;
  afterCarriageReturn_ = byte == kCarriageReturn;
  if (byte != kLineFeed)
    return byte;
  return afterCarriageReturn ? std::uint8_t{0} : kCarriageReturn;
}

KeysMade CallerKeyDecoder::take(std::uint8_t byte, Time now, Sequences sequences) {
  std::uint8_t key = toCodePage(byte);
  if (key != 0)
    key = foldLineEnd(key);
  if (key == 0)
    return {};
  if (sequences == Sequences::kDecoded)
    return takeDecoded(key, now);
  // As typed: a sequence left open by a decoded read is given up.
  state_ = State::kIdle;
  parameters_.clear();
  KeysMade made;
  made.add(Key::character(key));
  return made;
}

KeysMade CallerKeyDecoder::takeDecoded(std::uint8_t byte, Time now) {
  if (state_ != State::kIdle)
    return takeInSequence(byte, now);
  if (byte == kEsc) {
    state_ = State::kEscape;
    lastByteAt_ = now;
    return {};
  }
  KeysMade made;
  made.add(Key::character(byte));
  return made;
}

KeysMade CallerKeyDecoder::takeInSequence(std::uint8_t byte, Time now) {
  lastByteAt_ = now;
  KeysMade made;
  const bool printable = byte >= 0x20 && byte <= 0x7E;
  if (state_ == State::kEscape) {
    if (byte == '[' || byte == 'O') {
      state_ = byte == '[' ? State::kControlSequence : State::kSingleShift;
      parameters_.clear();
      return made;
    }
    // The ESC key alone, then another key.
    state_ = State::kIdle;
    made.add(Key::escape());
    for (const Key& key : takeDecoded(byte, now))
      made.add(key);
    return made;
  }
  if (!printable) {
    // Not part of a sequence after all: the sequence is dropped and the byte taken as it is
    // (an ESC begins the next sequence).
    state_ = State::kIdle;
    parameters_.clear();
    return takeDecoded(byte, now);
  }
  switch (state_) {
    case State::kControlSequence:
      if (!isFinalByte(byte)) {
        parameters_.push_back(static_cast<char>(byte));
        if (parameters_.size() > kLongestParameters) {
          state_ = State::kIdle;  // far too long to be a key: dropped
          parameters_.clear();
        }
        return made;
      }
      if (byte == '[' && parameters_.empty()) {
        state_ = State::kLinuxFunction;  // ESC [ [ A: the Linux console's F1-F5
        return made;
      }
      made.add(finishControlSequence(byte));
      break;
    case State::kSingleShift:
      made.add(singleShiftKey(byte));
      break;
    case State::kLinuxFunction:
      made.add(byte >= 'A' && byte <= 'E' ? Key::function(byte - 'A' + 1)
                                          : Key::named(Kind::kOtherSequence));
      break;
    default:
      break;
  }
  state_ = State::kIdle;
  parameters_.clear();
  return made;
}

Key CallerKeyDecoder::finishControlSequence(std::uint8_t final) {
  if (final == 'R')
    return cursorReport(parameters_);
  if (final == '~')
    return tildeKey(firstNumber(parameters_));
  return letterKey(final);
}

Key CallerKeyDecoder::expire(Time now) {
  if (state_ == State::kIdle || now - lastByteAt_ < kEscapeWait)
    return Key{};
  const bool escapeAlone = state_ == State::kEscape;
  state_ = State::kIdle;
  parameters_.clear();
  return escapeAlone ? Key::escape() : Key{};
}

}  // namespace quorvan
