#pragma once
// Small helpers for the transport tests: socket pairs and ptys with RAII, and reading
// what the other side received with a bounded wait.
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "line/caller_line.h"

namespace quorvan::testing {

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept {
    reset(other.release());
    return *this;
  }
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd = -1) {
    if (fd_ >= 0)
      ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

struct SocketPair {
  Fd door;
  Fd peer;
  SocketPair() {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0) {
      door.reset(fds[0]);
      peer.reset(fds[1]);
    }
  }
};

struct Pty {
  Fd master;
  Fd slave;
  std::string name;
  Pty() {
    int m = -1, s = -1;
    char path[128] = {};
    if (openpty(&m, &s, path, nullptr, nullptr) == 0) {
      master.reset(m);
      slave.reset(s);
      name = path;
    }
  }
};

inline void writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0)
      return;
    done += static_cast<std::size_t>(n);
  }
}

// Reads until `count` bytes came or nothing more arrives within `quiet` (by default a
// limit generous enough for a pty's late hand-over under load; 0 takes only what is there).
inline std::string readSome(int fd, std::size_t count,
                            std::chrono::milliseconds quiet = std::chrono::milliseconds(10'000)) {
  std::string got;
  while (got.size() < count) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(quiet.count())) <= 0)
      break;
    char buffer[4096];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0)
      break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

// What the door sends on a telnet line when it opens: WILL ECHO, WILL SUPPRESS-GO-AHEAD.
// A telnet connection handed over.
inline const LineOptions kTelnetOptions{
    .comPort = 1, .lineKind = LineKind::kInheritedConnection, .telnet = true};
// Subnegotiation's start and end.
inline const std::string kSb("\xff\xfa", 2);
inline const std::string kSe("\xff\xf0", 2);
inline const std::string kTelnetOffer("\xff\xfb\x01\xff\xfb\x03", 6);

// Bytes as hexadecimal pairs, so that a failed comparison shows the protocol's bytes.
inline std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    out += digits[b >> 4];
    out += digits[b & 15];
    out += ' ';
  }
  return out;
}

}  // namespace quorvan::testing
