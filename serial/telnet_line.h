#pragma once
// The telnet protocol on the caller's connection (libtelnet), between the line and the
// door: the caller's commands and subnegotiations (window size, terminal type...) are
// taken off what the door reads, an escaped 0xFF (IAC IAC) arrives as one 0xFF, CR NUL and
// CR LF arrive as one CR (a lone LF stays LF), and a 0xFF the door sends goes out as
// IAC IAC. The door starts no negotiation: the BBS set the connection up. An option the
// caller asks for is refused (WONT/DONT, as telnet requires); nothing else is ever sent
// that the door did not send.
//
// The inner line keeps its receive bound: bytes are taken from it one at a time, only
// while no decoded byte waits, so at most one decoded byte is held here and the rest stays
// in the inner line's bounded buffer (or the kernel, which holds the caller back). A
// command split across reads is completed when its remaining bytes arrive. The inner line
// is opened with the same options, so it knows the connection speaks telnet: XON and XOFF
// are flow control only among the data, never inside a command (serial/receive_buffer.h).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/serial_line.h"
#include "serial/telnet_framing.h"

namespace quorvan {

class TelnetLine final : public SerialLine {
 public:
  // Bytes taken from the inner line per call at most when they hold only telnet commands:
  // a flood of commands cannot hold the door (the rest is taken at the next poll).
  static constexpr std::size_t kMaxBytesPerPoll = 8192;

  explicit TelnetLine(std::unique_ptr<SerialLine> inner);
  ~TelnetLine() override;
  TelnetLine(const TelnetLine&) = delete;
  TelnetLine& operator=(const TelnetLine&) = delete;

  // Opens the inner line with the same options; the protocol starts afresh. Sends nothing.
  std::uint16_t open(const SerialOpenOptions& options) override;
  void close() override;
  bool isOpen() const override { return inner_->isOpen(); }
  // Drops the data received so far; commands among it are still followed, so one that is
  // cut by the purge does not swallow what comes after it.
  void purge() override;
  // True only when a data byte (after the protocol) waits; false when the carrier is gone.
  bool waiting() override;
  // The next data byte, or 0 at once when none waits.
  std::uint8_t read() override;
  bool noCarrier() override { return inner_->noCarrier(); }
  // Sends the bytes with each 0xFF doubled.
  void send(std::string_view bytes) override;
  bool carrierLossRaised() const override { return inner_->carrierLossRaised(); }
  // The inner line's descriptor: readable when bytes arrive, commands or data.
  int pollFd() const override { return inner_->pollFd(); }

  SerialLine& inner() { return *inner_; }
  // Telnet commands and subnegotiations taken off the input so far (for tests and logs).
  std::size_t commandsConsumed() const { return commands_; }

 private:
  // libtelnet's state tracker, and its events handled.
  struct Protocol;

  // A fresh protocol state: data mode, nothing decoded.
  void restart();
  // libtelnet starts afresh; what was decoded stays.
  void restartProtocol();
  // Takes bytes from the inner line until a data byte is decoded, the inner line has none,
  // or `limit` bytes were taken.
  void pull(std::size_t limit);
  // One byte from the line through the protocol.
  void feed(std::uint8_t byte);
  void takeData(const char* data, std::size_t size);
  // Sends the refusals the protocol produced while decoding.
  void flushReplies();

  std::unique_ptr<SerialLine> inner_;
  std::unique_ptr<Protocol> protocol_;
  std::string decoded_;        // data bytes ready for the door: at most a few
  std::size_t decodedAt_ = 0;  // the next one to read
  std::string replies_;        // negotiation answers to send after decoding
  std::string outgoing_;       // the escaped text of one send()
  bool sending_ = false;       // libtelnet's output is the door's text, not a reply
  bool afterCr_ = false;       // the last data byte was CR: a NUL or LF after it goes
  bool restartNeeded_ = false;
  // The stream's framing, followed alongside libtelnet: when libtelnet gives up on a
  // subnegotiation longer than its buffer it would take the rest of it as data; the rest,
  // up to IAC SE, is skipped here instead.
  TelnetFraming framing_;
  bool feedingSubnegotiationBody_ = false;
  bool skipping_ = false;
  std::size_t commands_ = 0;
};

}  // namespace quorvan
