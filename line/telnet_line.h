#pragma once
// The telnet protocol on the caller's connection, between the line and the door: what the
// caller sends is decoded by line/telnet_decoder.h (commands taken off, IAC IAC as one
// 0xFF, CR NUL and CR LF as one CR), a 0xFF the door sends goes out as IAC IAC, and the
// decoder's answers to the caller's negotiation go out as they are owed. When the line
// opens, the door offers WILL ECHO and WILL SUPPRESS-GO-AHEAD, which keeps a telnet client
// in character mode with its local echo off; it does not wait for the answers.
//
// The inner line keeps its receive bound: bytes are taken from it in reads of up to
// kDecodeChunk, only while no decoded byte waits, so at most one read's data is held here
// and the rest stays in the inner line's bounded buffer (or the kernel, which holds the
// caller back). A command split across reads is completed when its remaining bytes
// arrive. The inner line passes every byte on as it came: the caller's XON and XOFF are
// taken off above this layer, among the data it gives (line/flow_control_line.h), so a
// 17 or 19 inside a command is never flow control.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "line/caller_line.h"
#include "line/telnet_decoder.h"

namespace quorvan {

class TelnetLine final : public CallerLine {
 public:
  // Bytes taken from the inner line per call at most when they hold only telnet commands:
  // a flood of commands cannot hold the door (the rest is taken at the next poll).
  static constexpr std::size_t kMaxBytesPerPoll = 8192;
  // Bytes decoded at once: the most data held here.
  static constexpr std::size_t kDecodeChunk = 512;

  // `offer`: whether open() sends the door's offer; a line opened again on a connection
  // that had it already (the idle caller's refresh) does not repeat it.
  explicit TelnetLine(std::unique_ptr<CallerLine> inner, bool offer = true);
  ~TelnetLine() override;
  TelnetLine(const TelnetLine&) = delete;
  TelnetLine& operator=(const TelnetLine&) = delete;

  // Opens the inner line with the same options; the protocol starts afresh and, when the
  // line is open to a caller (a port other than 0), the door's offer goes out (see the
  // constructor).
  LineOpenResult open(const LineOptions& options) override;
  void close() override;
  bool isOpen() const override { return inner_->isOpen(); }
  // Drops the data received so far; commands among it are still followed, so one that is
  // cut by the purge does not swallow what comes after it.
  void purge() override;
  // True only when a data byte (after the protocol) waits; false when the carrier is gone.
  bool waiting() override;
  // The next data byte, or none at once when none waits.
  std::optional<std::uint8_t> read() override;
  bool noCarrier() override { return inner_->noCarrier(); }
  // Sends the bytes with each 0xFF doubled.
  void send(std::string_view bytes) override;
  bool carrierLossRaised() const override { return inner_->carrierLossRaised(); }
  // The inner line's descriptor: readable when bytes arrive, commands or data.
  int pollFd() const override { return inner_->pollFd(); }
  std::optional<std::size_t> queuedBytes() const override { return inner_->queuedBytes(); }

  CallerLine& inner() { return *inner_; }
  const TelnetDecoder& decoder() const { return decoder_; }
  // Telnet commands and subnegotiations taken off the input so far (for tests and logs).
  std::size_t commandsConsumed() const { return decoder_.commands(); }

 private:
  void restart();
  // Takes up to kDecodeChunk bytes from the inner line and decodes them; the number taken.
  std::size_t decodeOneRead(std::size_t limit);
  // Decodes until a data byte waits, the inner line has none, or `limit` bytes were taken.
  void pull(std::size_t limit);
  // Sends the answers the decoder owes.
  void flushReplies();
  void dropDecoded();

  std::unique_ptr<CallerLine> inner_;
  bool offer_;
  TelnetDecoder decoder_;
  std::string raw_;            // one read taken from the inner line
  std::string decoded_;        // data bytes ready for the door: at most one read's
  std::size_t decodedAt_ = 0;  // the next one to read
};

}  // namespace quorvan
