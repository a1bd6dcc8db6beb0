#pragma once
// What the two real lines have in common: a connection made of an input and an output
// descriptor (the same one for a tty), read without blocking into a ReceiveBuffer (at most
// its room: while it is full the kernel keeps the rest and holds the caller back), and
// written in bounded waits. The bytes are passed on as they came: the caller's XON/XOFF is
// taken off above (line/flow_control_line.h), after the telnet layer when there is one.
// The carrier is lost when the connection ends (end of file, EPIPE, ECONNRESET, EIO, a
// hang-up or an error reported by poll) or when the line's own carrier signal says so (a
// tty with modem lines). A send never blocks forever: when the connection takes nothing
// for `sendStall` (a stalled peer) the line counts as dead.
#include <chrono>
#include <cstddef>

#include "line/caller_line.h"
#include "line/line_limits.h"
#include "line/receive_buffer.h"

namespace quorvan {

class StreamLine : public CallerLine {
 public:
  explicit StreamLine(LineLimits limits) : limits_(limits), buffer_(limits.receiveCapacity) {}
  ~StreamLine() override;
  StreamLine(const StreamLine&) = delete;
  StreamLine& operator=(const StreamLine&) = delete;

  bool isOpen() const override { return open_; }
  void purge() override;
  bool waiting() override;
  std::optional<std::uint8_t> read() override;
  bool noCarrier() override;
  void send(std::string_view bytes) override;
  bool carrierLossRaised() const override { return raised_; }
  // An epoll descriptor that is readable when the connection has bytes or hangs up, and
  // when a hang-up signal arrives.
  int pollFd() const override { return open_ ? epollFd_ : -1; }
  std::optional<std::size_t> queuedBytes() const override;

  // Bytes dropped because the receive buffer was full: none, as the line reads only its
  // room.
  std::size_t droppedBytes() const { return buffer_.dropped(); }

 protected:
  struct Endpoints {
    int in = -1;
    int out = -1;
    bool inIsSocket = false;
    bool outIsSocket = false;
  };
  // Starts using the descriptors (which stay the subclass's to close); false when the
  // input cannot be waited on.
  bool attach(const Endpoints& endpoints);
  // Stops using them.
  void detach();
  // The line's own carrier signal; true when it says the carrier is gone.
  virtual bool modemCarrierLost() { return false; }
  // Drops what the kernel holds for us, before the buffer is emptied by purge().
  virtual void flushKernelInput() {}
  bool carrierLost() const { return lost_; }
  void markCarrierLost() {
    lost_ = true;
    raised_ = true;
  }

 private:
  // Reads what the input has into the buffer; the number of bytes read.
  std::size_t fill();
  bool hungUp();
  void waitForLine(std::chrono::steady_clock::time_point deadline);

  LineLimits limits_;
  ReceiveBuffer buffer_;
  Endpoints endpoints_;
  bool outIsLocalSocket_ = false;  // counts buffers, not bytes
  int epollFd_ = -1;
  bool open_ = false;
  bool lost_ = false;
  bool raised_ = false;
};

}  // namespace quorvan
