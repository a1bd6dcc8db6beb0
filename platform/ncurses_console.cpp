#include "platform/ncurses_console.h"

#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>  // after this, no local may be named after a capability (lines, columns)
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <exception>
#include <vector>

#include "platform/console_shell.h"
#include "terminal/cp437.h"
#include "terminal/cp437_stand_ins.h"

namespace quorvan {

namespace {

// The PC's colour order (black, blue, green, cyan, red, magenta, brown, light grey) to
// curses's.
constexpr short kPcToCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                        COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Milliseconds curses waits after ESC for the rest of a key's sequence; an ESC with
// nothing after it within that time is the ESC key.
constexpr int kEscapeDelayMs = 25;

// The console whose terminal must be given back if the program ends without destroying
// it (exit() from somewhere, an exception nobody caught).
NcursesConsole* gActiveConsole = nullptr;
std::terminate_handler gPreviousTerminate = nullptr;

void restoreTerminalAtExit() {
  if (gActiveConsole != nullptr)
    gActiveConsole->shutdown();
}

[[noreturn]] void restoreTerminalOnTerminate() {
  restoreTerminalAtExit();
  if (gPreviousTerminate != nullptr)
    gPreviousTerminate();
  std::abort();
}

void registerExitGuards() {
  static bool registered = false;
  if (registered)
    return;
  registered = true;
  std::atexit(restoreTerminalAtExit);
  gPreviousTerminate = std::set_terminate(restoreTerminalOnTerminate);
}

// True when the terminal's character set (the locale's) has the character, in one cell.
bool localeShows(char32_t codePoint) {
  if (codePoint < 0x80)
    return true;
  const auto wide = static_cast<wchar_t>(codePoint);
  if (::wcwidth(wide) != 1)
    return false;
  std::mbstate_t state{};
  char encoded[MB_LEN_MAX];
  return std::wcrtomb(encoded, wide, &state) != static_cast<std::size_t>(-1);
}

// The letters the terminal's alternate character set draws: the keys of terminfo's acsc.
// Curses answers for the others with its own ASCII, which a look-alike of ours beats.
std::string lineDrawingLettersOfTerminal() {
  const char* pairs = ::tigetstr("acsc");
  std::string letters;
  if (pairs == nullptr || pairs == reinterpret_cast<char*>(-1))
    return letters;
  for (std::size_t i = 0; pairs[i] != '\0' && pairs[i + 1] != '\0'; i += 2)
    letters += pairs[i];
  return letters;
}

// The device number of the terminal behind `fd` (through /dev/tty, the real one); 0 when
// it is no terminal.
unsigned int terminalDevice(int fd) {
  unsigned int device = 0;
  if (isatty(fd) == 0 || ::ioctl(fd, TIOCGDEV, &device) != 0)
    return 0;
  return device;
}

// In a session on the inherited connection the caller's terminal is on standard input and
// output, and is often the controlling terminal (telnetd, sshd); a BBS that names the
// caller's descriptor in DOOR32.SYS hands it over on `callerFd`.
bool isCallersTerminal(int fd, int callerFd) {
  if (::tcgetsid(fd) == ::getsid(0))
    return true;
  const unsigned int device = terminalDevice(fd);
  return device != 0 &&
         (device == terminalDevice(STDIN_FILENO) || device == terminalDevice(STDOUT_FILENO) ||
          (callerFd >= 0 && device == terminalDevice(callerFd)));
}

// Only wakes a wait on the terminal: the size is read again after it.
void noteWindowChange(int /*signal*/) {}

// `text` broken at blanks into lines of at most `width` characters.
std::vector<std::string> wrapWords(const std::string& text, int width) {
  std::vector<std::string> wrapped(1);
  const auto limit = static_cast<std::size_t>(std::max(width, 1));
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos)
      end = text.size();
    std::string word = text.substr(at, end - at);
    at = end + 1;
    if (!wrapped.back().empty() && wrapped.back().size() + 1 + word.size() > limit)
      wrapped.emplace_back();
    if (!wrapped.back().empty())
      wrapped.back() += ' ';
    wrapped.back() += word;
  }
  return wrapped;
}

}  // namespace

std::string windowSizeNotice(int rowCount, int columnCount) {
  if (rowCount >= LocalScreen::kRows && columnCount >= LocalScreen::kColumns)
    return "";
  return "The door needs a window of at least " + std::to_string(LocalScreen::kColumns) + "x" +
         std::to_string(LocalScreen::kRows) + "; this one is " + std::to_string(columnCount) + "x" +
         std::to_string(rowCount) + ". Make it larger to go on, or press Q to give up.";
}

std::unique_ptr<NcursesConsole> NcursesConsole::onStandardTerminal(const std::string& terminalType,
                                                                   const std::string& shell) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0)
    return nullptr;
  std::unique_ptr<NcursesConsole> console(new NcursesConsole(shell));
  if (!console->start(stdin, stdout, terminalType))
    return nullptr;
  return console;
}

std::unique_ptr<NcursesConsole> NcursesConsole::onDevice(const std::string& path,
                                                         const std::string& terminalType,
                                                         const std::string& shell, int callerFd) {
  // Non-blocking open, so a serial line without carrier does not hold us up; not as our
  // controlling terminal, so its hang-up is not ours.
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return nullptr;
  if (isatty(fd) == 0 || isCallersTerminal(fd, callerFd)) {
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  int inputFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (inputFd < 0) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* out = ::fdopen(fd, "w");
  std::FILE* in = ::fdopen(inputFd, "r");
  if (out == nullptr || in == nullptr) {
    if (out != nullptr)
      std::fclose(out);
    else
      ::close(fd);
    if (in != nullptr)
      std::fclose(in);
    else
      ::close(inputFd);
    return nullptr;
  }
  std::unique_ptr<NcursesConsole> console(new NcursesConsole(shell));
  console->in_ = in;
  console->out_ = out;
  console->ownsFiles_ = true;
  if (!console->start(in, out, terminalType))
    return nullptr;  // the destructor closes them
  return console;
}

bool NcursesConsole::addressesCursor(const std::string& terminalType) {
  if (terminalType.empty() || terminalType == "dumb")
    return false;
  int lookup = 0;
  if (::setupterm(terminalType.c_str(), STDOUT_FILENO, &lookup) != OK)
    return false;
  const char* cursorAddress = ::tigetstr("cup");
  const bool addresses = cursorAddress != nullptr && cursorAddress != reinterpret_cast<char*>(-1);
  ::del_curterm(::set_curterm(nullptr));
  return addresses;
}

bool NcursesConsole::start(std::FILE* in, std::FILE* out, const std::string& terminalType) {
  if (terminalType.empty() || terminalType == "dumb")
    return false;
  // Looks the terminal type up first: curses's own start-up leaks memory when the type is
  // unknown.
  int lookup = 0;
  if (::setupterm(terminalType.c_str(), ::fileno(out), &lookup) != OK)
    return false;
  TERMINAL* probe = ::set_curterm(nullptr);
  ::del_curterm(probe);
  std::fflush(out);
  screen_ = ::newterm(terminalType.c_str(), out, in);
  if (screen_ == nullptr)
    return false;
  ::set_term(screen_);
  // Without cursor addressing the screen cannot be drawn.
  const char* cursorAddress = ::tigetstr("cup");
  if (cursorAddress == nullptr || cursorAddress == reinterpret_cast<char*>(-1)) {
    ::endwin();
    ::delscreen(screen_);
    screen_ = nullptr;
    return false;
  }
  inputFd_ = ::fileno(in);
  outputFd_ = ::fileno(out);
  // Raw: ^C, ^S, ^Z are the sysop's keys, not signals or flow control.
  ::raw();
  ::noecho();
  ::nonl();
  ::keypad(stdscr, TRUE);
  ::nodelay(stdscr, TRUE);
  ::intrflush(stdscr, FALSE);
  ::set_escdelay(kEscapeDelayMs);
  setUpColours();
  setUpGlyphs();
  gActiveConsole = this;
  registerExitGuards();
  return true;
}

void NcursesConsole::setUpColours() {
  colourMode_ = ColourMode::kNone;
  if (!::has_colors() || ::start_color() == ERR)
    return;
  // Pair 0 is light grey on black like the rest, whatever the sysop's terminal's own
  // colours are.
  ::assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  if (COLORS >= 16 && COLOR_PAIRS >= 128) {
    // Bright foregrounds as the terminal's colours 8-15. Pair bg*16 + (fg^7), so that
    // light grey on black is pair 0.
    colourMode_ = ColourMode::kSixteen;
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < 16; ++fg) {
        const int pair = bg * 16 + (fg ^ 7);
        if (pair == 0)
          continue;
        const short cursesFg =
            static_cast<short>(kPcToCursesColour[fg & 7] + ((fg & 8) != 0 ? 8 : 0));
        ::init_pair(static_cast<short>(pair), cursesFg, kPcToCursesColour[bg]);
      }
    }
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    // Eight colours; bright foregrounds as bold.
    colourMode_ = ColourMode::kEight;
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < 8; ++fg) {
        const int pair = bg * 8 + (fg ^ 7);
        if (pair == 0)
          continue;
        ::init_pair(static_cast<short>(pair), kPcToCursesColour[fg], kPcToCursesColour[bg]);
      }
    }
  }
}

void NcursesConsole::setUpGlyphs() {
  // A glyph the locale's character set lacks (any that is not ASCII under the C locale)
  // is drawn from the terminal's alternate character set when its terminfo entry lists the
  // form (acsc), else as the ASCII character most like it.
  const std::string terminalLetters = lineDrawingLettersOfTerminal();
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    Glyph& glyph = glyphs_[byte];
    const char32_t codePoint = cp437ToUnicode(byte);
    if (localeShows(codePoint)) {
      glyph = {static_cast<wchar_t>(codePoint), false};
      continue;
    }
    const char letter = cp437LineDrawingLetter(byte);
    if (letter != '\0' && terminalLetters.find(letter) != std::string::npos)
      glyph = {static_cast<wchar_t>(NCURSES_ACS(letter) & A_CHARTEXT), true};
    else
      glyph = {static_cast<wchar_t>(cp437AsciiLookAlike(byte)), false};
  }
}

NcursesConsole::~NcursesConsole() {
  shutdown();
}

void NcursesConsole::shutdown() {
  if (screen_ != nullptr) {
    ::set_term(screen_);
    ::endwin();
    ::delscreen(screen_);
    screen_ = nullptr;
  }
  if (gActiveConsole == this)
    gActiveConsole = nullptr;
  if (ownsFiles_) {
    if (in_ != nullptr)
      std::fclose(in_);
    if (out_ != nullptr)
      std::fclose(out_);
    in_ = out_ = nullptr;
    ownsFiles_ = false;
  }
}

void NcursesConsole::followTerminalSize() {
  struct winsize size {};
  if (::ioctl(outputFd_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return;
  }
  if (size.ws_row != LINES || size.ws_col != COLS) {
    ::resize_term(size.ws_row, size.ws_col);
    forceRedraw_ = true;
  }
}

void NcursesConsole::present(LocalScreen& screen) {
  if (!hasTerminal()) {
    screen.clearDirty();
    return;
  }
  ::set_term(screen_);
  followTerminalSize();
  if (sizeNotice_ && !windowSizeNotice(LINES, COLS).empty()) {
    if (forceRedraw_)
      drawSizeNotice();
    // The screen is drawn in full once the window has grown.
    forceRedraw_ = false;
    return;
  }
  if (!screen.dirty() && !forceRedraw_)
    return;
  if (forceRedraw_) {
    ::werase(stdscr);  // blank whatever lies outside the 80x25 area
    ::clearok(curscr, TRUE);
  }
  draw(screen);
  screen.clearDirty();
  forceRedraw_ = false;
}

void NcursesConsole::draw(const LocalScreen& screen) {
  // A terminal smaller than 80x25 shows the top left part.
  const int shownRows = std::min(LINES, LocalScreen::kRows);
  const int shownColumns = std::min(COLS, LocalScreen::kColumns);
  for (int r = 0; r < shownRows; ++r) {
    for (int c = 0; c < shownColumns; ++c) {
      const Cell cell = screen.cell(r + 1, c + 1);
      const int fg = cell.attr & 0x0F;
      const int bg = (cell.attr >> 4) & 0x07;
      attr_t attrs = (cell.attr & 0x80) != 0 ? A_BLINK : A_NORMAL;
      short pair = 0;
      switch (colourMode_) {
        case ColourMode::kSixteen:
          pair = static_cast<short>(bg * 16 + (fg ^ 7));
          break;
        case ColourMode::kEight:
          pair = static_cast<short>(bg * 8 + ((fg & 7) ^ 7));
          if ((fg & 8) != 0)
            attrs |= A_BOLD;
          break;
        case ColourMode::kNone:
          if ((fg & 8) != 0)
            attrs |= A_BOLD;
          if (bg != 0)
            attrs |= A_REVERSE;
          break;
      }
      const Glyph& glyph = glyphs_[cell.ch];
      if (glyph.alternate)
        attrs |= A_ALTCHARSET;
      const wchar_t text[2] = {glyph.character, L'\0'};
      cchar_t styled{};
      ::setcchar(&styled, text, attrs, pair, nullptr);
      // The bottom right cell of a terminal just as large reports an error because the
      // cursor cannot move past it; the cell is drawn all the same.
      ::mvwadd_wch(stdscr, r, c, &styled);
    }
  }
  const bool showCursor =
      screen.cursorVisible() && screen.cursorRow() <= LINES && screen.cursorColumn() <= COLS;
  if (showCursor)
    ::wmove(stdscr, screen.cursorRow() - 1, screen.cursorColumn() - 1);
  const int wanted = showCursor ? 1 : 0;
  if (wanted != cursorShown_) {
    ::curs_set(wanted);
    cursorShown_ = wanted;
  }
  ::wnoutrefresh(stdscr);
  ::doupdate();
}

void NcursesConsole::drawSizeNotice() {
  ::werase(stdscr);
  ::clearok(curscr, TRUE);
  const auto wrapped = wrapWords(windowSizeNotice(LINES, COLS), COLS);
  for (std::size_t i = 0; i < wrapped.size() && static_cast<int>(i) < LINES; ++i)
    ::mvwaddnstr(stdscr, static_cast<int>(i), 0, wrapped[i].c_str(), COLS);
  ::wnoutrefresh(stdscr);
  ::doupdate();
}

bool NcursesConsole::takeGiveUpKey() {
  bool giveUp = false;
  for (int count = 0; count < 4096; ++count) {
    wint_t input = 0;
    const int kind = ::wget_wch(stdscr, &input);
    if (kind == ERR)
      break;
    if (kind == OK && (input == L'q' || input == L'Q' || input == 27))
      giveUp = true;
  }
  return giveUp;
}

bool NcursesConsole::waitForFullSize() {
  if (!hasTerminal())
    return true;
  ::set_term(screen_);
  // SIGWINCH is let through only inside the wait, so a resize between the size check and
  // the wait still ends the wait.
  struct sigaction wake {};
  wake.sa_handler = noteWindowChange;
  sigemptyset(&wake.sa_mask);
  struct sigaction previous {};
  ::sigaction(SIGWINCH, &wake, &previous);
  sigset_t windowChange;
  sigemptyset(&windowChange);
  sigaddset(&windowChange, SIGWINCH);
  sigset_t outside;
  ::sigprocmask(SIG_BLOCK, &windowChange, &outside);
  sigset_t during = outside;
  sigdelset(&during, SIGWINCH);

  bool fits = false;
  forceRedraw_ = true;
  for (;;) {
    followTerminalSize();
    if (windowSizeNotice(LINES, COLS).empty()) {
      fits = true;
      break;
    }
    if (forceRedraw_)
      drawSizeNotice();
    forceRedraw_ = false;
    struct pollfd descriptor {};
    descriptor.fd = inputFd_;
    descriptor.events = POLLIN;
    if (::ppoll(&descriptor, 1, nullptr, &during) > 0) {
      if (takeGiveUpKey())
        break;
      checkTerminalGone();
      if (lost_)
        break;
    }
  }
  ::sigprocmask(SIG_SETMASK, &outside, nullptr);
  ::sigaction(SIGWINCH, &previous, nullptr);
  forceRedraw_ = true;
  return fits;
}

void NcursesConsole::checkTerminalGone() {
  struct pollfd descriptor {};
  descriptor.fd = inputFd_;
  descriptor.events = POLLIN;
  if (::poll(&descriptor, 1, 0) > 0 && (descriptor.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    lost_ = true;
  }
}

void NcursesConsole::gatherInput() {
  if (!hasTerminal())
    return;
  ::set_term(screen_);
  // Bounded, so a terminal that never stops sending cannot hold the door here.
  for (int count = 0; count < 4096; ++count) {
    wint_t input = 0;
    const int kind = ::wget_wch(stdscr, &input);
    if (kind == ERR) {
      decoder_.endOfInput();
      checkTerminalGone();
      return;
    }
    if (kind == KEY_CODE_YES) {
      if (input == KEY_RESIZE) {
        forceRedraw_ = true;
        continue;
      }
      decoder_.feed(TerminalInput::keyCode(static_cast<int>(input)));
    } else {
      decoder_.feed(TerminalInput::character(static_cast<char32_t>(input)));
    }
  }
}

Key NcursesConsole::readKey() {
  if (!decoder_.hasKey())
    gatherInput();
  return decoder_.nextKey();
}

bool NcursesConsole::keyPending() {
  if (!decoder_.hasKey())
    gatherInput();
  return decoder_.hasKey();
}

void NcursesConsole::beep() {
  if (!hasTerminal())
    return;
  ::set_term(screen_);
  ::beep();
}

namespace {
int gClearFd = -1;
int putToClearFd(int c) {
  const char byte = static_cast<char>(c);
  return ::write(gClearFd, &byte, 1) == 1 ? c : EOF;
}
}  // namespace

void NcursesConsole::clearTerminal() {
  // The shell starts on a clear screen, as the text screen was cleared before it.
  const char* clear = ::tigetstr("clear");
  if (clear == nullptr || clear == reinterpret_cast<char*>(-1))
    return;
  gClearFd = outputFd_;
  ::tputs(clear, 1, putToClearFd);
  gClearFd = -1;
}

bool NcursesConsole::runShell() {
  if (!hasTerminal())
    return false;
  ::set_term(screen_);
  ::def_prog_mode();
  ::endwin();
  clearTerminal();

  char path[256] = {};
  const bool named = ::ttyname_r(inputFd_, path, sizeof path) == 0;
  runConsoleShell({.inputFd = inputFd_, .outputFd = outputFd_, .path = named ? path : ""}, shell_);

  ::reset_prog_mode();
  ::clearok(curscr, TRUE);
  ::wrefresh(stdscr);
  forceRedraw_ = true;
  cursorShown_ = -1;
  return true;
}

}  // namespace quorvan
