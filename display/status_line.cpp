// The sysop's rows 24 and 25: the status line and the help lines. Both are drawn cell by
// cell on the local screen only; the caller never sees them.
#include "display/status_line.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "session/session.h"
#include "terminal/printable_name.h"

namespace quorvan {

namespace {

constexpr std::uint8_t kBar = 0x70;         // black on light grey
constexpr std::uint8_t kBarBlink = 0xF0;    // blinking black on light grey
constexpr std::uint8_t kNodeColour = 0x4E;  // yellow on red
constexpr std::uint8_t kAfterwards = 0x0F;  // white on black

// Writes `text` from `column` on, dropping what would pass column 80; returns the column
// behind the text.
int put(LocalScreen& screen, int row, int column, const std::string& text, std::uint8_t attribute) {
  for (char c : text) {
    if (column >= 1 && column <= LocalScreen::kColumns) {
      screen.putCell(row, column, static_cast<std::uint8_t>(c), attribute);
    }
    ++column;
  }
  return column;
}

// A number right-aligned in `width` places; one that does not fit is shown whole behind
// a "%", as a formatted print does.
std::string inPlaces(long value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() > width)
    return "%" + digits;
  return std::string(width - digits.size(), ' ') + digits;
}

// A minute figure: four places at column 70 above 999, else three at column 71.
void putMinutes(LocalScreen& screen, int row, int value) {
  if (value > 999) {
    put(screen, row, 70, inPlaces(value, 4), kBar);
  } else {
    put(screen, row, 71, inPlaces(value, 3), kBar);
  }
}

// "##,###", "#,###", "###" or "##"; below 10 a blank, the number and a blank.
std::string timesOnText(int timesOn) {
  if (timesOn < 10)
    return " " + std::to_string(timesOn) + " ";
  std::string digits = std::to_string(timesOn);
  if (timesOn > 999)
    digits.insert(digits.size() - 3, ",");
  return digits;
}

std::string twoDigits(int value) {
  return std::string(1, static_cast<char>('0' + value / 10 % 10)) +
         static_cast<char>('0' + value % 10);
}

// The node number in yellow on red, with a blank behind one digit; returns the column
// behind it.
int putNode(LocalScreen& screen, std::int16_t node) {
  std::string text = std::to_string(node);
  if (node < 10)
    text += ' ';
  return put(screen, 24, 1, text, kNodeColour);
}

bool isPcBoard(const CallerRecord& caller) {
  return caller.dropFormat == DropFormat::kPcbSys || caller.dropFormat == DropFormat::kUsersSys;
}

void beginDrawing(Session& session) {
  LocalScreen& screen = session.output.local();
  screen.setCursorVisible(false);
  screen.setTextArea(1, 25);
  screen.clearRows(24, 25, kBar);
}

void endDrawing(Session& session) {
  LocalScreen& screen = session.output.local();
  screen.setTextArea(1, 23);
  screen.setAttribute(kAfterwards);
  screen.setCursor(session.output.row(), session.output.column());
  screen.setCursorVisible(true);
}

void drawStatus(Session& session) {
  const CallerRecord& caller = session.caller;
  LocalScreen& screen = session.output.local();
  session.sysop.showHelp(false);
  beginDrawing(session);

  // Row 24: node, speed, name, title, minutes on, next-call request, logon time.
  int column = putNode(screen, caller.nodeNumber);
  std::string speed = "(" + caller.connectSpeed;
  if (session.output.reachesCaller() && caller.errorCorrecting)
    speed += "E";
  // The name as screens show it; the caller record keeps the drop file's own.
  column = put(screen, 24, column, speed + ") " + printableName(caller.userName), kBar);
  const std::string title = session.config.gameTitle + session.config.titleSuffix;
  int titleColumn = (79 - static_cast<int>(title.size())) / 2;
  if (column > titleColumn)
    titleColumn = column + 2;
  put(screen, 24, titleColumn, title, kBar);
  const TimeFigures time = session.visitClock.figuresNow();
  putMinutes(screen, 24, time.minutesOn);
  if (isPcBoard(caller))
    put(screen, 24, 74, session.sysop.sysopNext(), kBarBlink);
  put(screen, 24, 75, caller.logonTime, kBar);

  // Row 25: terminal, last call, security, calls, transfers, help key, minutes left, clock.
  put(screen, 25, 1, caller.ansiOn ? "G" : "A", kBar);
  put(screen, 25, 3, "(" + caller.lastCallDate + ")  ", kBar);
  put(screen, 25, 15, "Sec(0)=" + std::to_string(session.sysop.securityLevel()), kBar);
  column = put(screen, 25, 27, "Times On=" + timesOnText(caller.timesOn), kBar);
  put(screen, 25, column,
      "  Up:Dn=" + std::to_string(caller.uploads) + ":" + std::to_string(caller.downloads), kBar);
  put(screen, 25, 60, "HOME=Help", kBar);
  putMinutes(screen, 25, time.minutesLeft);
  const WallTime now = session.platform.clock.wallNow();
  put(screen, 25, 75, twoDigits(now.hour) + ":" + twoDigits(now.minute), kBar);

  endDrawing(session);
}

void drawHelp(Session& session) {
  const CallerRecord& caller = session.caller;
  LocalScreen& screen = session.output.local();
  beginDrawing(session);

  int column = putNode(screen, caller.nodeNumber);
  std::string keys;
  if (isPcBoard(caller)) {
    keys =
        "ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   \x1a = Level+   "
        "\x1b = Level-";
  } else {
    keys =
        " \x18 = Add Time     \x19 = Subtract Time     \x1a = Add Level     "
        "\x1b = Subtract Level ";
  }
  put(screen, 24, column, keys, kBar);

  put(screen, 25, 1,
      "  F3=Print[ ]  F4=Page[ ]  F5=Shell  F7=Alarm[ ]  F8=Dump  F9=Display  F10=Chat", kBar);
  auto mark = [](bool flag) { return std::string(flag ? "Y" : "N"); };
  put(screen, 25, 12, mark(session.sysop.printerOn()), kBar);
  put(screen, 25, 24, mark(session.sysop.pageBell()), kBar);
  put(screen, 25, 47, mark(session.sysop.callerAlarm()), kBar);

  endDrawing(session);
}

}  // namespace

void drawStatusLine(Session& session) {
  // The drop file's write-back takes the figures the sysop last saw, as it always has.
  session.visitClock.noteShown(session.visitClock.figuresNow());
  if (session.output.localDisplayOn())
    drawStatus(session);
}

void drawHelpLine(Session& session) {
  if (!session.sysop.helpShown()) {
    session.sysop.showHelp(true);
    if (session.output.localDisplayOn())
      drawHelp(session);
  } else if (session.sysop.helpShown()) {
    session.sysop.showHelp(false);
    if (session.output.localDisplayOn())
      drawStatusLine(session);
  }
}

}  // namespace quorvan
