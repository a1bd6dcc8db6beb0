/*
 * Runs a built program in a child process, with /dev/null as standard input and its standard
 * output and standard error each going into a pipe, in a chosen directory with extra environment
 * variables. It collects both outputs and the child's wait status under a single 20-second
 * deadline shared by reading and waiting. A child still running when the deadline passes is
 * killed, and its status stays -1.
 */
#include "tests/e2e/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace quorvan::e2e {

namespace {

// All of `fd` until its end or the deadline.
std::string readToEnd(int fd, std::chrono::steady_clock::time_point deadline) {
  std::string text;
  char buffer[4096];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    // When the deadline has already passed, this returns at once instead of handing poll a
    // negative timeout, which would wait without bound.
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
      return text;
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A read of 0 is end of file, which comes once every write end is closed.
    if (n <= 0)
      return text;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

Finished runProgram(const std::string& directory, const std::vector<std::string>& words,
                    const std::map<std::string, std::string>& environment) {
  return runBinary(QUORVAN_BINARY, directory, words, environment);
}

Finished runBinary(const std::string& binary, const std::string& directory,
                   const std::vector<std::string>& words,
                   const std::map<std::string, std::string>& environment) {
  Finished result;
  int out[2];
  int err[2];
  // The duplicates dup2 makes on descriptors 0 to 2 lose O_CLOEXEC, so only those survive execv.
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
    return result;
  pid_t pid = ::fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDONLY);
    if (::chdir(directory.c_str()) != 0 || null < 0 || ::dup2(null, 0) < 0 ||
        ::dup2(out[1], 1) < 0 || ::dup2(err[1], 2) < 0)
      ::_exit(127);
    for (const auto& [name, value] : environment)
      ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const std::string& word : words)
      argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  // One deadline covers both reads and the wait, so the whole run takes at most about 20 seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  result.out = readToEnd(out[0], deadline);
  result.err = readToEnd(err[0], deadline);
  ::close(out[0]);
  ::close(err[0]);
  // When fork failed, the write ends closed above made both reads end at once, and there is no
  // child to wait for.
  if (pid <= 0)
    return result;
  // The child may still be on its way out when its pipes close: wait for it, bounded.
  int exited = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  pollfd p{exited, POLLIN, 0};
  // A pidfd turns readable when the process exits, and clamping the remaining time to 0 turns an
  // expired deadline into a single check.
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

}  // namespace quorvan::e2e
