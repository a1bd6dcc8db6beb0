// The sysop's shell (F5) of the built door in a session on the inherited connection whose
// controlling terminal is the caller's pty, as under telnetd or sshd; the sysop's console
// is a second pty named by QUORVAN_CONSOLE. The shell is a script that says where it runs
// and writes to /dev/tty: nothing of it may reach the caller, and /dev/tty must be the
// console, or fail when the console already belongs to another session.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <sstream>

#include "tests/e2e/door_harness.h"
#include "tests/e2e/sysop_terminal.h"

namespace quorvan::e2e {
namespace {

// The shell: its /proc stat line (session, controlling terminal), `tty`, the descriptors
// a program it starts gets, a mark on each of its outputs, and a line read from /dev/tty.
std::string shellScript(const std::string& dir) {
  return "#!/bin/sh\n"
         "cd '" +
         dir +
         "' || exit 1\n"
         "cat /proc/$$/stat > shell-stat.txt\n"
         "tty > shell-tty.txt\n"
         "ls -l /proc/self/fd > shell-fds.txt\n"
         "echo SHELL-STDOUT-MARK\n"
         "echo SHELL-STDERR-MARK >&2\n"
         "if echo SHELL-DEVTTY-MARK > /dev/tty; then\n"
         "  echo SHELL-READY > /dev/tty\n"
         "  read line < /dev/tty\n"
         "  echo \"read: $line\" > shell-devtty.txt\n"
         "else\n"
         "  echo 'no /dev/tty' > shell-devtty.txt\n"
         "fi\n";
}

// A session of its own that holds the console as its controlling terminal, as the sysop's
// login shell on that terminal would.
class TerminalHolder {
 public:
  explicit TerminalHolder(const std::string& device) {
    int ready[2];
    if (pipe2(release_, O_CLOEXEC) != 0 || pipe2(ready, O_CLOEXEC) != 0)
      return;
    pid_ = fork();
    if (pid_ == 0) {
      ::close(release_[1]);
      setsid();
      int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY);
      char byte = fd >= 0 && ioctl(fd, TIOCSCTTY, 0) == 0 ? 'y' : 'n';
      [[maybe_unused]] ssize_t said = ::write(ready[1], &byte, 1);
      while (::read(release_[0], &byte, 1) > 0) {
      }
      _exit(0);
    }
    ::close(ready[1]);
    ::close(release_[0]);
    char byte = 0;
    holding_ = ::read(ready[0], &byte, 1) == 1 && byte == 'y';
    ::close(ready[0]);
  }
  ~TerminalHolder() {
    ::close(release_[1]);
    if (pid_ > 0)
      waitpid(pid_, nullptr, 0);
  }
  TerminalHolder(const TerminalHolder&) = delete;
  TerminalHolder& operator=(const TerminalHolder&) = delete;
  bool holding() const { return holding_; }

 private:
  int release_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool holding_ = false;
};

// Session and controlling terminal (as /proc encodes its device number) of a stat line.
struct ProcessStat {
  long session = -1;
  long terminal = -1;
};
ProcessStat parseStat(const std::string& line) {
  std::istringstream fields(line.substr(line.rfind(')') + 1));
  std::string state, parent, group;
  ProcessStat stat;
  fields >> state >> parent >> group >> stat.session >> stat.terminal;
  return stat;
}

long procTerminalNumber(const std::string& device) {
  struct stat info {};
  if (::stat(device.c_str(), &info) != 0)
    return -2;
  const auto major = static_cast<long>(::major(info.st_rdev));
  const auto minor = static_cast<long>(::minor(info.st_rdev));
  return (minor & 0xff) | (major << 8) | ((minor & ~0xffL) << 12);
}

// "N -> target" of each descriptor in `ls -l /proc/self/fd`.
std::map<int, std::string> descriptors(const std::string& listing) {
  std::map<int, std::string> found;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    const auto arrow = line.find(" -> ");
    if (arrow == std::string::npos)
      continue;
    const auto number = line.rfind(' ', arrow - 1);
    found[std::stoi(line.substr(number + 1, arrow - number - 1))] = line.substr(arrow + 4);
  }
  return found;
}

struct ShellCase {
  const char* what;
  bool consoleHeld;  // the console is already another session's controlling terminal
};

void PrintTo(const ShellCase& shellCase, std::ostream* out) {
  *out << shellCase.what;
}

class SysopShell : public ::testing::TestWithParam<ShellCase> {};

TEST_P(SysopShell, RunsOnTheConsoleAndNothingOfItReachesTheCaller) {
  const bool held = GetParam().consoleHeld;
  SysopTerminal sysop;
  ASSERT_FALSE(sysop.name().empty());
  std::unique_ptr<TerminalHolder> holder;
  if (held) {
    holder = std::make_unique<TerminalHolder>(sysop.name());
    ASSERT_TRUE(holder->holding());
  }
  DoorDirectory directory;
  directory.write("shell.sh", shellScript(directory.path()));
  ASSERT_EQ(::chmod(directory.file("shell.sh").c_str(), 0755), 0);
  // A descriptor the BBS left open for the door (no close-on-exec): not the shell's.
  const int leftOpen = ::open(directory.file("DOOR.SYS").c_str(), O_RDONLY);
  ASSERT_GE(leftOpen, 0);
  DoorProcess door(Link::kControllingPty, directory, {},
                   {{"QUORVAN_CONSOLE", sysop.name()},
                    {"QUORVAN_CONSOLE_TERM", "xterm"},
                    {"SHELL", directory.file("shell.sh")}});
  ::close(leftOpen);
  ASSERT_TRUE(door.started());
  Terminal caller(door.peerFd());
  auto waitBoth = [&](const std::function<bool()>& done, std::chrono::milliseconds limit) {
    return waitForBoth(caller, sysop, done, limit);
  };

  std::size_t at = caller.waitForText("to Continue", 0);
  ASSERT_NE(at, std::string::npos) << directory.read("stderr.txt");
  ASSERT_TRUE(waitBoth([&] { return sysop.has("HOME=Help"); }, 10s)) << "status line";
  const std::size_t callerMark = caller.received().size();
  const std::size_t sysopMark = sysop.received().size();
  sysop.type("\x1b[15~");  // F5 as xterm sends it
  at = caller.waitForText("Sysop has exited to DOS ...", at);
  ASSERT_NE(at, std::string::npos);
  if (!held) {
    ASSERT_TRUE(waitBoth([&] { return sysop.has("SHELL-READY", sysopMark); }, 10s))
        << "console: " << sysop.received().substr(sysopMark)
        << "\ncaller: " << caller.received().substr(callerMark);
    sysop.type("typed at the console\r");
  }
  at = caller.waitForText("I'm back. Thanks for waiting!", at);
  ASSERT_NE(at, std::string::npos);
  sysop.pump();

  // Everything the shell wrote went to the console, none of it to the caller.
  const std::string toCaller = caller.received().substr(callerMark);
  const std::string toSysop = sysop.received().substr(sysopMark);
  for (const char* mark : {"SHELL-STDOUT-MARK", "SHELL-STDERR-MARK", "SHELL-DEVTTY-MARK"}) {
    SCOPED_TRACE(mark);
    EXPECT_EQ(toCaller.find(mark), std::string::npos);
    if (!held || std::string(mark) != "SHELL-DEVTTY-MARK") {
      EXPECT_NE(toSysop.find(mark), std::string::npos);
    }
  }
  EXPECT_EQ(toCaller.find("typed at the console"), std::string::npos);
  // A session of its own, its controlling terminal the console (or none when the console
  // is another session's); standard input the console.
  const ProcessStat stat = parseStat(directory.read("shell-stat.txt"));
  EXPECT_NE(stat.session, static_cast<long>(door.pid()));
  EXPECT_EQ(stat.terminal, held ? 0 : procTerminalNumber(sysop.name()));
  EXPECT_EQ(directory.read("shell-tty.txt"), sysop.name() + "\n");
  EXPECT_EQ(directory.read("shell-devtty.txt"),
            held ? "no /dev/tty\n" : "read: typed at the console\n");
  // A program the shell starts has the console on 0 and 2, its own output file on 1, the
  // directory it lists, and nothing else.
  const std::string listing = directory.read("shell-fds.txt");
  auto fds = descriptors(listing);
  EXPECT_EQ(fds[0], sysop.name()) << listing;
  EXPECT_EQ(fds[1], directory.file("shell-fds.txt"));
  EXPECT_EQ(fds[2], sysop.name());
  std::erase_if(fds, [](const auto& fd) {
    return fd.first <= 2 || (fd.first == 3 && fd.second.starts_with("/proc/"));
  });
  EXPECT_TRUE(fds.empty()) << listing;

  // The console still works after the shell: F8 sends the caller back to the BBS.
  at = caller.waitForText("to Continue", at);
  ASSERT_NE(at, std::string::npos);
  caller.type("\r");
  at = caller.waitForText("AN ON-LINE ARCADE GAME", at);
  ASSERT_NE(at, std::string::npos);
  const std::size_t beforeF8 = sysop.received().size();
  sysop.type("\x1b[19~");
  at = caller.waitForText("Thank you for using", at);
  sysop.pump();
  ASSERT_NE(at, std::string::npos) << sysop.received().substr(beforeF8);
  int status = door.waitExit(15s);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describeStatus(status);
}

INSTANTIATE_TEST_SUITE_P(Consoles, SysopShell,
                         ::testing::Values(ShellCase{"the console is free", false},
                                           ShellCase{"the console is another session's", true}),
                         [](const auto& info) {
                           return std::string(info.param.consoleHeld ? "ConsoleOfAnotherSession"
                                                                     : "ConsoleFree");
                         });

}  // namespace
}  // namespace quorvan::e2e
