// The caller's real telnet client (inetutils telnet, package telnet) under a pty, against
// the door on /TELNET behind a front end that negotiates nothing and passes the bytes on
// (as socat's EXEC does): the door's offer puts the client in character mode, so the
// cursor reports the character-set probe asks for reach the door at once and are never
// echoed by the client, the probe chooses UTF-8, and a paste of 8000 bytes ending in ENTER
// gives the door its ENTER. Skipped where the client is not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "tests/e2e/door_harness.h"

namespace quorvan::e2e {
namespace {

constexpr const char* kTelnetClient = "/usr/bin/inetutils-telnet";

// A listening socket on loopback, on a port of the kernel's choosing.
struct Listener {
  int fd = -1;
  int port = 0;
  Listener() {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 1) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    port = ntohs(address.sin_port);
  }
  ~Listener() { ::close(fd); }
  // The next connection, or -1 when none came within `limit`.
  int accept(std::chrono::milliseconds limit) const {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(limit.count())) != 1)
      return -1;
    return ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
  }
};

// The front end: bytes pass both ways unchanged until either side ends.
class Relay {
 public:
  Relay(int caller, int door) : caller_(caller), thread_([this, door] { run(door); }) {}
  ~Relay() {
    ::shutdown(caller_, SHUT_RDWR);  // ends the loop
    thread_.join();
    ::close(caller_);
  }
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;

 private:
  // Both ends are sockets; the one the destructor shuts down may still be written to
  // once, which must fail with EPIPE rather than kill the test with SIGPIPE.
  static bool copy(int from, int to) {
    char buffer[4096];
    ssize_t n = ::read(from, buffer, sizeof buffer);
    for (ssize_t done = 0; n > 0 && done < n;) {
      ssize_t w = ::send(to, buffer + done, static_cast<std::size_t>(n - done), MSG_NOSIGNAL);
      if (w <= 0)
        return false;
      done += w;
    }
    return n > 0;
  }
  void run(int door) {
    for (;;) {
      pollfd fds[2] = {{caller_, POLLIN, 0}, {door, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0)
        return;
      if (fds[0].revents != 0 && !copy(caller_, door))
        return;
      if (fds[1].revents != 0 && !copy(door, caller_))
        return;
    }
  }
  int caller_;
  std::thread thread_;
};

// The client under a pty of 80 x 25, speaking UTF-8.
pid_t startClient(int port, int& master) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    ::setenv("LANG", "C.UTF-8", 1);
    ::setenv("TERM", "xterm", 1);
    std::string portText = std::to_string(port);
    execl(kTelnetClient, "telnet", "127.0.0.1", portText.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Types `bytes` into the client's pty while reading what it shows, so that neither side
// waits on the other.
void paste(Terminal& terminal, int master, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    pollfd p{master, POLLIN | POLLOUT, 0};
    if (::poll(&p, 1, 5000) <= 0)
      return;
    if ((p.revents & POLLIN) != 0)
      terminal.pump(std::chrono::milliseconds(0));
    if ((p.revents & POLLOUT) != 0) {
      ssize_t n =
          ::write(master, bytes.data() + done, std::min<std::size_t>(256, bytes.size() - done));
      if (n <= 0)
        return;
      done += static_cast<std::size_t>(n);
    }
  }
}

TEST(TelnetClientUnderPty, CharacterModeUtf8AndAPasteThatKeepsItsEnter) {
  if (::access(kTelnetClient, X_OK) != 0)
    GTEST_SKIP() << "needs the inetutils telnet client (package telnet)";
  Listener listener;
  ASSERT_GT(listener.port, 0);
  int master = -1;
  pid_t client = startClient(listener.port, master);
  ASSERT_GT(client, 0);
  int connection = listener.accept(10s);
  ASSERT_GE(connection, 0) << "the client did not connect";
  DoorDirectory directory;
  DoorProcess door(Link::kSocketPair, directory, {"door.cfg", "/FD", "/TELNET"});
  ASSERT_TRUE(door.started());
  {
    Relay relay(connection, door.peerFd());
    Terminal terminal(master);
    // The screen size, then the probe's character one column wide: UTF-8.
    terminal.cursorReports = {"\x1b[24;80R", "\x1b[3;10R", "\x1b[3;11R"};
    std::size_t at = terminal.waitForText("to Continue", 0);
    ASSERT_NE(at, std::string::npos) << terminal.received();
    EXPECT_NE(terminal.received().find("\xe2\x95\x90"), std::string::npos)
        << "the title's double line is not UTF-8: the probe did not get its answers";
    EXPECT_EQ(terminal.received().find(";10R"), std::string::npos)
        << "the client echoed a cursor report: it is not in character mode";
    paste(terminal, master, std::string(7999, 'x') + "\r");
    EXPECT_NE(terminal.waitForText("To Operate Turret:", at), std::string::npos)
        << "the ENTER at the end of the paste was lost";
  }
  ::close(master);
  kill(client, SIGKILL);
  waitpid(client, nullptr, 0);
}

}  // namespace
}  // namespace quorvan::e2e
