#pragma once
// The sysop's console on a real terminal, through ncurses: the 80x25 local screen drawn
// with its colours and code page 437 glyphs, the sysop's keys, the local
// bell and the sysop's shell (console_shell.h). It runs either on the process's own terminal
// (standard input and output) or on a terminal device named by path.
//
// If the terminal goes away (hang-up, the window closed) the console carries on as if it
// were headless: nothing is drawn, no key comes and pollFd() is -1, so the door never
// spins on a dead descriptor.
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "platform/console.h"
#include "platform/sysop_key_decoder.h"

struct screen;  // ncurses's SCREEN

namespace quorvan {

// What a window of `rowCount` x `columnCount` lacks for the 80x25 screen: the notice that says
// so, or "" when it is large enough.
std::string windowSizeNotice(int rowCount, int columnCount);

class NcursesConsole final : public Console {
 public:
  // On the process's own terminal. Null when curses cannot run there (unknown terminal
  // type, no cursor addressing). `terminalType` is the TERM value to use; `shell` the
  // program F5 starts.
  static std::unique_ptr<NcursesConsole> onStandardTerminal(const std::string& terminalType,
                                                            const std::string& shell);
  // On the terminal device at `path` (for example /dev/pts/3), in a session on the
  // inherited connection. Null when it cannot be opened, is not a terminal, is the
  // caller's (the terminal on standard input or output, the process's controlling
  // terminal, or that of `callerFd`, the descriptor a BBS handed the caller over on: the
  // sysop's keys and shell must not go to the caller), or curses cannot run there.
  static std::unique_ptr<NcursesConsole> onDevice(const std::string& path,
                                                  const std::string& terminalType,
                                                  const std::string& shell, int callerFd = -1);

  // True when the terminal type is known and can move the cursor anywhere (cup).
  static bool addressesCursor(const std::string& terminalType);

  ~NcursesConsole() override;
  NcursesConsole(const NcursesConsole&) = delete;
  NcursesConsole& operator=(const NcursesConsole&) = delete;

  // The sysop's own game: a window under 80x25 shows what it needs instead of a clipped
  // screen, until it has grown.
  void showSizeNotice() { sizeNotice_ = true; }
  // Blocks, showing the size notice, until the window is 80x25 or larger (true) or the
  // sysop gives up with q or Esc, or the terminal goes away (false). Waits on the
  // terminal's input and its resize signal only.
  bool waitForFullSize() override;

  // Gives the terminal back to the sysop as it was (curses's end of window mode). Called
  // by the destructor; also safe to call earlier and more than once.
  void shutdown();

  bool hasTerminal() const override { return screen_ != nullptr && !lost_; }
  void present(LocalScreen& screen) override;
  Key readKey() override;
  bool keyPending() override;
  int pollFd() const override { return hasTerminal() ? inputFd_ : -1; }
  void beep() override;
  bool runShell() override;

 private:
  explicit NcursesConsole(std::string shell) : shell_(std::move(shell)) {}
  bool start(std::FILE* in, std::FILE* out, const std::string& terminalType);
  void setUpColours();
  void setUpGlyphs();
  void followTerminalSize();
  // Moves everything curses has read so far into the key decoder.
  void gatherInput();
  void checkTerminalGone();
  void clearTerminal();
  void draw(const LocalScreen& screen);
  void drawSizeNotice();
  // True when the sysop typed q or Esc; takes everything curses has read.
  bool takeGiveUpKey();

  std::string shell_;
  ::screen* screen_ = nullptr;
  std::FILE* in_ = nullptr;   // owned when on a device
  std::FILE* out_ = nullptr;  // owned when on a device
  bool ownsFiles_ = false;
  int inputFd_ = -1;
  int outputFd_ = -1;

  enum class ColourMode { kNone, kEight, kSixteen };
  ColourMode colourMode_ = ColourMode::kNone;
  // How each code page 437 byte is drawn: a character of the terminal's character set, or
  // (`alternate`) one of its alternate character set, where its line drawing lives.
  struct Glyph {
    wchar_t character = L' ';
    bool alternate = false;
  };
  std::array<Glyph, 256> glyphs_{};

  SysopKeyDecoder decoder_;
  bool forceRedraw_ = true;
  bool lost_ = false;
  int cursorShown_ = -1;  // last curs_set value, -1 before the first
  bool sizeNotice_ = false;
};

}  // namespace quorvan
