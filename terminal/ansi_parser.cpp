/*
 * Runs each byte through a small state machine. Ground bytes are printed or carried out as
 * controls. ESC opens an escape, ESC [ collects parameters into sequence_, and a final byte of
 * 0x40 or more hands the finished sequence to the sink and returns to ground. Escapes that are not
 * ESC [, or that carry intermediate bytes or markers, pass through ignoring states to their final
 * byte.
 */
#include "terminal/ansi_parser.h"

#include <algorithm>

namespace quorvan {

void AnsiParser::reset() {
  state_ = State::kGround;
  sequence_ = ControlSequence{};
}

void AnsiParser::feedGround(std::uint8_t byte, AnsiSink& sink) {
  if (byte == kEsc) {
    state_ = State::kEscape;
  } else if (isControl(byte)) {
    sink.control(byte);
  } else {
    sink.print(byte);
  }
}

void AnsiParser::startControlSequence() {
  state_ = State::kCsi;
  sequence_ = ControlSequence{};
}

void AnsiParser::openParameter() {
  // Parameters beyond the last slot are dropped; count stops one past the last slot so
  // that their digits go nowhere.
  if (sequence_.count < ControlSequence::kMaxParameters) {
    // A slot opens as -1 and becomes a number only when a digit arrives, so ESC[;5H gives -1 and
    // 5.
    sequence_.parameters[static_cast<std::size_t>(sequence_.count)] = -1;
    ++sequence_.count;
  } else {
    sequence_.count = ControlSequence::kMaxParameters + 1;
  }
}

void AnsiParser::addDigit(std::uint8_t digit) {
  if (sequence_.count == 0)
    openParameter();
  if (sequence_.count > ControlSequence::kMaxParameters)
    return;
  int& value = sequence_.parameters[static_cast<std::size_t>(sequence_.count - 1)];
  // Digits 1 2 3 4 5 build 1234, then 12345 is clamped to 9999.
  value = value < 0 ? 0 : value;
  value = std::min(value * 10 + (digit - '0'), ControlSequence::kMaxValue);
}

void AnsiParser::feedControlSequence(std::uint8_t byte, AnsiSink& sink) {
  if (byte >= '0' && byte <= '9') {
    addDigit(byte);
  } else if (byte == ';') {
    if (sequence_.count == 0)
      openParameter();  // an empty first parameter
    openParameter();
  } else if (byte >= 0x40) {
    // After an overflow, count stands at 17; it is brought back to 16 so the sink reads only
    // filled slots.
    sequence_.count = std::min(sequence_.count, ControlSequence::kMaxParameters);
    sequence_.finalByte = static_cast<char>(byte);
    state_ = State::kGround;
    sink.controlSequence(sequence_);
  } else {
    state_ = State::kCsiIgnore;  // private marker, intermediate byte or ':'
  }
}

void AnsiParser::feed(std::uint8_t byte, AnsiSink& sink) {
  if (state_ == State::kGround) {
    feedGround(byte, sink);
    return;
  }
  // Inside a sequence.
  if (byte == kEsc) {
    state_ = State::kEscape;
    return;
  }
  if (isControl(byte)) {
    sink.control(byte);
    return;
  }
  // Any byte that is neither printable ASCII, a control nor ESC (0x01, or 0x80 and above) ends the
  // sequence and is shown as a glyph.
  if (byte < 0x20 || byte > 0x7E) {
    reset();
    sink.print(byte);
    return;
  }
  switch (state_) {
    case State::kEscape:
      if (byte == '[') {
        startControlSequence();
      } else if (byte <= 0x2F) {
        state_ = State::kEscapeIntermediate;  // ESC ( B and the like
      } else {
        // ESC followed by 0x30 to 0x7E is complete in two bytes, so the parser goes straight back
        // to ground.
        state_ = State::kGround;  // a two-byte escape: swallowed
      }
      return;
    case State::kEscapeIntermediate:
      if (byte >= 0x30)
        state_ = State::kGround;
      return;
    case State::kCsi:
      feedControlSequence(byte, sink);
      return;
    case State::kCsiIgnore:
      if (byte >= 0x40)
        state_ = State::kGround;
      return;
    case State::kGround:
      return;
  }
}

}  // namespace quorvan
