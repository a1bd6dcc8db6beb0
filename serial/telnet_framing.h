#pragma once
// Where a telnet stream is, byte by byte: among the data or inside a command (IAC and a
// command byte, an option negotiation, a subnegotiation up to IAC SE). Enough to tell the
// protocol's bytes from data; the decoding itself is libtelnet's (serial/telnet_line.h).
#include <cstdint>

namespace quorvan {

class TelnetFraming {
 public:
  static constexpr std::uint8_t kIac = 255;
  static constexpr std::uint8_t kSb = 250;
  static constexpr std::uint8_t kSe = 240;
  static constexpr std::uint8_t kWill = 251;  // WILL, WONT, DO and DONT take an option byte

  // Moves on by one byte; true when it belongs to a command (the IAC that starts one
  // included, and both bytes of IAC IAC, the escaped data byte 0xFF).
  bool commandByte(std::uint8_t byte) {
    switch (state_) {
      case State::kData:
        if (byte != kIac)
          return false;
        state_ = State::kIac;
        return true;
      case State::kIac:
        if (byte == kSb) {
          state_ = State::kSubnegotiation;
        } else if (byte >= kWill && byte != kIac) {
          state_ = State::kOption;
        } else {
          state_ = State::kData;  // a two-byte command, or IAC IAC
        }
        return true;
      case State::kOption:
        state_ = State::kData;
        return true;
      case State::kSubnegotiation:
        if (byte == kIac)
          state_ = State::kSubnegotiationIac;
        return true;
      case State::kSubnegotiationIac:
        // IAC SE ends it; IAC IAC is an escaped 0xFF inside it.
        state_ = byte == kSe ? State::kData : State::kSubnegotiation;
        return true;
    }
    return false;
  }
  // Inside a subnegotiation's body, where a byte other than IAC is its data.
  bool inSubnegotiationBody() const { return state_ == State::kSubnegotiation; }
  bool inSubnegotiation() const {
    return state_ == State::kSubnegotiation || state_ == State::kSubnegotiationIac;
  }
  void reset() { state_ = State::kData; }

 private:
  enum class State { kData, kIac, kOption, kSubnegotiation, kSubnegotiationIac };
  State state_ = State::kData;
};

}  // namespace quorvan
