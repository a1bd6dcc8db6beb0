// The door behind a real BBS-style front end on loopback: telnetd, started per connection
// by systemd-socket-activate, hands the door a pty as its controlling terminal with the
// telnet protocol already stripped. When the caller disconnects, telnetd closes the pty:
// the door gets SIGHUP and a hang-up, and must end with the drop file written back.
// The stand-alone service's script runs behind the same front end. Skipped where telnetd
// is not installed (package inetutils-telnetd).
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/e2e/door_harness.h"
#include "tests/e2e/standalone_script.h"

namespace quorvan::e2e {
namespace {

constexpr const char* kTelnetd = "/usr/sbin/telnetd";
constexpr const char* kActivate = "/usr/bin/systemd-socket-activate";

int freeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

int connectWithin(int port, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
      return fd;
    ::close(fd);
    std::this_thread::sleep_for(50ms);  // the front end is still starting
  }
  return -1;
}

// The front end, listening on a free loopback port until the test ends.
class Frontend {
 public:
  Frontend(const std::string& wrapper, const std::string& log) : port_(freeLoopbackPort()) {
    if (port_ == 0)
      return;
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
      }
      std::string listen = "127.0.0.1:" + std::to_string(port_);
      execl(kActivate, kActivate, "-l", listen.c_str(), "-a", "--inetd", kTelnetd, "-h", "-E",
            wrapper.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  // The caller's end of a new connection, or -1 when nothing listens within `limit`.
  int connect(std::chrono::milliseconds limit) const {
    return port_ == 0 ? -1 : connectWithin(port_, limit);
  }
  ~Frontend() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  int port_;
  pid_t pid_ = -1;
};

TEST(Telnetd, CallerDisconnectingMidRoundEndsTheDoorWithTheWriteBack) {
  if (access(kTelnetd, X_OK) != 0 || access(kActivate, X_OK) != 0) {
    GTEST_SKIP() << "needs telnetd (inetutils-telnetd) and systemd-socket-activate";
  }
  DoorDirectory directory;
  std::string wrapper = directory.file("door.sh");
  {
    std::ofstream script(wrapper);
    script << "#!/bin/sh\ncd '" << directory.path() << "' || exit 1\necho $$ > door.pid\n"
           << "exec '" << QUORVAN_BINARY << "' door.cfg /FD 2> stderr.txt\n";
  }
  chmod(wrapper.c_str(), 0755);
  Frontend frontend(wrapper, directory.file("frontend.log"));
  int fd = frontend.connect(10s);
  ASSERT_GE(fd, 0) << "telnetd did not listen";

  Terminal terminal(fd);
  terminal.telnet = true;
  std::size_t play = throughTheOpening(terminal);
  ASSERT_NE(play, std::string::npos) << terminal.received();
  EXPECT_EQ(terminal.cursorQueries(), 3);  // the detection's one, the character-set probe's two
  ASSERT_TRUE(intoTheRound(terminal, play));

  pid_t door = std::stoi(directory.read("door.pid"));
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, door, 0));
  ASSERT_GE(pidfd, 0) << "the door is not running";
  ::close(fd);  // the caller disconnects
  pollfd p{pidfd, POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 15000), 1) << "the door is still running";
  ::close(pidfd);
  EXPECT_EQ(directory.writeBacks(), 1);
  EXPECT_EQ(directory.doorSysLine(10), "JOHN DOE");
}

// The stand-alone service: telnetd runs the script the package installs, which gives each
// caller a guest drop file in a directory of its own, removed when the caller leaves, and
// keeps the table in the shared data directory. The script's settings file is the test's.
TEST(Telnetd, TheStandAloneServicePlaysAGuestAndKeepsTheSharedTable) {
  if (access(kTelnetd, X_OK) != 0 || access(kActivate, X_OK) != 0) {
    GTEST_SKIP() << "needs telnetd (inetutils-telnetd) and systemd-socket-activate";
  }
  testing::TempDir work;
  testing::TempDir data;
  testing::TempDir nodes;
  work.write("settings", "QUORVAN_DATA='" + data.path() + "'\nQUORVAN_BBS='Loopback BBS'\n" +
                             "QUORVAN_NODES='" + nodes.path() + "'\n");
  std::string script = installStandaloneScript(work, work.file("settings"), QUORVAN_BINARY);
  ASSERT_FALSE(script.empty());
  Frontend frontend(script, work.file("frontend.log"));
  int fd = frontend.connect(10s);
  ASSERT_GE(fd, 0) << "telnetd did not listen";

  Terminal terminal(fd);
  terminal.telnet = true;
  std::size_t play = throughTheOpening(terminal);
  ASSERT_NE(play, std::string::npos) << terminal.received();
  ASSERT_TRUE(intoTheRound(terminal, play));
  EXPECT_FALSE(std::filesystem::is_empty(nodes.path()));  // the caller's node directory
  terminal.type("Q");
  std::size_t end = declineTheClosingQuestions(terminal, play);
  ASSERT_NE(end, std::string::npos) << terminal.received().substr(play);
  EXPECT_NE(terminal.waitForText("LOOPBACK BBS", end - 1), std::string::npos);
  EXPECT_TRUE(terminal.waitForEnd(30s));
  ::close(fd);

  ASSERT_TRUE(data.exists("VESKAR.PLR"));
  EXPECT_EQ(data.read("VESKAR.PLR").substr(0, 7), "GUEST\r\n");
  EXPECT_FALSE(data.exists("JAMBRL.ERR")) << data.read("JAMBRL.ERR");
  // The node directory goes once the door has ended; telnetd may still be closing.
  terminal.waitUntil([&] { return std::filesystem::is_empty(nodes.path()); }, 10s);
  EXPECT_TRUE(std::filesystem::is_empty(nodes.path()));
}

}  // namespace
}  // namespace quorvan::e2e
