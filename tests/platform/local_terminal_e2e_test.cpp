// The built door in a local session on a terminal of its own: the sysop's view is drawn
// there through curses, and when the sysop sends the caller back with F8 the program ends
// with code 0 and gives the terminal back (curses's alternate screen is left).
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "tests/support/rig.h"

namespace quorvan {
namespace {

using namespace std::chrono_literals;

class DoorOnPty {
 public:
  // `terminalType` "" leaves TERM unset; `locale` "" leaves the locale variables unset,
  // so the door runs under the C locale.
  explicit DoorOnPty(const std::string& workDirectory, int rows = 25, int columns = 80,
                     const std::string& terminalType = "xterm",
                     const std::string& locale = "C.UTF-8") {
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (::chdir(workDirectory.c_str()) != 0)
        ::_exit(126);
      if (terminalType.empty())
        ::unsetenv("TERM");
      else
        ::setenv("TERM", terminalType.c_str(), 1);
      if (locale.empty()) {
        for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
          ::unsetenv(name);
      } else {
        ::setenv("LC_ALL", locale.c_str(), 1);
      }
      ::execl(QUORVAN_BINARY, "quorvan", "LOCAL", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // A descriptor that polls readable when the door exits, so one poll waits for both
    // output and exit. Through syscall(): this C library's header lacks C++ linkage.
    if (pid_ > 0)
      exitFd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
  }
  ~DoorOnPty() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (exitFd_ >= 0)
      ::close(exitFd_);
    if (master_ >= 0)
      ::close(master_);
  }

  // The window takes a new size; the kernel tells the door with SIGWINCH.
  void resize(int rows, int columns) {
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ASSERT_EQ(::ioctl(master_, TIOCSWINSZ, &size), 0);
  }
  bool started() const { return pid_ > 0 && master_ >= 0 && exitFd_ >= 0; }
  void type(const std::string& bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Reads the door's output until `done` holds or the time runs out. Each wait blocks
  // until the door writes, closes its terminal or exits.
  template <typename Done>
  bool readUntil(Done done, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left <= 0ms)
        return false;
      struct pollfd descriptors[2]{};
      descriptors[0].fd = outputEnded_ ? -1 : master_;  // poll skips a negative fd
      descriptors[0].events = POLLIN;
      descriptors[1].fd = exited_ ? -1 : exitFd_;
      descriptors[1].events = POLLIN;
      ::poll(descriptors, 2, static_cast<int>(left.count()) + 1);
      if (descriptors[0].revents != 0)
        readOutput();
      if (descriptors[1].revents != 0)
        noteExit();
    }
    return true;
  }
  bool shows(const std::string& text) const { return output_.find(text) != std::string::npos; }
  // The door exited and everything it wrote to its terminal has been read: the process
  // can be reaped before the last of its output is, so both are waited for.
  bool ended() const { return exited_ && outputEnded_; }
  int status() const { return status_; }
  const std::string& output() const { return output_; }

 private:
  void readOutput() {
    char buffer[4096];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n > 0)
      output_.append(buffer, static_cast<std::size_t>(n));
    else if (n == 0 || errno != EINTR)
      outputEnded_ = true;  // EIO: every descriptor of the terminal is closed
  }
  void noteExit() {
    if (::waitpid(pid_, &status_, WNOHANG) == pid_)
      exited_ = true;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  int exitFd_ = -1;  // readable once the door has exited
  bool exited_ = false;
  bool outputEnded_ = false;
  int status_ = 0;
  std::string output_;
};

TEST(LocalTerminal, LocalSessionDrawsOnItsTerminalAndGivesItBack) {
  testing::TempDir directory;
  DoorOnPty door(directory.path());
  ASSERT_TRUE(door.started());
  // The status line on rows 24-25 shows the sysop's help key.
  ASSERT_TRUE(door.readUntil([&] { return door.shows("HOME=Help"); }, 20s)) << door.output();
  EXPECT_TRUE(door.shows("\x1b[?1049h"));  // curses took the alternate screen

  door.type("\x1b[19~");  // F8: back to the BBS
  ASSERT_TRUE(door.readUntil([&] { return door.ended(); }, 30s)) << door.output();
  EXPECT_TRUE(WIFEXITED(door.status()) && WEXITSTATUS(door.status()) == 0) << door.status();
  // The terminal was given back: the alternate screen left, after the last drawing.
  const std::size_t left = door.output().rfind("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  EXPECT_GT(left, door.output().rfind("HOME=Help"));
}

// With no locale in the environment (the C locale, whose character set is ASCII) the
// sysop's view still draws the game's box art and the help line's arrows: xterm's line
// drawing for the boxes, ASCII arrows (xterm's line drawing has none), never '?'.
TEST(LocalTerminal, UnderTheCLocaleBoxArtAndArrowsAreDrawnWithoutQuestionMarks) {
  testing::TempDir directory;
  DoorOnPty door(directory.path(), 25, 80, "xterm", "");
  ASSERT_TRUE(door.started());
  ASSERT_TRUE(door.readUntil([&] { return door.shows("HOME=Help"); }, 20s)) << door.output();
  EXPECT_TRUE(door.shows("\x1b(0")) << door.output();  // into line drawing
  EXPECT_TRUE(door.shows("\x1b(B")) << door.output();  // and back

  door.type("\x1bOH");  // HOME: the sysop's keys in place of the status line
  ASSERT_TRUE(door.readUntil([&] { return door.shows("F8=Dump"); }, 20s)) << door.output();
  for (const char* arrow : {"^ = ", "v = ", "> = ", "< = "})
    EXPECT_TRUE(door.shows(arrow)) << arrow << "\n" << door.output();
  EXPECT_FALSE(door.shows("? = ")) << door.output();

  door.type("\x1b[19~");  // F8: back to the BBS
  ASSERT_TRUE(door.readUntil([&] { return door.ended(); }, 30s)) << door.output();
  EXPECT_TRUE(WIFEXITED(door.status()) && WEXITSTATUS(door.status()) == 0) << door.status();
}

// A terminal type that cannot move the cursor: one line says so, nothing is drawn, and the
// door ends with code 0 as a visit does.
TEST(LocalTerminal, TerminalWithoutCursorAddressingIsNamedAndNothingIsDrawn) {
  struct Case {
    const char* terminalType;
    const char* said;
  };
  const Case cases[] = {{"dumb", "TERM=dumb cannot"},
                        {"", "TERM is not set"},
                        {"no-such-terminal-type", "TERM=no-such-terminal-type cannot"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terminalType);
    testing::TempDir directory;
    DoorOnPty door(directory.path(), 25, 80, c.terminalType);
    ASSERT_TRUE(door.started());
    ASSERT_TRUE(door.readUntil([&] { return door.ended(); }, 20s)) << door.output();
    EXPECT_TRUE(WIFEXITED(door.status()) && WEXITSTATUS(door.status()) == 0) << door.status();
    EXPECT_TRUE(door.shows(c.said)) << door.output();
    EXPECT_FALSE(door.shows("\x1b[")) << door.output();
    EXPECT_FALSE(directory.exists("VESKAR.PLR"));
  }
}

// Standard input that is no terminal: the reason on standard error, nothing on output.
TEST(LocalTerminal, WithoutATerminalTheReasonGoesToStandardError) {
  testing::TempDir directory;
  int errorPipe[2];
  ASSERT_EQ(::pipe2(errorPipe, O_CLOEXEC), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int none = ::open("/dev/null", O_RDWR);
    if (none < 0 || ::chdir(directory.path().c_str()) != 0)
      ::_exit(126);
    ::dup2(none, STDIN_FILENO);
    ::dup2(none, STDOUT_FILENO);
    ::dup2(errorPipe[1], STDERR_FILENO);
    ::setenv("TERM", "xterm", 1);
    ::execl(QUORVAN_BINARY, "quorvan", "LOCAL", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_GT(pid, 0);
  ::close(errorPipe[1]);
  std::string said;
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    struct pollfd descriptor {};
    descriptor.fd = errorPipe[0];
    descriptor.events = POLLIN;
    if (left <= 0ms || ::poll(&descriptor, 1, static_cast<int>(left.count()) + 1) <= 0)
      break;
    char buffer[512];
    const ssize_t n = ::read(errorPipe[0], buffer, sizeof buffer);
    if (n <= 0)
      break;  // the door has closed its standard error: it ended
    said.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(errorPipe[0]);
  int status = 0;
  ::kill(pid, SIGKILL);  // only if it is still running: the test has failed then
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(said, "The local game needs a terminal on its standard input and output.\n");
}

// A window under 80x25 says what it needs on the terminal, and the game goes on by itself
// once the window has grown.
TEST(LocalTerminal, SmallWindowSaysTheSizeItNeedsAndGoesOnOnceGrown) {
  testing::TempDir directory;
  DoorOnPty door(directory.path(), 20, 70);
  ASSERT_TRUE(door.started());
  ASSERT_TRUE(door.readUntil([&] { return door.shows("this one is 70x20."); }, 20s))
      << door.output();
  EXPECT_TRUE(door.shows("The door needs a window of at least 80x25;"));
  door.resize(24, 79);  // still too small: the notice follows the size
  ASSERT_TRUE(door.readUntil([&] { return door.shows("this one is 79x24."); }, 20s))
      << door.output();
  EXPECT_FALSE(door.shows("HOME=Help"));

  door.resize(25, 80);
  ASSERT_TRUE(door.readUntil([&] { return door.shows("HOME=Help"); }, 20s)) << door.output();
  door.type("\x1b[19~");  // F8: back to the BBS
  ASSERT_TRUE(door.readUntil([&] { return door.ended(); }, 30s)) << door.output();
  EXPECT_TRUE(WIFEXITED(door.status()) && WEXITSTATUS(door.status()) == 0) << door.status();
}

// The sysop may give up waiting for a larger window with q or Esc.
TEST(LocalTerminal, GivingUpOnASmallWindowEndsTheGame) {
  for (const char* key : {"q", "\x1b"}) {
    SCOPED_TRACE(key[0] == 'q' ? "q" : "Esc");
    testing::TempDir directory;
    DoorOnPty door(directory.path(), 20, 70);
    ASSERT_TRUE(door.started());
    ASSERT_TRUE(door.readUntil([&] { return door.shows("this one is 70x20."); }, 20s))
        << door.output();
    door.type(key);
    ASSERT_TRUE(door.readUntil([&] { return door.ended(); }, 20s)) << door.output();
    EXPECT_TRUE(WIFEXITED(door.status()) && WEXITSTATUS(door.status()) == 0) << door.status();
    EXPECT_TRUE(door.shows("the window stayed smaller than 80x25")) << door.output();
    EXPECT_FALSE(door.shows("HOME=Help"));
  }
}

}  // namespace
}  // namespace quorvan
