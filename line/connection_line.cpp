#include "line/connection_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quorvan {

namespace {

bool isSocket(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode);
}

bool sameDevice(int a, int b) {
  struct stat first {
  }, second{};
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

void makeRaw(termios& settings) {
  settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                             ICRNL | IXON | IXOFF | IXANY | IUCLC | IMAXBEL);
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  settings.c_cflag |= CREAD;
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
}

}  // namespace

ConnectionLine::~ConnectionLine() {
  if (isOpen())
    close();
}

LineOpenResult ConnectionLine::open(const LineOptions& /*options*/) {
  if (isOpen())
    close();
  int inFlags = fcntl(inFd_, F_GETFL);
  int outFlags = fcntl(outFd_, F_GETFL);
  if (inFlags < 0 || outFlags < 0)
    return lineNotOpened(errno);
  if ((inFlags & O_ACCMODE) == O_WRONLY || (outFlags & O_ACCMODE) == O_RDONLY)
    return lineNotOpened(EBADF);

  bool inSocket = isSocket(inFd_);
  bool outSocket = isSocket(outFd_);
  savedIn_ = Saved{.fd = inFd_};
  savedOut_ = Saved{.fd = outFd_};
  bool shared = sameDevice(inFd_, outFd_);
  for (Saved* saved : {&savedIn_, &savedOut_}) {
    if (saved == &savedOut_ && shared && savedIn_.tty)
      break;  // one tty, set up once
    if (isatty(saved->fd) != 0 && tcgetattr(saved->fd, &saved->settings) == 0) {
      termios raw = saved->settings;
      makeRaw(raw);
      saved->tty = tcsetattr(saved->fd, TCSANOW, &raw) == 0;
    }
  }
  // Non-blocking: a flag of the open file, which the BBS may share with us; put back on
  // close. Both were read above, before either was changed, so when the two are one open
  // file each still holds the original flags.
  if (!inSocket) {
    savedIn_.flags = inFlags;
    fcntl(inFd_, F_SETFL, inFlags | O_NONBLOCK);
  }
  if (!outSocket) {
    savedOut_.flags = outFlags;
    fcntl(outFd_, F_SETFL, outFlags | O_NONBLOCK);
  }
  if (!attach(Endpoints{inFd_, outFd_, inSocket, outSocket})) {
    const int error = errno;
    close();
    return lineNotOpened(error);
  }
  return lineOpened();
}

void ConnectionLine::restore(Saved& saved) {
  if (saved.fd < 0)
    return;
  if (saved.tty)
    tcsetattr(saved.fd, TCSANOW, &saved.settings);
  if (saved.flags >= 0)
    fcntl(saved.fd, F_SETFL, saved.flags);
  saved = Saved{};
}

void ConnectionLine::close() {
  detach();
  // In the reverse order of open, so that one open file gets its first flags back.
  restore(savedOut_);
  restore(savedIn_);
}

}  // namespace quorvan
