// Where the sysop's local view goes:
// - a local or serial session: the terminal on standard input and output, when both are
//   terminals and curses can drive the terminal type; else nowhere (headless);
// - a session on the inherited connection (/FD): standard input and output are the
//   caller, so the view goes to the terminal device named by QUORVAN_CONSOLE when it is
//   set and can be opened; else nowhere. Its terminal type is QUORVAN_CONSOLE_TERM when
//   set, else TERM, else xterm;
// - a session whose caller is on a descriptor named in DOOR32.SYS: as /FD when
//   QUORVAN_CONSOLE is set; else standard input and output as for a local or serial
//   session, unless they are the caller's terminal.
// Headless, the virtual screen still exists and keys that need a terminal do nothing.
#include "platform/console_factory.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>

#include "platform/headless_console.h"
#include "platform/ncurses_console.h"

namespace quorvan {

namespace {

std::string valueOr(const Environment& environment, const char* name, const char* fallback) {
  auto value = environment.get(name);
  return value && !value->empty() ? *value : std::string(fallback);
}

std::string shellOf(const Environment& environment) {
  return valueOr(environment, "SHELL", "/bin/sh");
}

// Curses shows code page 437 as Unicode, so it needs the sysop's character set. Only the
// character type category is taken from the environment: number formats and the like stay
// as the door expects them.
void useTerminalCharacterSet() {
  if (std::setlocale(LC_CTYPE, "") == nullptr)
    std::setlocale(LC_CTYPE, "C.UTF-8");
}

// The terminal named by QUORVAN_CONSOLE, refused when it is the caller's (see
// NcursesConsole::onDevice); else nowhere.
std::unique_ptr<Console> consoleOnNamedTerminal(const Environment& environment, int callerFd) {
  const std::string device = valueOr(environment, "QUORVAN_CONSOLE", "");
  if (!device.empty()) {
    const std::string terminalType =
        valueOr(environment, "QUORVAN_CONSOLE_TERM", valueOr(environment, "TERM", "xterm").c_str());
    useTerminalCharacterSet();
    if (auto console =
            NcursesConsole::onDevice(device, terminalType, shellOf(environment), callerFd))
      return console;
  }
  return std::make_unique<HeadlessConsole>();
}

// True when `fd` is a terminal and the same one as the caller's descriptor `callerFd`.
bool isCallersTerminal(int fd, int callerFd) {
  unsigned int device = 0;
  unsigned int callers = 0;
  return isatty(fd) != 0 && isatty(callerFd) != 0 && ::ioctl(fd, TIOCGDEV, &device) == 0 &&
         ::ioctl(callerFd, TIOCGDEV, &callers) == 0 && device == callers;
}

}  // namespace

LocalTerminal probeLocalTerminal(const Environment& environment) {
  LocalTerminal terminal{.inputIsTerminal = isatty(STDIN_FILENO) != 0,
                         .outputIsTerminal = isatty(STDOUT_FILENO) != 0,
                         .terminalType = valueOr(environment, "TERM", "")};
  if (terminal.inputIsTerminal && terminal.outputIsTerminal)
    terminal.addressesCursor = NcursesConsole::addressesCursor(terminal.terminalType);
  return terminal;
}

std::string localTerminalProblem(const LocalTerminal& terminal) {
  if (!terminal.inputIsTerminal || !terminal.outputIsTerminal)
    return "The local game needs a terminal on its standard input and output.";
  if (terminal.terminalType.empty())
    return "The local game needs a terminal that can move its cursor; TERM is not set.";
  if (!terminal.addressesCursor)
    return "The local game needs a terminal that can move its cursor; TERM=" +
           terminal.terminalType + " cannot.";
  return "";
}

std::unique_ptr<Console> makeConsole(bool inheritedConnection, const Environment& environment,
                                     bool localGame) {
  if (!inheritedConnection) {
    const std::string terminalType = valueOr(environment, "TERM", "");
    if (isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0 && !terminalType.empty() &&
        terminalType != "dumb") {
      useTerminalCharacterSet();
      if (auto console = NcursesConsole::onStandardTerminal(terminalType, shellOf(environment))) {
        if (localGame)
          console->showSizeNotice();
        return console;
      }
    }
    return std::make_unique<HeadlessConsole>();
  }
  return consoleOnNamedTerminal(environment, -1);
}

std::unique_ptr<Console> consoleForHandedCaller(int callerFd, const Environment& environment) {
  if (!valueOr(environment, "QUORVAN_CONSOLE", "").empty())
    return consoleOnNamedTerminal(environment, callerFd);
  if (isCallersTerminal(STDIN_FILENO, callerFd) || isCallersTerminal(STDOUT_FILENO, callerFd))
    return std::make_unique<HeadlessConsole>();
  return nullptr;
}

}  // namespace quorvan
