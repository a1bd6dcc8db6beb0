#pragma once
// COM port n as a tty device: the device named by QUORVAN_COMn, else /dev/ttyS(n-1).
// Opened in raw mode with the line speed and character format left as the BBS set them;
// XON/XOFF (IXON, IXOFF) and RTS/CTS (CRTSCTS) flow control are the kernel's, as it can
// stop output at once, including bytes it already holds; DTR and RTS are raised. The
// carrier is the DCD line (TIOCMGET); a device without modem lines, such as a pty, has
// its carrier in the connection itself (hang-up, EIO, end of file). Closing restores the
// settings found, with HUPCL off, so the caller stays connected for the BBS.
#include <termios.h>

#include <string>

#include "line/stream_line.h"
#include "platform/com_device.h"
#include "platform/environment.h"

namespace quorvan {

class SerialPortLine final : public StreamLine {
 public:
  explicit SerialPortLine(const Environment& environment, LineLimits limits = {})
      : StreamLine(limits), environment_(environment) {}
  ~SerialPortLine() override;

  // Port 0, or a device that cannot be opened as a tty, leaves the line closed (with the
  // system's reason when a call failed).
  LineOpenResult open(const LineOptions& options) override;
  void close() override;

  bool hasModemLines() const { return modemLines_; }

 protected:
  bool modemCarrierLost() override;
  void flushKernelInput() override;

 private:
  const Environment& environment_;
  int fd_ = -1;
  termios saved_{};
  bool modemLines_ = false;
};

}  // namespace quorvan
