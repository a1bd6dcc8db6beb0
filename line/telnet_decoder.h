#pragma once
// The telnet protocol of the caller's connection, decoded: fed the bytes as they were read
// (whole reads, a command may be split across them), it gives the data the door reads and
// the answers the door owes to the caller's negotiation.
//
// The data: commands and subnegotiations are taken off (a subnegotiation's body is
// skipped, whatever its length: the door uses none), IAC IAC is one 0xFF, and CR NUL and
// CR LF are one CR (also with a command between the two; a lone LF stays LF).
//
// The negotiation follows RFC 1143's rules, so it never loops: the door agrees to ECHO,
// SUPPRESS-GO-AHEAD and BINARY on its side, and to SUPPRESS-GO-AHEAD and BINARY on the
// caller's; every other option is refused (WONT/DONT), and a request for what already
// holds is not answered. offer() starts ECHO and SUPPRESS-GO-AHEAD on the door's side,
// which keeps a telnet client in character mode with its local echo off; nothing waits
// for the answers.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "line/telnet_framing.h"

namespace quorvan {

class TelnetDecoder {
 public:
  static constexpr std::uint8_t kBinary = 0;
  static constexpr std::uint8_t kEcho = 1;
  static constexpr std::uint8_t kSuppressGoAhead = 3;
  static constexpr std::uint8_t kWill = 251;
  static constexpr std::uint8_t kWont = 252;
  static constexpr std::uint8_t kDo = 253;
  static constexpr std::uint8_t kDont = 254;

  // Appends the data among `raw` to `data`; answers are kept for takeReplies().
  void decode(std::string_view raw, std::string& data);
  // The door's own requests when the connection starts: WILL ECHO, WILL SUPPRESS-GO-AHEAD.
  std::string offer();
  // The answers owed so far, in order; taken once.
  std::string takeReplies();
  // Commands and subnegotiations decoded so far (for tests and logs).
  std::size_t commands() const { return commands_; }
  // Whether the option is in force on the door's side, and on the caller's.
  bool doorWill(std::uint8_t option) const { return door_[option] == Q::kYes; }
  bool callerWill(std::uint8_t option) const { return caller_[option] == Q::kYes; }
  // A new connection: data mode, every option off, nothing owed.
  void reset();

 private:
  // An option's state on one side (RFC 1143; the door never asks to switch one off while
  // a request is open, so no queue is needed).
  enum class Q : std::uint8_t { kNo, kYes, kWantNo, kWantYes };
  using Sides = std::array<Q, 256>;

  void negotiate(std::uint8_t verb, std::uint8_t option);
  // One side's rules: `enable` is WILL/DO received; yes and no are the verbs to answer.
  void follow(Sides& side, bool supported, bool enable, std::uint8_t option, std::uint8_t yes,
              std::uint8_t no);
  void reply(std::uint8_t verb, std::uint8_t option);
  void takeByte(std::uint8_t byte, std::string& data);

  TelnetFraming framing_;
  Sides door_{};    // WILL/WONT the door sends, DO/DONT the caller sends
  Sides caller_{};  // WILL/WONT the caller sends, DO/DONT the door sends
  std::string replies_;
  bool afterCr_ = false;  // the last data byte was CR: a NUL or LF next is its telnet form
  std::size_t commands_ = 0;
};

}  // namespace quorvan
