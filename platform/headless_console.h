#pragma once
// The console when there is no sysop terminal: nothing is shown, no key ever comes, and
// keys that need a terminal (the shell) do nothing.
#include "platform/console.h"

namespace quorvan {

class HeadlessConsole final : public Console {
 public:
  bool hasTerminal() const override { return false; }
  void present(LocalScreen& screen) override { screen.clearDirty(); }
  Key readKey() override { return Key{}; }
  bool keyPending() override { return false; }
  int pollFd() const override { return -1; }
  void beep() override {}
  bool runShell() override { return false; }
};

}  // namespace quorvan
