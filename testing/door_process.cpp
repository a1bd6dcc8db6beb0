#include "testing/door_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace quorvan::testing {

namespace {

// In the child: puts the connection in place, then runs the door; never returns.
[[noreturn]] void becomeTheDoor(const DoorCommand& command, const DoorEnds& ends,
                                std::vector<std::string>& argv) {
  setsid();  // away from the starting process's terminal
  // The door must set up its own signal handling: nothing ignored is inherited.
  for (int number : {SIGPIPE, SIGHUP, SIGTERM, SIGINT})
    ::signal(number, SIG_DFL);
  int in = ends.input;
  int out = ends.output;
  if (ends.handedFd >= 0) {
    // dup2 leaves the copy open across exec; a descriptor already in place keeps its own
    // close-on-exec flag, so that is cleared.
    if (ends.input == ends.handedFd) {
      fcntl(ends.handedFd, F_SETFD, 0);
    } else {
      dup2(ends.input, ends.handedFd);
    }
    in = out = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  }
  if (ends.controllingTerminal)
    ioctl(in, TIOCSCTTY, 0);
  const int err =
      command.errorFile.empty()
          ? ::open("/dev/null", O_WRONLY | O_CLOEXEC)
          : ::open(command.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (err >= 0)
    dup2(err, 2);
  if (in < 0 && out < 0) {
    ::close(0);
    ::close(1);
  } else {
    dup2(in, 0);
    dup2(out, 1);
  }
  if (chdir(command.directory.c_str()) != 0)
    _exit(126);
  unsetenv("QUORVAN_CONSOLE");
  for (const auto& [name, value] : command.environment)
    setenv(name.c_str(), value.c_str(), 1);
  std::vector<char*> args;
  for (auto& argument : argv)
    args.push_back(argument.data());
  args.push_back(nullptr);
  execv(args[0], args.data());
  _exit(127);
}

int socketOption(int fd, int option) {
  int value = 0;
  socklen_t size = sizeof value;
  getsockopt(fd, SOL_SOCKET, option, &value, &size);
  return value;
}

int remainingMs(std::chrono::steady_clock::time_point deadline) {
  auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<long long>(0, left.count()));
}

}  // namespace

pid_t startVisit(const DoorCommand& command, const DoorEnds& ends) {
  // Everything the child needs is made before the fork.
  std::vector<std::string> argv{command.binary};
  argv.insert(argv.end(), command.arguments.begin(), command.arguments.end());
  const pid_t pid = fork();
  if (pid == 0)
    becomeTheDoor(command, ends, argv);
  return pid;
}

DoorOnSocketPair startDoorOnSocketPair(const DoorCommand& command,
                                       const SocketPairOptions& options) {
  DoorOnSocketPair started;
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
    return started;
  const int peer = fds[0];
  const int door = fds[1];
  if (options.smallestBuffers) {
    // Asking for one byte gets the kernel's least.
    int least = 1;
    setsockopt(door, SOL_SOCKET, SO_SNDBUF, &least, sizeof least);
    setsockopt(peer, SOL_SOCKET, SO_RCVBUF, &least, sizeof least);
  }
  started.doorSendBufferBytes = socketOption(door, SO_SNDBUF);
  started.peerReceiveBufferBytes = socketOption(peer, SO_RCVBUF);
  started.pid = startVisit(command, DoorEnds{.input = door,
                                            .output = door,
                                            .handedFd = options.handedFd,
                                            .controllingTerminal = false});
  ::close(door);
  if (started.pid < 0) {
    ::close(peer);
    return started;
  }
  started.peer = peer;
  return started;
}

std::optional<int> waitForExit(pid_t pid, std::chrono::milliseconds limit, rusage* usage) {
  if (pid <= 0)
    return std::nullopt;
  const bool forever = limit < std::chrono::milliseconds(0);
  const auto deadline = std::chrono::steady_clock::now() + std::max(limit, limit.zero());
  // The door's process descriptor is readable once it ended.
  const int process = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  std::optional<int> ended;
  for (;;) {
    int status = 0;
    const pid_t done = wait4(pid, &status, WNOHANG, usage);
    if (done == pid) {
      ended = status;
      break;
    }
    if (done < 0 && errno != EINTR)
      break;  // not our child, or already reaped
    const int left = forever ? -1 : remainingMs(deadline);
    if (left == 0)
      break;
    if (process >= 0) {
      pollfd exited{process, POLLIN, 0};
      ::poll(&exited, 1, left);
    } else {
      // A kernel without process descriptors: look again shortly.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  if (process >= 0)
    ::close(process);
  return ended;
}

void killAndReap(pid_t pid) {
  if (pid <= 0)
    return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

std::chrono::duration<double, std::milli> cpuTimeOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The name in parentheses may hold spaces: the fields are counted after its end.
  auto close = text.rfind(')');
  if (close == std::string::npos)
    return {};
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long long utime = 0, stime = 0;
  // Fields after the name start at 3 (state); utime is 14, stime 15.
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number == 14)
      utime = std::stoll(field);
    if (number == 15)
      stime = std::stoll(field);
  }
  const auto ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
  return std::chrono::duration<double, std::milli>(static_cast<double>(utime + stime) * 1000.0 /
                                                   ticks);
}

}  // namespace quorvan::testing
