#pragma once
// The sysop's console: where the local screen is shown and where the sysop's keys come
// from. The real one draws on the sysop's terminal with ncurses; the headless one has no
// terminal (the virtual screen still exists, keys never come); tests script a fake.
#include <string>

#include "terminal/local_screen.h"

namespace quorvan {

// PC keyboard scan codes of the extended keys the door knows, as sent after a 0 byte.
namespace scan {
constexpr int kF1 = 0x3B, kF2 = 0x3C, kF3 = 0x3D, kF4 = 0x3E, kF5 = 0x3F, kF6 = 0x40, kF7 = 0x41,
              kF8 = 0x42, kF9 = 0x43, kF10 = 0x44;
constexpr int kHome = 0x47, kUp = 0x48, kPageUp = 0x49, kLeft = 0x4B, kRight = 0x4D, kEnd = 0x4F,
              kDown = 0x50, kPageDown = 0x51, kInsert = 0x52, kDelete = 0x53;
// Alt + letter, indexed by letter - 'a'.
constexpr int kAltLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
}  // namespace scan

// Builds the two-byte key of an extended key.
inline std::string extendedKey(int scanCode) {
  return std::string(1, '\0') + static_cast<char>(scanCode);
}

class Console {
 public:
  virtual ~Console() = default;
  // True when a real terminal shows the screen and gives keys (the shell needs one).
  virtual bool hasTerminal() const = 0;
  // Shows the screen if it changed since the last call.
  virtual void present(LocalScreen& screen) = 0;
  // One key, or "" when none waits: a plain character, or byte 0 + scan code for an
  // extended key. ESC alone is 27.
  virtual std::string readKey() = 0;
  // True when readKey would return a key now (keys buffered inside count).
  virtual bool keyPending() = 0;
  // Descriptor that becomes readable when a key arrives; -1 when there is none.
  virtual int pollFd() const = 0;
  // The local bell.
  virtual void beep() = 0;
  // Runs the sysop's shell ($SHELL, else /bin/sh) on the sysop's terminal, never the
  // caller's, and returns when it exits; false (and nothing run) without a terminal.
  virtual bool runShell() = 0;
  // The sysop's own game waits here for a window that holds the whole screen: false when
  // the sysop gave up instead. Consoles without a window to wait for go on at once.
  virtual bool waitForFullSize() { return true; }
};

}  // namespace quorvan
