#pragma once
// The line to the caller: the operations the door uses. A real line is a tty device (a
// serial port) or the inherited connection on standard input and output.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvan {

// What opening the line came to: open, or not, with the system's reason (errno) when a
// call failed; 0 when none did (port 0, or a descriptor that is no connection).
struct LineOpenResult {
  bool opened = false;
  int error = 0;
  bool operator==(const LineOpenResult&) const = default;
};
constexpr LineOpenResult lineOpened() {
  return {.opened = true};
}
constexpr LineOpenResult lineNotOpened(int error = 0) {
  return {.opened = false, .error = error};
}

// The caller's line: a serial port (by COM port number), or a connection the BBS hands
// over, on standard input and output (/FD) or on the descriptor the drop file names.
enum class LineKind { kSerialPort, kInheritedConnection };

struct LineOptions {
  int comPort = 0;    // 0 = no port: the line stays closed and sending does nothing
  int irqNumber = 0;  // accepted; has no effect on Linux
  LineKind lineKind = LineKind::kSerialPort;
  int flowControl = 3;  // XON/XOFF and RTS/CTS
  // With an inherited connection: its descriptor, when the BBS names one (else
  // standard input and output are the connection).
  int inheritedFd = -1;
  // The connection speaks telnet: its commands are taken off what the caller sends (CR
  // NUL and CR LF arrive as CR, IAC IAC as 0xFF), and a 0xFF the door sends goes out
  // doubled. The door negotiates nothing itself (line/telnet_line.h).
  bool telnet = false;
};

class CallerLine {
 public:
  virtual ~CallerLine() = default;
  // Opened when the port or the inherited connection is usable.
  virtual LineOpenResult open(const LineOptions& options) = 0;
  // Restores what open found; never hangs the caller up.
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  // Drops received bytes not yet read.
  virtual void purge() = 0;
  // True when a received byte waits; false when the carrier is gone.
  virtual bool waiting() = 0;
  // The next received byte, or none at once when none waits. Every byte value is a byte
  // the caller sent, NUL included.
  virtual std::optional<std::uint8_t> read() = 0;
  // True when the carrier is lost; false while present or not open.
  virtual bool noCarrier() = 0;
  // Sends the bytes in order; drops the rest when the carrier is gone.
  virtual void send(std::string_view bytes) = 0;
  // The carrier-loss event: raised by waiting() and send() when they find the carrier
  // gone. The door runs its handler at the next check point.
  virtual bool carrierLossRaised() const = 0;
  // Descriptor readable when caller bytes arrive (or the line hangs up); -1 when none.
  virtual int pollFd() const = 0;
  // Bytes sent but not yet taken by the other side, as the system counts them (a serial
  // port's output queue, a network socket's unsent and unacknowledged bytes, a pipe's
  // content; a pty hands every byte on at once and says 0; a local socket counts buffers,
  // not bytes, and says 0); kHeld while a write would block or the caller's XOFF holds
  // our sending; none when the line cannot tell. What lies beyond (a modem's own buffer)
  // it never sees.
  virtual std::optional<std::size_t> queuedBytes() const { return std::nullopt; }
  static constexpr std::size_t kHeld = static_cast<std::size_t>(-1);
};

}  // namespace quorvan
