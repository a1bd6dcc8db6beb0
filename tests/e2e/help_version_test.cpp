// --help and --version: the door prints its usage or version to standard output and ends
// with code 0 at once, leaving its working directory as it found it and saying nothing
// on standard error (no log, no console).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>
#include <string>

#include "tests/support/rig.h"

namespace quorvan {
namespace {

struct Finished {
  int status = -1;
  std::string out;
  std::string err;
};

// All of `fd` until its end or the deadline.
std::string readToEnd(int fd, std::chrono::steady_clock::time_point deadline) {
  std::string text;
  char buffer[4096];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
      return text;
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0)
      return text;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

// The door run in `directory` with one word, standard input /dev/null.
Finished runWith(const std::string& directory, const char* word) {
  Finished result;
  int out[2];
  int err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
    return result;
  pid_t pid = ::fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDONLY);
    if (::chdir(directory.c_str()) != 0 || null < 0 || ::dup2(null, 0) < 0 ||
        ::dup2(out[1], 1) < 0 || ::dup2(err[1], 2) < 0)
      ::_exit(127);
    ::execl(QUORVAN_BINARY, QUORVAN_BINARY, word, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  result.out = readToEnd(out[0], deadline);
  result.err = readToEnd(err[0], deadline);
  ::close(out[0]);
  ::close(err[0]);
  if (pid <= 0)
    return result;
  // The child may still be on its way out when its pipes close: wait for it, bounded.
  int exited = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  pollfd p{exited, POLLIN, 0};
  if (exited >= 0 && ::poll(&p, 1, static_cast<int>(std::max<long>(0, left.count()))) == 1) {
    ::waitpid(pid, &result.status, 0);
  } else {
    ::kill(pid, SIGKILL);  // still running: a fault
    ::waitpid(pid, nullptr, 0);
  }
  if (exited >= 0)
    ::close(exited);
  return result;
}

TEST(HelpAndVersion, PrintToStandardOutputAndChangeNothing) {
  struct Case {
    const char* word;
    const char* pattern;
  };
  const Case cases[] = {
      {"--help",
       "Usage: quorvan CONFIG\\|DROPFILE \\[/FD \\| /nn \\| /%IRQ%\\] \\[/TELNET \\| /RAW\\] "
       "\\[/UTF8 \\| /CP437\\]\n"
       "       quorvan LOCAL\n"
       "[\\s\\S]*/FD [\\s\\S]*/TELNET[\\s\\S]*/UTF8[\\s\\S]*LOCAL [\\s\\S]*"},
      {"--version", "quorvan [0-9]+\\.[0-9]+(\\.[0-9]+)?\n"},
  };
  for (const Case& c : cases) {
    testing::TempDir directory;
    Finished run = runWith(directory.path(), c.word);
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << c.word;
    EXPECT_TRUE(std::regex_match(run.out, std::regex(c.pattern, std::regex::ECMAScript)))
        << c.word << ": " << run.out;
    EXPECT_EQ(run.err, "") << c.word;
    EXPECT_TRUE(std::filesystem::is_empty(directory.path())) << c.word;
  }
}

}  // namespace
}  // namespace quorvan
