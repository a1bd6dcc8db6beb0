#include "line/stream_line.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "line/poll_until.h"
#include "platform/signals.h"

namespace quorvan {

namespace {

constexpr std::size_t kReadChunk = 512;
constexpr std::size_t kWriteChunk = 1024;
// fill() reads at most this many chunks per call, so a flood cannot hold the door.
constexpr int kMaxReadsPerFill = 16;

}  // namespace

StreamLine::~StreamLine() {
  if (epollFd_ >= 0)
    ::close(epollFd_);
}

bool StreamLine::attach(const Endpoints& endpoints) {
  detach();
  epollFd_ = epoll_create1(EPOLL_CLOEXEC);
  if (epollFd_ < 0)
    return false;
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = endpoints.in;
  if (epoll_ctl(epollFd_, EPOLL_CTL_ADD, endpoints.in, &event) != 0) {
    // A regular file or /dev/null: nothing we could wait on.
    ::close(epollFd_);
    epollFd_ = -1;
    return false;
  }
  if (int wake = hangupWakeFd(); wake >= 0) {
    event.data.fd = wake;
    epoll_ctl(epollFd_, EPOLL_CTL_ADD, wake, &event);
  }
  endpoints_ = endpoints;
  int domain = 0;
  socklen_t length = sizeof domain;
  outIsLocalSocket_ = endpoints.outIsSocket &&
                      ::getsockopt(endpoints.out, SOL_SOCKET, SO_DOMAIN, &domain, &length) == 0 &&
                      domain == AF_UNIX;
  buffer_.reset();
  open_ = true;
  lost_ = false;
  raised_ = false;
  return true;
}

void StreamLine::detach() {
  if (epollFd_ >= 0)
    ::close(epollFd_);
  epollFd_ = -1;
  endpoints_ = Endpoints{};
  buffer_.reset();
  open_ = false;
}

std::size_t StreamLine::fill() {
  if (!open_ || lost_)
    return 0;
  std::size_t total = 0;
  char chunk[kReadChunk];
  for (int reads = 0; reads < kMaxReadsPerFill; ++reads) {
    // At most the room left: while the buffer is full the kernel keeps the bytes (and
    // holds the caller back).
    const std::size_t want = std::min(sizeof chunk, buffer_.room());
    if (want == 0) {
      if (hungUp())
        markCarrierLost();
      return total;
    }
    ssize_t n = endpoints_.inIsSocket ? ::recv(endpoints_.in, chunk, want, MSG_DONTWAIT)
                                      : ::read(endpoints_.in, chunk, want);
    if (n > 0) {
      buffer_.keep(std::string_view(chunk, static_cast<std::size_t>(n)));
      total += static_cast<std::size_t>(n);
      if (static_cast<std::size_t>(n) < want)
        return total;
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      return total;
    // End of file, or EIO (a pty whose other side closed), ECONNRESET and the like.
    markCarrierLost();
    return total;
  }
  return total;
}

bool StreamLine::hungUp() {
  pollfd fds[2] = {{endpoints_.in, 0, 0}, {endpoints_.out, 0, 0}};
  nfds_t count = endpoints_.out == endpoints_.in ? 1 : 2;
  if (::poll(fds, count, 0) <= 0)
    return false;
  constexpr short kGone = POLLHUP | POLLERR | POLLNVAL;
  return (fds[0].revents & kGone) != 0 || (count == 2 && (fds[1].revents & kGone) != 0);
}

void StreamLine::purge() {
  buffer_.clear();
  if (!open_ || lost_)
    return;
  flushKernelInput();
  // Whatever has arrived so far goes too.
  for (int round = 0; round < kMaxReadsPerFill && fill() > 0; ++round)
    buffer_.clear();
  buffer_.clear();
}

bool StreamLine::waiting() {
  if (!open_)
    return false;
  if (!lost_ && modemCarrierLost())
    markCarrierLost();
  if (!lost_ && buffer_.empty())
    fill();
  if (lost_) {
    raised_ = true;
    return false;
  }
  return !buffer_.empty();
}

std::optional<std::uint8_t> StreamLine::read() {
  if (!open_)
    return std::nullopt;
  if (buffer_.empty())
    fill();
  return buffer_.pop();
}

bool StreamLine::noCarrier() {
  if (!open_)
    return false;
  if (!lost_ && modemCarrierLost())
    markCarrierLost();
  if (!lost_)
    fill();
  if (!lost_ && hungUp())
    markCarrierLost();
  return lost_;
}

void StreamLine::send(std::string_view bytes) {
  if (!open_ || bytes.empty())
    return;
  if (!lost_ && modemCarrierLost())
    markCarrierLost();
  if (lost_) {
    raised_ = true;
    return;
  }
  using std::chrono::steady_clock;
  auto deadline = steady_clock::now() + limits_.sendStall;
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    fill();  // the end of the connection may have come in
    if (lost_)
      return;
    std::size_t chunk = std::min(bytes.size() - sent, kWriteChunk);
    const char* data = bytes.data() + sent;
    ssize_t n = endpoints_.outIsSocket
                    ? ::send(endpoints_.out, data, chunk, MSG_DONTWAIT | MSG_NOSIGNAL)
                    : ::write(endpoints_.out, data, chunk);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      deadline = steady_clock::now() + limits_.sendStall;
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
      markCarrierLost();  // EPIPE, ECONNRESET, EIO: the rest of the text is dropped
      return;
    }
    // The connection takes nothing now: wait, but not forever. A hang-up signal ends the
    // wait at once; the check point after this send ends the session.
    if (hangupSignalled())
      return;
    if (steady_clock::now() >= deadline) {
      markCarrierLost();
      return;
    }
    waitForLine(deadline);
  }
}

std::optional<std::size_t> StreamLine::queuedBytes() const {
  if (!open_)
    return std::nullopt;
  // A line that would not take a write now holds everything (a pty says nothing else).
  pollfd writable{endpoints_.out, POLLOUT, 0};
  if (::poll(&writable, 1, 0) != 1 || (writable.revents & POLLOUT) == 0)
    return kHeld;
  // A local socket counts its buffers' whole size, not the bytes in them: that it takes
  // more (below a quarter of its send buffer) is all it says.
  if (outIsLocalSocket_)
    return 0;
  // TIOCOUTQ is SIOCOUTQ for a network socket; a pipe answers FIONREAD for what it holds.
  int queued = 0;
  if (::ioctl(endpoints_.out, TIOCOUTQ, &queued) == 0 && queued >= 0)
    return static_cast<std::size_t>(queued);
  struct stat status {};
  if (::fstat(endpoints_.out, &status) == 0 && S_ISFIFO(status.st_mode) &&
      ::ioctl(endpoints_.out, FIONREAD, &queued) == 0 && queued >= 0)
    return static_cast<std::size_t>(queued);
  return std::nullopt;
}

void StreamLine::waitForLine(std::chrono::steady_clock::time_point deadline) {
  pollfd fds[3];
  nfds_t count = 0;
  fds[count++] = pollfd{endpoints_.out, POLLOUT, 0};
  // Input matters while it can be read: for the end of the connection.
  if (!buffer_.full())
    fds[count++] = pollfd{endpoints_.in, POLLIN, 0};
  pollUntil(fds, count, deadline);
}

}  // namespace quorvan
