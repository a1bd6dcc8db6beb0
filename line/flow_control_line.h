#pragma once
// The caller's XON/XOFF on top of the line that brings the data (a stream line, or the
// telnet layer over one): XOFF holds our sending until XON, and neither reaches the door.
// The data bytes are taken from the inner line as they arrive, ahead of the door's reads,
// so an XOFF is seen while the door sends, into a receive buffer of the line's capacity:
// while our sending is held the inner line is read on to find the XON, and data beyond the
// capacity is then dropped (and counted); otherwise only the buffer's room is taken and the
// rest waits in the inner line (and the kernel, which holds the caller back). A send held
// for longer than the line's send-stall limit (an XOFF never released) ends the line, as a
// stalled connection does.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "line/caller_line.h"
#include "line/line_limits.h"
#include "line/receive_buffer.h"
#include "line/xon_xoff.h"

namespace quorvan {

class FlowControlLine final : public CallerLine {
 public:
  // Bytes taken from the inner line per call at most: a flood while our sending is held
  // cannot hold the door.
  static constexpr std::size_t kMaxBytesPerPoll = 8192;
  // What one send hands the inner line at most between looks for an XOFF.
  static constexpr std::size_t kSendChunk = 1024;

  FlowControlLine(std::unique_ptr<CallerLine> inner, LineLimits limits);
  ~FlowControlLine() override;
  FlowControlLine(const FlowControlLine&) = delete;
  FlowControlLine& operator=(const FlowControlLine&) = delete;

  LineOpenResult open(const LineOptions& options) override;
  void close() override;
  bool isOpen() const override { return inner_->isOpen(); }
  // Drops the data received so far; an XON or XOFF among it still counts.
  void purge() override;
  bool waiting() override;
  std::optional<std::uint8_t> read() override;
  bool noCarrier() override { return stalled_ || inner_->noCarrier(); }
  // Sends the bytes once XOFF does not hold our sending.
  void send(std::string_view bytes) override;
  bool carrierLossRaised() const override { return stalled_ || inner_->carrierLossRaised(); }
  int pollFd() const override { return inner_->pollFd(); }
  // kHeld while the caller's XOFF holds our sending; else the inner line's count.
  std::optional<std::size_t> queuedBytes() const override;

  CallerLine& inner() { return *inner_; }
  // Data bytes dropped because the receive buffer was full while our sending was held.
  std::size_t droppedBytes() const { return buffer_.dropped(); }

 private:
  void restart();
  // Takes what the inner line has (at most the buffer's room unless held); the number of
  // bytes taken.
  std::size_t takeArrived();
  void waitForXon(std::chrono::steady_clock::time_point deadline);

  std::unique_ptr<CallerLine> inner_;
  LineLimits limits_;
  ReceiveBuffer buffer_;
  XonXoff flow_;
  bool stalled_ = false;  // an XOFF held a send past the stall limit
};

}  // namespace quorvan
