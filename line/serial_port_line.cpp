#include "line/serial_port_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/com_device.h"

namespace quorvan {

namespace {

// How long closing waits for the output to drain before it drops the rest.
constexpr auto kDrainLimit = std::chrono::seconds(2);

// The device is closed again; the reason is the failed call's.
LineOpenResult closeAfterFailure(int fd) {
  const int error = errno;
  ::close(fd);
  return lineNotOpened(error);
}

}  // namespace

SerialPortLine::~SerialPortLine() {
  if (isOpen())
    close();
}

LineOpenResult SerialPortLine::open(const LineOptions& options) {
  if (isOpen())
    close();
  if (options.comPort <= 0)
    return lineNotOpened();
  std::string path = comDevicePath(options.comPort, environment_);
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return lineNotOpened(errno);
  termios settings{};
  if (tcgetattr(fd, &settings) != 0)
    return closeAfterFailure(fd);
  saved_ = settings;
  // Raw: no echo, no line editing, no signals from the caller's keys, no translation of
  // what either side sends; 8-bit clean. Speed, character size, parity and stop bits stay
  // as found.
  settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                             ICRNL | IXANY | IUCLC | IMAXBEL);
  settings.c_iflag |= IXON | IXOFF;
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  settings.c_cflag |= CREAD | CRTSCTS;
  settings.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &settings) != 0)
    return closeAfterFailure(fd);
  int lines = 0;
  modemLines_ = ioctl(fd, TIOCMGET, &lines) == 0;
  if (modemLines_) {
    int raise = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIS, &raise);
  }
  fd_ = fd;
  if (!attach(Endpoints{fd, fd, false, false})) {
    const int error = errno;
    close();
    return lineNotOpened(error);
  }
  return lineOpened();
}

void SerialPortLine::close() {
  if (fd_ < 0) {
    detach();
    return;
  }
  // Let the last lines reach the caller, but a stopped or dead line must not hold us
  // (the kernel would wait for it when the device is closed).
  int pending = 0;
  if (!carrierLost()) {
    auto deadline = std::chrono::steady_clock::now() + kDrainLimit;
    while (ioctl(fd_, TIOCOUTQ, &pending) == 0 && pending > 0 &&
           std::chrono::steady_clock::now() < deadline) {
      pollfd none{};
      ::poll(&none, 0, 20);
    }
  }
  if (carrierLost() || pending > 0)
    tcflush(fd_, TCOFLUSH);
  termios restored = saved_;
  restored.c_cflag &= ~static_cast<tcflag_t>(HUPCL);  // closing must not drop DTR
  tcsetattr(fd_, TCSANOW, &restored);
  detach();
  ::close(fd_);
  fd_ = -1;
}

bool SerialPortLine::modemCarrierLost() {
  if (!modemLines_ || fd_ < 0)
    return false;
  int lines = 0;
  if (ioctl(fd_, TIOCMGET, &lines) != 0)
    return false;
  return (lines & TIOCM_CD) == 0;
}

void SerialPortLine::flushKernelInput() {
  if (fd_ >= 0)
    tcflush(fd_, TCIFLUSH);
}

}  // namespace quorvan
