// The built door in a local session on a terminal of its own: the sysop's view is drawn
// there through curses, and when the sysop sends the caller back with F8 the program ends
// with code 0 and gives the terminal back (curses's alternate screen is left).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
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
  explicit DoorOnPty(const std::string& workDirectory) {
    struct winsize size {};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (::chdir(workDirectory.c_str()) != 0)
        ::_exit(126);
      ::setenv("TERM", "xterm", 1);
      ::setenv("LC_ALL", "C.UTF-8", 1);
      ::execl(QUORVAN_BINARY, "quorvan", "LOCAL", static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~DoorOnPty() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0)
      ::close(master_);
  }

  bool started() const { return pid_ > 0 && master_ >= 0; }
  void type(const std::string& bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Reads the door's output until `done` holds or the time runs out.
  template <typename Done>
  bool readUntil(Done done, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() >= deadline)
        return false;
      struct pollfd descriptor {};
      descriptor.fd = master_;
      descriptor.events = POLLIN;
      if (::poll(&descriptor, 1, 20) > 0) {
        char buffer[4096];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0)
          output_.append(buffer, static_cast<std::size_t>(n));
      }
      if (!exited_ && ::waitpid(pid_, &status_, WNOHANG) == pid_)
        exited_ = true;
    }
    return true;
  }
  bool shows(const std::string& text) const { return output_.find(text) != std::string::npos; }
  bool exited() const { return exited_; }
  int status() const { return status_; }
  const std::string& output() const { return output_; }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  bool exited_ = false;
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
  ASSERT_TRUE(door.readUntil([&] { return door.exited(); }, 30s)) << door.output();
  EXPECT_TRUE(WIFEXITED(door.status()) && WEXITSTATUS(door.status()) == 0) << door.status();
  // The terminal was given back: the alternate screen left, after the last drawing.
  const std::size_t left = door.output().rfind("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  EXPECT_GT(left, door.output().rfind("HOME=Help"));
}

}  // namespace
}  // namespace quorvan
