// The ncurses console on a real terminal: a pseudo-terminal plays the sysop's terminal
// (named by QUORVAN_CONSOLE, as in a session on the inherited connection). Every wait ends
// on an event, within a generous limit; the keys are written in one piece so the terminal
// receives them together.
#include "platform/ncurses_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "platform/console_factory.h"
#include "platform/environment.h"
#include "terminal/local_screen.h"
#include "testing/fake_environment.h"
#include "tests/support/rig.h"

namespace quorvan {
namespace {

using namespace std::chrono_literals;

// The terminal's side of a pseudo-terminal: gathers everything the console draws. The
// device side stays open here too, so the terminal reads on while the console opens and
// closes it; only hangUp() ends it.
class FakeTerminal {
 public:
  FakeTerminal(int rows, int columns) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
      return;
    device_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    stop_ = ::eventfd(0, EFD_CLOEXEC);
    if (device_ < 0 || stop_ < 0)
      return;
    devicePath_ = ::ptsname(master_);
    resize(rows, columns);
    reader_ = std::thread([this] { readLoop(); });
  }
  ~FakeTerminal() {
    hangUp();
    for (int fd : {device_, stop_}) {
      if (fd >= 0)
        ::close(fd);
    }
  }

  bool ok() const { return !devicePath_.empty(); }
  const std::string& devicePath() const { return devicePath_; }

  void resize(int rows, int columns) {
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ::ioctl(master_, TIOCSWINSZ, &size);
  }
  void type(const std::string& bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Hangs up: the device side sees the terminal gone.
  void hangUp() {
    if (reader_.joinable()) {
      const std::uint64_t one = 1;
      [[maybe_unused]] ssize_t written = ::write(stop_, &one, sizeof one);
      reader_.join();
    }
    if (master_ >= 0)
      ::close(master_);
    master_ = -1;
  }

  // Waits (at most ten seconds) until the output holds `text`.
  bool waitForOutput(const std::string& text) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, 10s, [&] { return output_.find(text) != std::string::npos; });
  }
  std::string output() {
    std::lock_guard lock(mutex_);
    return output_;
  }
  void forgetOutput() {
    std::lock_guard lock(mutex_);
    output_.clear();
  }

 private:
  // Blocks until the console draws or the test stops it.
  void readLoop() {
    char buffer[4096];
    for (;;) {
      struct pollfd descriptors[2]{};
      descriptors[0] = {master_, POLLIN, 0};
      descriptors[1] = {stop_, POLLIN, 0};
      if (::poll(descriptors, 2, -1) < 0 && errno != EINTR)
        return;
      if (descriptors[1].revents != 0)
        return;
      if (descriptors[0].revents == 0)
        continue;
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        return;  // cannot happen while the device side is held open
      std::lock_guard lock(mutex_);
      output_.append(buffer, static_cast<std::size_t>(n));
      arrived_.notify_all();
    }
  }

  int master_ = -1;
  int device_ = -1;  // held open, so that reading the master never fails meanwhile
  int stop_ = -1;    // an eventfd that ends the reader
  std::string devicePath_;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::string output_;
};

// Waits (at most ten seconds) until the console's terminal has input or hangs up.
bool inputComes(Console& console) {
  struct pollfd descriptor {};
  descriptor.fd = console.pollFd();
  descriptor.events = POLLIN;
  return ::poll(&descriptor, 1, 10'000) > 0;
}

// Reads keys until one comes: each wait ends when the terminal sends more (at most ten
// seconds).
Key nextKey(Console& console) {
  for (int rounds = 0; rounds < 100; ++rounds) {
    const Key key = console.readKey();
    if (key || !inputComes(console))
      return key;
  }
  return Key{};
}

class NcursesConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("LC_ALL", "C.UTF-8", 1);  // the glyphs are checked as UTF-8
    ASSERT_TRUE(terminal.ok());
    environment.values["QUORVAN_CONSOLE"] = terminal.devicePath();
    environment.values["TERM"] = "xterm";
  }
  std::unique_ptr<Console> open() { return makeConsole(true, environment); }

  FakeTerminal terminal{25, 80};
  FakeEnvironment environment;
};

TEST_F(NcursesConsoleTest, DrawsTheScreenWithCodePage437Glyphs) {
  auto console = open();
  ASSERT_TRUE(console->hasTerminal());
  EXPECT_GE(console->pollFd(), 0);
  LocalScreen screen;
  screen.write("\x1b[3;5f\x1b[1;33;44mQuorvan \xb0\xb1\xb2\xdb\xc4\xba \x18\x19");
  screen.putCell(25, 70, 'Z', 0x70);
  console->present(screen);
  EXPECT_FALSE(screen.dirty());
  EXPECT_TRUE(terminal.waitForOutput("Quorvan \u2591\u2592\u2593\u2588\u2500\u2551 \u2191\u2193"))
      << terminal.output();
  EXPECT_TRUE(terminal.waitForOutput("Z"));  // row 25 is drawn after row 3

  // Nothing changed: nothing is drawn again.
  terminal.forgetOutput();
  console->present(screen);
  screen.write("\x1b[10;10fNew");
  console->present(screen);
  EXPECT_TRUE(terminal.waitForOutput("New"));
  EXPECT_EQ(terminal.output().find("Quorvan"), std::string::npos);
}

// What the terminal received for the cells from the marker "QV" to the marker "VQ", the
// colour and attribute sequences (CSI ... final byte) left out; the character set switches
// stay.
std::string drawnBetweenMarkers(const std::string& output) {
  const std::size_t begin = output.find("QV");
  const std::size_t end = output.find("VQ", begin);
  if (begin == std::string::npos || end == std::string::npos)
    return "(markers not drawn)";
  std::string drawn;
  for (std::size_t i = begin + 2; i < end; ++i) {
    if (output[i] == '\x1b' && i + 1 < end && output[i + 1] == '[') {
      i += 2;
      while (i < end && (output[i] < 0x40 || output[i] > 0x7E))
        ++i;
      continue;
    }
    drawn += output[i];
  }
  return drawn;
}

// A row of code page 437 cells between the markers, put cell by cell so that no byte is
// taken as a control.
void putMarkedRow(LocalScreen& screen, const std::string& bytes) {
  const std::string row = "QV" + bytes + "VQ";
  for (std::size_t i = 0; i < row.size(); ++i)
    screen.putCell(1, static_cast<int>(i) + 1, static_cast<std::uint8_t>(row[i]), 0x07);
}

// Under a locale whose character set lacks the glyphs (C, POSIX), box art, shades and
// arrows come from the terminal's alternate character set as its terminfo entry describes
// it (xterm switches with ESC ( 0, the Linux console with SO), double lines as single; what
// it cannot draw, and every glyph on a terminal without one, as an ASCII look-alike. Under
// a UTF-8 locale, as Unicode.
TEST_F(NcursesConsoleTest, BoxArtAndArrowsFollowTheLocaleAndTheTerminal) {
  // ╔ ═ ╗ ║ ╚ ╝ ─ │ ┌ ┐ └ ┘ ├ ┤ ┬ ┴ ┼, then ░ ▓ ▒ █ ↑ ↓ → ← ° ± ≥ ≤ π £ · ♦ é.
  const std::string art =
      "\xc9\xcd\xbb\xba\xc8\xbc\xc4\xb3\xda\xbf\xc0\xd9\xc3\xb4\xc2\xc1\xc5"
      "\xb0\xb2\xb1\xdb\x18\x19\x1a\x1b\xf8\xf1\xf2\xf3\xe3\x9c\xfa\x04\x82";
  struct Case {
    const char* locale;
    const char* terminalType;
    std::string drawn;
  };
  // é has no line-drawing form: an e under C and POSIX (in a literal of its own where a
  // hex escape before it would take it in).
  const Case cases[] = {
      {"C", "xterm",
       "\x1b(0lqkxmjqxlkmjtuwvna\x1b(B#\x1b(0a\x1b(B#^v><\x1b(0fgzy{}~`\x1b(B"
       "e"},
      {"POSIX", "linux",
       "\x0elqkxmjqxlkmjtuwvnaha0-.+,fgzy{}~`\x0f"
       "e"},
      {"C", "sun", "+=+|++-|+++++++++:###^v><o+><nL.+e"},  // no alternate character set
      {"C.UTF-8", "xterm", "╔═╗║╚╝─│┌┐└┘├┤┬┴┼░▓▒█↑↓→←°±≥≤π£·♦é"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.terminalType);
    ::setenv("LC_ALL", c.locale, 1);
    environment.values["TERM"] = c.terminalType;
    terminal.forgetOutput();
    auto console = open();
    ASSERT_TRUE(console->hasTerminal());
    LocalScreen screen;
    putMarkedRow(screen, art);
    console->present(screen);
    EXPECT_TRUE(terminal.waitForOutput("VQ"));
    EXPECT_EQ(drawnBetweenMarkers(terminal.output()), c.drawn);
  }
}

// No byte of code page 437 is drawn as a question mark, under either kind of locale, but
// the question mark itself and the inverted one (0xA8), whose look-alike it is.
TEST_F(NcursesConsoleTest, NoByteIsDrawnAsAQuestionMark) {
  std::string everyByte;
  for (int b = 0; b < 256; ++b) {
    if (b != '?' && b != 0xA8)
      everyByte += static_cast<char>(b);
  }
  for (const char* locale : {"C", "C.UTF-8"}) {
    SCOPED_TRACE(locale);
    ::setenv("LC_ALL", locale, 1);
    terminal.forgetOutput();
    auto console = open();
    ASSERT_TRUE(console->hasTerminal());
    LocalScreen screen;
    // Four rows of 64 cells: "QV" opens the first, "VQ" ends the last.
    for (std::size_t at = 0; at < 4 * 64; ++at) {
      const auto byte = at < everyByte.size() ? static_cast<std::uint8_t>(everyByte[at]) : 0x20;
      screen.putCell(static_cast<int>(at / 64) + 1, static_cast<int>(at % 64) + 3, byte, 0x07);
    }
    screen.putCell(1, 1, 'Q', 0x07);
    screen.putCell(1, 2, 'V', 0x07);
    screen.putCell(4, 67, 'V', 0x07);
    screen.putCell(4, 68, 'Q', 0x07);
    console->present(screen);
    EXPECT_TRUE(terminal.waitForOutput("VQ"));
    const std::string drawn = drawnBetweenMarkers(terminal.output());
    EXPECT_EQ(drawn.find('?'), std::string::npos) << drawn;
  }
}

TEST_F(NcursesConsoleTest, ReadsTheSysopKeys) {
  auto console = open();
  ASSERT_TRUE(console->hasTerminal());
  LocalScreen screen;
  console->present(screen);  // keypad mode on, as xterm's key descriptions expect

  using Kind = Key::Kind;
  struct Case {
    std::string typed;
    Key key;
  };
  const Case cases[] = {
      {"a", Key::character('a')},
      {"\r", Key::enter()},
      {"\x7f", Key::character(8)},
      {"\x1bOP", Key::function(1)},
      {"\x1b[21~", Key::function(10)},
      {"\x1bOA", Key::named(Kind::kUp)},
      {"\x1bOH", Key::named(Kind::kHome)},
      {"\x1bx", Key::alt('x')},
      {"\x1bn", Key::alt('n')},
      {"\x1b", Key::escape()},           // ESC alone, after the short wait
      {"\u00e9", Key::character(0x82)},  // a UTF-8 letter becomes its code page 437 byte
  };
  for (const auto& c : cases) {
    terminal.type(c.typed);
    EXPECT_EQ(nextKey(*console), c.key) << ::testing::PrintToString(c.typed);
  }
  EXPECT_EQ(console->readKey(), Key{});

  // keyPending sees keys curses has already taken in, and readKey then gives them.
  terminal.type("xy");
  ASSERT_TRUE(inputComes(*console));
  EXPECT_TRUE(console->keyPending());
  EXPECT_EQ(console->readKey(), Key::character('x'));
  EXPECT_EQ(nextKey(*console), Key::character('y'));
  EXPECT_FALSE(console->keyPending());
}

TEST_F(NcursesConsoleTest, SmallTerminalIsClippedAndAResizeRedraws) {
  terminal.resize(20, 60);
  auto console = open();
  ASSERT_TRUE(console->hasTerminal());
  LocalScreen screen;
  screen.write("top-left");
  screen.write("\x1b[25;70fbottom");
  screen.write("\x1b[1;65fright");
  console->present(screen);
  EXPECT_TRUE(terminal.waitForOutput("top-left"));
  EXPECT_EQ(terminal.output().find("bottom"), std::string::npos);
  EXPECT_EQ(terminal.output().find("right"), std::string::npos);

  terminal.resize(30, 100);
  console->present(screen);  // not dirty, but the terminal grew
  EXPECT_TRUE(terminal.waitForOutput("bottom")) << terminal.output();
  EXPECT_TRUE(terminal.waitForOutput("right"));
}

TEST_F(NcursesConsoleTest, ShellRunsOnTheConsoleDeviceAndTheScreenIsRedrawn) {
  testing::TempDir dir;
  dir.write("shell.sh", "#!/bin/sh\necho SHELL-RAN-ON-$(tty >/dev/null && echo tty)\n");
  ASSERT_EQ(::chmod(dir.file("shell.sh").c_str(), 0755), 0);
  environment.values["SHELL"] = dir.file("shell.sh");

  auto console = open();
  ASSERT_TRUE(console->hasTerminal());
  LocalScreen screen;
  screen.write("before the shell");
  console->present(screen);
  EXPECT_TRUE(terminal.waitForOutput("before the shell"));

  EXPECT_TRUE(console->runShell());
  EXPECT_TRUE(terminal.waitForOutput("SHELL-RAN-ON-tty")) << terminal.output();
  terminal.forgetOutput();
  console->present(screen);  // unchanged screen, drawn again in full after the shell
  EXPECT_TRUE(terminal.waitForOutput("before the shell"));
}

TEST_F(NcursesConsoleTest, ATerminalThatGoesAwayLeavesAHeadlessConsole) {
  auto console = open();
  ASSERT_TRUE(console->hasTerminal());
  LocalScreen screen;
  console->present(screen);
  terminal.hangUp();
  for (int rounds = 0; rounds < 10 && console->hasTerminal(); ++rounds) {
    ASSERT_TRUE(inputComes(*console));  // the hang-up
    EXPECT_EQ(console->readKey(), Key{});
  }
  EXPECT_FALSE(console->hasTerminal());
  EXPECT_EQ(console->pollFd(), -1);
  EXPECT_FALSE(console->runShell());
  screen.write("after");
  console->present(screen);
  EXPECT_FALSE(screen.dirty());
}

TEST(ConsoleFactory, HeadlessWithoutAUsableTerminal) {
  FakeEnvironment environment;
  // Inherited connection: only QUORVAN_CONSOLE counts.
  EXPECT_FALSE(makeConsole(true, environment)->hasTerminal());
  environment.values["TERM"] = "xterm";
  environment.values["QUORVAN_CONSOLE"] = "/nonexistent/tty";
  EXPECT_FALSE(makeConsole(true, environment)->hasTerminal());
  environment.values["QUORVAN_CONSOLE"] = "/dev/null";  // opens, but is no terminal
  EXPECT_FALSE(makeConsole(true, environment)->hasTerminal());
  // Local or serial session: no terminal type, no view.
  environment.values.erase("TERM");
  EXPECT_FALSE(makeConsole(false, environment)->hasTerminal());
  environment.values["TERM"] = "dumb";
  EXPECT_FALSE(makeConsole(false, environment)->hasTerminal());
}

TEST(ConsoleFactory, UnknownTerminalTypeOnTheDeviceIsHeadless) {
  FakeTerminal terminal(25, 80);
  ASSERT_TRUE(terminal.ok());
  FakeEnvironment environment;
  environment.values["QUORVAN_CONSOLE"] = terminal.devicePath();
  environment.values["QUORVAN_CONSOLE_TERM"] = "no-such-terminal-type";
  EXPECT_FALSE(makeConsole(true, environment)->hasTerminal());
}

// In a session on the inherited connection the caller's terminal is on standard input and
// output and is often the door's controlling terminal: QUORVAN_CONSOLE naming it (by its
// device or as /dev/tty) gives no console, so the sysop's keys and shell never go there.
TEST(ConsoleFactory, TheCallersTerminalIsNoConsole) {
  int master = -1, slave = -1;
  char name[128] = {};
  ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  FakeEnvironment environment;
  environment.values["QUORVAN_CONSOLE"] = name;
  environment.values["TERM"] = "xterm";
  EXPECT_TRUE(makeConsole(true, environment)->hasTerminal()) << "any other terminal will do";
  for (int standard : {STDIN_FILENO, STDOUT_FILENO}) {
    SCOPED_TRACE(standard);
    std::fflush(stdout);
    const int saved = ::dup(standard);
    ::dup2(slave, standard);
    const bool console = makeConsole(true, environment)->hasTerminal();
    ::dup2(saved, standard);
    ::close(saved);
    EXPECT_FALSE(console);
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    const bool controlling = ::ioctl(slave, TIOCSCTTY, 0) == 0;
    const bool byDevice = makeConsole(true, environment)->hasTerminal();
    environment.values["QUORVAN_CONSOLE"] = "/dev/tty";
    const bool asDevTty = makeConsole(true, environment)->hasTerminal();
    ::_exit(!controlling ? 2 : (byDevice || asDevTty) ? 1 : 0);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ::close(master);
  ::close(slave);
}

// A caller handed over on a descriptor named in DOOR32.SYS: QUORVAN_CONSOLE takes the
// sysop's view unless it is that descriptor's terminal; without it the console made at the
// start stays, unless standard input or output is the caller's terminal.
TEST(ConsoleFactory, ACallerOnAHandedDescriptorKeepsTheConsoleOffItsTerminal) {
  int callerMaster = -1, callerSlave = -1, sysopMaster = -1, sysopSlave = -1;
  char callerName[128] = {}, sysopName[128] = {};
  ASSERT_EQ(::openpty(&callerMaster, &callerSlave, callerName, nullptr, nullptr), 0);
  ASSERT_EQ(::openpty(&sysopMaster, &sysopSlave, sysopName, nullptr, nullptr), 0);
  FakeEnvironment environment;
  environment.values["TERM"] = "xterm";

  environment.values["QUORVAN_CONSOLE"] = sysopName;
  auto console = consoleForHandedCaller(callerSlave, environment);
  ASSERT_NE(console, nullptr);
  EXPECT_TRUE(console->hasTerminal()) << "the sysop's own terminal";
  console.reset();
  for (const std::string& callers :
       {std::string(callerName), "/dev/fd/" + std::to_string(callerSlave)}) {
    SCOPED_TRACE(callers);
    environment.values["QUORVAN_CONSOLE"] = callers;
    console = consoleForHandedCaller(callerSlave, environment);
    ASSERT_NE(console, nullptr) << "never the console of a local session";
    EXPECT_FALSE(console->hasTerminal());
  }

  environment.values.erase("QUORVAN_CONSOLE");
  EXPECT_EQ(consoleForHandedCaller(callerSlave, environment), nullptr) << "the one made stays";
  std::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  ::dup2(callerSlave, STDOUT_FILENO);
  console = consoleForHandedCaller(callerSlave, environment);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  ASSERT_NE(console, nullptr) << "standard output is the caller's terminal";
  EXPECT_FALSE(console->hasTerminal());
  for (int fd : {callerMaster, callerSlave, sysopMaster, sysopSlave})
    ::close(fd);
}

// Why the sysop's own game cannot run on a terminal, or "" when it can.
TEST(ConsoleFactory, LocalTerminalProblemNamesWhatIsMissing) {
  struct Case {
    LocalTerminal terminal;
    std::string said;
  };
  const Case cases[] = {
      {{true, true, "xterm", true}, ""},
      {{false, true, "xterm", true},
       "The local game needs a terminal on its standard input and output."},
      {{true, false, "xterm", true},
       "The local game needs a terminal on its standard input and output."},
      {{true, true, "", false},
       "The local game needs a terminal that can move its cursor; TERM is not set."},
      {{true, true, "dumb", false},
       "The local game needs a terminal that can move its cursor; TERM=dumb cannot."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(localTerminalProblem(c.terminal), c.said) << c.terminal.terminalType;
  EXPECT_TRUE(NcursesConsole::addressesCursor("xterm"));
  EXPECT_FALSE(NcursesConsole::addressesCursor("dumb"));
  EXPECT_FALSE(NcursesConsole::addressesCursor("no-such-terminal-type"));
}

TEST(ConsoleFactory, WindowSizeNoticeUnderEightyByTwentyFive) {
  EXPECT_EQ(windowSizeNotice(25, 80), "");
  EXPECT_EQ(windowSizeNotice(50, 132), "");
  for (auto [rows, columns] : {std::pair{24, 80}, std::pair{25, 79}, std::pair{1, 1}}) {
    const std::string notice = windowSizeNotice(rows, columns);
    EXPECT_TRUE(notice.starts_with("The door needs a window of at least 80x25; this one is " +
                                   std::to_string(columns) + "x" + std::to_string(rows) + "."))
        << notice;
  }
}

// The sysop's own game: a window that shrinks mid-game shows the notice instead of a
// clipped screen, and the whole screen comes back once it has grown.
TEST_F(NcursesConsoleTest, ShrunkenWindowOfALocalGameShowsTheNoticeUntilItGrows) {
  auto console = NcursesConsole::onDevice(terminal.devicePath(), "xterm", "/bin/sh");
  ASSERT_TRUE(console);
  console->showSizeNotice();
  LocalScreen screen;
  screen.write("top-left");
  console->present(screen);
  EXPECT_TRUE(terminal.waitForOutput("top-left"));

  terminal.resize(20, 60);
  terminal.forgetOutput();
  screen.write(" more");
  console->present(screen);
  EXPECT_TRUE(terminal.waitForOutput("60x20. Make it larger")) << terminal.output();
  EXPECT_EQ(terminal.output().find("more"), std::string::npos);

  terminal.resize(25, 80);
  console->present(screen);
  EXPECT_TRUE(terminal.waitForOutput("top-left more")) << terminal.output();
}

}  // namespace
}  // namespace quorvan
