#pragma once
// The sysop's console in tests: scripted keys, a switch for having a terminal, and
// counters for what the door asked of it.
#include <deque>
#include <string>

#include "platform/console.h"

namespace quorvan {

class FakeConsole final : public Console {
 public:
  bool hasTerminal() const override { return terminal; }
  void present(LocalScreen& screen) override {
    ++presents;
    screen.clearDirty();
  }
  std::string readKey() override {
    if (keys.empty())
      return "";
    std::string key = keys.front();
    keys.pop_front();
    return key;
  }
  bool keyPending() override { return !keys.empty(); }
  int pollFd() const override { return -1; }
  void beep() override { ++beeps; }
  bool runShell() override {
    if (!terminal)
      return false;
    ++shells;
    return true;
  }

  void press(const std::string& key) { keys.push_back(key); }
  void pressExtended(int scanCode) { keys.push_back(extendedKey(scanCode)); }

  bool terminal = true;
  std::deque<std::string> keys;
  int presents = 0;
  int beeps = 0;
  int shells = 0;
};

}  // namespace quorvan
