#pragma once
// The caller's connection inherited on standard input and output, as BBS packages hand a
// native door its caller: a socket, a pty or a tty (or a pair of pipes). It is usable
// when standard input can be read and waited on and standard output can be written. A
// tty is put in raw mode; descriptors that are not sockets are switched to non-blocking
// (sockets are used with MSG_DONTWAIT instead, so the open file the BBS shares with us is
// not touched); closing puts both back as found. The kernel's XON/XOFF is off: the
// caller's is taken off above the line, the same way on every kind of connection
// (line/flow_control_line.h; on a connection that speaks telnet, only among the data).
// The carrier is lost when the connection ends: end of file, EPIPE, ECONNRESET, EIO,
// POLLHUP or POLLERR.
#include <termios.h>

#include "line/stream_line.h"

namespace quorvan {

class ConnectionLine final : public StreamLine {
 public:
  // The descriptors are 0 and 1 in the door; tests pass their own.
  explicit ConnectionLine(LineLimits limits = {}, int inFd = 0, int outFd = 1)
      : StreamLine(limits), inFd_(inFd), outFd_(outFd) {}
  ~ConnectionLine() override;

  // Opened when both descriptors are open and usable; else the line stays closed.
  LineOpenResult open(const LineOptions& options) override;
  // Restores the descriptors' modes; they stay open.
  void close() override;

 private:
  struct Saved {
    int fd = -1;
    int flags = -1;    // file status flags before we set O_NONBLOCK; -1 = untouched
    bool tty = false;  // termios saved below
    termios settings{};
  };
  void restore(Saved& saved);

  int inFd_;
  int outFd_;
  Saved savedIn_;
  Saved savedOut_;
};

}  // namespace quorvan
