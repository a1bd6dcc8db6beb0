#pragma once
// The sysop's console in tests: scripted keys, a switch for having a terminal, and
// counters for what the door asked of it.
#include <cstdint>
#include <deque>
#include <string_view>

#include "platform/console.h"

namespace quorvan {

class FakeConsole final : public Console {
 public:
  bool hasTerminal() const override { return terminal; }
  void present(LocalScreen& screen) override {
    ++presents;
    screen.clearDirty();
  }
  Key readKey() override {
    if (keys.empty())
      return Key{};
    const Key key = keys.front();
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

  void press(Key key) { keys.push_back(key); }
  // Each character of `text` as a key of its own.
  void type(std::string_view text) {
    for (char c : text)
      press(Key::character(static_cast<std::uint8_t>(c)));
  }

  bool terminal = true;
  std::deque<Key> keys;
  int presents = 0;
  int beeps = 0;
  int shells = 0;
};

}  // namespace quorvan
