#pragma once
// The sysop's console: where the local screen is shown and where the sysop's keys come
// from. The real one draws on the sysop's terminal with ncurses; the headless one has no
// terminal (the virtual screen still exists, keys never come); tests script a fake.
#include "terminal/caller_keys.h"
#include "terminal/local_screen.h"

namespace quorvan {

class Console {
 public:
  virtual ~Console() = default;
  // True when a real terminal shows the screen and gives keys (the shell needs one).
  virtual bool hasTerminal() const = 0;
  // Shows the screen if it changed since the last call.
  virtual void present(LocalScreen& screen) = 0;
  // One key, or none when none waits. ESC alone is the ESC character.
  virtual Key readKey() = 0;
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
