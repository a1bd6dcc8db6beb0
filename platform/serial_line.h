#pragma once
// The line to the caller: the seven operations the door uses. A real line is a tty
// device (a serial port) or the inherited connection on standard input and output.
#include <cstdint>
#include <string_view>

namespace quorvan {

constexpr std::uint16_t kFossilPresent = 0x1954;

struct SerialOpenOptions {
  int comPort = 0;         // 0 = no port: the line stays closed and sending does nothing
  int irqNumber = 0;       // accepted; has no effect on Linux
  bool useFossil = false;  // the inherited connection on standard input and output
  int flowControl = 3;     // XON/XOFF and RTS/CTS
  // With useFossil: the inherited connection's descriptor, when the BBS names one (else
  // standard input and output are the connection).
  int inheritedFd = -1;
  // The connection speaks telnet: its commands are taken off what the caller sends (CR
  // NUL and CR LF arrive as CR, IAC IAC as 0xFF), and a 0xFF the door sends goes out
  // doubled. The door negotiates nothing itself (serial/telnet_line.h).
  bool telnet = false;
};

class SerialLine {
 public:
  virtual ~SerialLine() = default;
  // COMOPEN: returns the status word (0x1954 when the inherited connection is usable).
  virtual std::uint16_t open(const SerialOpenOptions& options) = 0;
  // COMCLOSE: restores what open found; never hangs the caller up.
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  // COMPURGE: drops received bytes not yet read.
  virtual void purge() = 0;
  // COMWAITING: true when a received byte waits; false when the carrier is gone.
  virtual bool waiting() = 0;
  // COMREAD: the next received byte, or 0 at once when none waits.
  virtual std::uint8_t read() = 0;
  // COMNOCARRIER: true when the carrier is lost; false while present or not open.
  virtual bool noCarrier() = 0;
  // COMSEND: sends the bytes in order; drops the rest when the carrier is gone.
  virtual void send(std::string_view bytes) = 0;
  // The carrier-loss event: raised by waiting() and send() when they find the carrier
  // gone. The door runs its handler at the next check point.
  virtual bool carrierLossRaised() const = 0;
  // Descriptor readable when caller bytes arrive (or the line hangs up); -1 when none.
  virtual int pollFd() const = 0;
};

}  // namespace quorvan
