#include "platform/signals.h"

#include <signal.h>

namespace quorvan {

namespace {
volatile sig_atomic_t gHangup = 0;

void onHangup(int) { gHangup = 1; }
}  // namespace

void installHangupHandlers() {
  struct sigaction action {};
  action.sa_handler = onHangup;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking wait ends so the flag is seen at once
  sigaction(SIGHUP, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

bool hangupSignalled() { return gHangup != 0; }

void setHangupSignalled(bool value) { gHangup = value ? 1 : 0; }

}  // namespace quorvan
