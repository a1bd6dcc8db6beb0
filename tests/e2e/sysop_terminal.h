#pragma once
// The test side of the sysop's console in a session on the inherited connection: a pty
// whose device the door is given in QUORVAN_CONSOLE.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include "tests/e2e/door_harness.h"

namespace quorvan::e2e {

// The test side of the sysop's terminal: collects what curses draws, types keys.
class SysopTerminal {
 public:
  SysopTerminal() {
    char name[128] = {};
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&master_, &slave_, name, nullptr, &size) != 0)
      return;
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    name_ = name;
  }
  ~SysopTerminal() {
    if (master_ >= 0)
      ::close(master_);
    if (slave_ >= 0)
      ::close(slave_);
  }
  SysopTerminal(const SysopTerminal&) = delete;
  SysopTerminal& operator=(const SysopTerminal&) = delete;

  const std::string& name() const { return name_; }
  void pump() {
    pollfd p{master_, POLLIN, 0};
    while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0) {
      char buffer[4096];
      ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0)
        break;
      received_.append(buffer, static_cast<std::size_t>(n));
    }
  }
  void type(const std::string& bytes) {
    ssize_t written = ::write(master_, bytes.data(), bytes.size());
    (void)written;
  }
  const std::string& received() const { return received_; }
  bool has(const std::string& text, std::size_t from = 0) const {
    return received_.find(text, from) != std::string::npos;
  }

 private:
  int master_ = -1;
  int slave_ = -1;  // kept open so the master reads on while the door reopens it
  std::string name_;
  std::string received_;
};

// Pumps both the caller's and the sysop's terminal until `done`, or the time is up.
inline bool waitForBoth(Terminal& caller, SysopTerminal& sysop, const std::function<bool()>& done,
                        std::chrono::milliseconds limit) {
  return caller.waitUntil(
      [&] {
        sysop.pump();
        return done();
      },
      limit);
}

}  // namespace quorvan::e2e
