#pragma once
// Where a telnet stream is, byte by byte: among the data or inside a command (IAC and a
// command byte, an option negotiation, a subnegotiation up to IAC SE), as the decoder
// (line/telnet_decoder.h) follows it. Only the telnet layer knows it: the lines below pass
// bytes on as they came, and the flow control above sees only the data.
//
// A subnegotiation ends at the first IAC SE after IAC SB, whatever comes between: the
// option byte is part of its body, so IAC SB IAC SE is an empty subnegotiation and what
// follows it is data again. IAC IAC inside it is an escaped 0xFF of the body. Its length is
// not limited: nothing of the body is kept.
#include <cstdint>

namespace quorvan {

class TelnetFraming {
 public:
  static constexpr std::uint8_t kIac = 255;
  static constexpr std::uint8_t kSb = 250;
  static constexpr std::uint8_t kSe = 240;
  static constexpr std::uint8_t kWill = 251;  // WILL, WONT, DO and DONT take an option byte

  enum class Step {
    kData,         // a data byte
    kEscapedFf,    // the second byte of IAC IAC among the data: one data byte 0xFF
    kCommand,      // part of a command, not yet complete
    kNegotiation,  // the option byte of WILL, WONT, DO or DONT: verb() and option() tell
    kCommandEnd,   // the last byte of a two-byte command or of a subnegotiation
  };

  Step step(std::uint8_t byte) {
    switch (state_) {
      case State::kData:
        if (byte != kIac)
          return Step::kData;
        state_ = State::kIac;
        return Step::kCommand;
      case State::kIac:
        return afterIac(byte);
      case State::kOption:
        option_ = byte;
        state_ = State::kData;
        return Step::kNegotiation;
      case State::kSubnegotiation:
        if (byte == kIac)
          state_ = State::kSubnegotiationIac;
        return Step::kCommand;
      case State::kSubnegotiationIac:
        // IAC SE ends it; IAC IAC (or anything else) stays inside it.
        if (byte == kSe) {
          state_ = State::kData;
          return Step::kCommandEnd;
        }
        state_ = State::kSubnegotiation;
        return Step::kCommand;
    }
    return Step::kData;
  }
  std::uint8_t verb() const { return verb_; }
  std::uint8_t option() const { return option_; }
  bool inData() const { return state_ == State::kData; }
  // Where the next byte is a subnegotiation's body (or the IAC of IAC SE or IAC IAC).
  bool inSubnegotiationBody() const { return state_ == State::kSubnegotiation; }
  void reset() { state_ = State::kData; }

 private:
  enum class State { kData, kIac, kOption, kSubnegotiation, kSubnegotiationIac };

  Step afterIac(std::uint8_t byte) {
    if (byte == kIac) {
      state_ = State::kData;
      return Step::kEscapedFf;
    }
    if (byte == kSb) {
      state_ = State::kSubnegotiation;
      return Step::kCommand;
    }
    if (byte >= kWill) {
      verb_ = byte;
      state_ = State::kOption;
      return Step::kCommand;
    }
    state_ = State::kData;  // NOP, AYT, GA, a stray SE...: two bytes
    return Step::kCommandEnd;
  }

  State state_ = State::kData;
  std::uint8_t verb_ = 0;
  std::uint8_t option_ = 0;
};

}  // namespace quorvan
