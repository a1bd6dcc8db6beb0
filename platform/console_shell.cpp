// From fork() to exec the child runs only async-signal-safe calls on what was prepared
// before the fork.
#include "platform/console_shell.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace quorvan {

namespace {

// What the door changes and the shell must find as a program started afresh finds it
// (an ignored signal stays ignored across exec).
constexpr int kShellSignals[] = {SIGINT,  SIGQUIT, SIGHUP,  SIGTERM, SIGPIPE,
                                 SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD, SIGWINCH};

void setDisposition(int number, void (*handler)(int), struct sigaction* previous = nullptr) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  ::sigaction(number, &action, previous);
}

void unblockAllSignals() {
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

[[noreturn]] void execShell(const char* program) {
  for (int number : kShellSignals)
    setDisposition(number, SIG_DFL);
  unblockAllSignals();
  ::execl(program, program, static_cast<char*>(nullptr));
  ::execl("/bin/sh", "sh", static_cast<char*>(nullptr));
  ::_exit(127);
}

// Standard input, output and error on the terminal (error output too: the shell prompts
// there, and a BBS often sends the door's to a log), and no other descriptor of the door:
// not the caller's line (which a BBS may hand over under any number, without
// close-on-exec), not a file, not the console's own descriptors.
void keepOnlyTerminal(int inputFd, int outputFd) {
  if (inputFd != STDIN_FILENO)
    ::dup2(inputFd, STDIN_FILENO);
  if (outputFd != STDOUT_FILENO)
    ::dup2(outputFd, STDOUT_FILENO);
  ::dup2(outputFd, STDERR_FILENO);
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
    ::fcntl(fd, F_SETFD, 0);
  if (::close_range(3, ~0U, 0) == 0)
    return;
  struct rlimit limit {};
  rlim_t top = 65536;
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    top = limit.rlim_cur;
  for (rlim_t fd = 3; fd < top; ++fd)
    ::close(static_cast<int>(fd));
}

// The terminal opened again, so that the shell shares no open file (nor its flags) with
// the door; the door's own descriptor when the path is unknown or no longer leads to the
// same terminal. Opened without waiting for a carrier, then blocking as a shell expects.
int reopenTerminal(const char* path, int doorFd) {
  struct stat door {};
  if (path == nullptr || ::fstat(doorFd, &door) != 0)
    return doorFd;
  const int fd = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return doorFd;
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISCHR(opened.st_mode) || opened.st_rdev != door.st_rdev) {
    ::close(fd);
    return doorFd;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// In the child: a session of its own whose controlling terminal is the console, or none
// when the console is another session's. With one, this process stays the session's
// leader until the shell exits and then gives the terminal up before it exits itself: a
// leader that exits still holding a terminal other than a pty (a virtual console, a
// serial line) hangs it up, and the door's console with it.
[[noreturn]] void shellInNewSession(const char* path, int doorFd, const char* program) {
  ::setsid();
  const int fd = reopenTerminal(path, doorFd);
  const bool controlling = ::ioctl(fd, TIOCSCTTY, 0) == 0;
  keepOnlyTerminal(fd, fd);
  if (!controlling)
    execShell(program);
  // Keys the sysop types at the shell signal its foreground jobs, not this process.
  for (int number : {SIGINT, SIGQUIT, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU})
    setDisposition(number, SIG_IGN);
  for (int number : {SIGTERM, SIGPIPE, SIGCHLD})
    setDisposition(number, SIG_DFL);
  unblockAllSignals();
  const pid_t shell = ::fork();
  if (shell == 0)
    execShell(program);
  int status = 0;
  while (shell > 0 && ::waitpid(shell, &status, 0) < 0 && errno == EINTR) {
  }
  ::ioctl(STDIN_FILENO, TIOCNOTTY);
  ::_exit(shell > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}

}  // namespace

void runConsoleShell(const ShellTerminal& terminal, const std::string& program) {
  // The console is the door's own controlling terminal in the sysop's own game: the shell
  // may share the door's session, as it always could. Any other console is not ours to
  // share, and the door's controlling terminal may be the caller's.
  const bool doorsOwnTerminal = ::tcgetsid(terminal.inputFd) == ::getsid(0);
  const char* shell = program.empty() ? "/bin/sh" : program.c_str();
  const char* path = terminal.path.empty() ? nullptr : terminal.path.c_str();

  // As system() does: while the shell runs, ^C and ^\ are the shell's business.
  struct sigaction oldInterrupt {
  }, oldQuit{};
  setDisposition(SIGINT, SIG_IGN, &oldInterrupt);
  setDisposition(SIGQUIT, SIG_IGN, &oldQuit);

  const pid_t child = ::fork();
  if (child == 0) {
    if (!doorsOwnTerminal)
      shellInNewSession(path, terminal.inputFd, shell);
    keepOnlyTerminal(terminal.inputFd, terminal.outputFd);
    execShell(shell);
  }
  if (child > 0) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }

  ::sigaction(SIGINT, &oldInterrupt, nullptr);
  ::sigaction(SIGQUIT, &oldQuit, nullptr);
}

}  // namespace quorvan
