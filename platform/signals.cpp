#include "platform/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace quorvan {

namespace {
volatile sig_atomic_t gHangup = 0;
int gWakeRead = -1;
int gWakeWrite = -1;

void wake() {
  if (gWakeWrite < 0)
    return;
  char byte = 1;
  // A full pipe already wakes every waiter; nothing is lost when this write fails.
  [[maybe_unused]] ssize_t ignored = write(gWakeWrite, &byte, 1);
}

void onHangup(int) {
  int savedErrno = errno;
  gHangup = 1;
  wake();
  errno = savedErrno;
}
}  // namespace

void installHangupHandlers() {
  if (gWakeRead < 0) {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
      gWakeRead = fds[0];
      gWakeWrite = fds[1];
    }
  }
  struct sigaction action {};
  action.sa_handler = onHangup;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking wait ends so the flag is seen at once
  sigaction(SIGHUP, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

bool hangupSignalled() {
  return gHangup != 0;
}

int hangupWakeFd() {
  return gWakeRead;
}

void setHangupSignalled(bool value) {
  gHangup = value ? 1 : 0;
  if (value) {
    wake();
  } else if (gWakeRead >= 0) {
    char buffer[64];
    while (read(gWakeRead, buffer, sizeof buffer) > 0) {
    }
  }
}

}  // namespace quorvan
