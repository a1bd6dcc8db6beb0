// The end of the line for faults: the error screen on the sysop's side, one line in
// JAMBRL.ERR (and in the system log, which also hears when JAMBRL.ERR cannot be written),
// and the end of the program without a write-back. The caller sees nothing.
//
// The two-second pause wakes for a local key and for a hang-up signal: a BBS front end
// that hangs up kills the door shortly after, and the log line must be written first.
// The carrier handler is not run from here (it would write the drop file back).
#include "visit/error_trap.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "display/big_text.h"
#include "display/colour.h"
#include "visit/visit_wait.h"
#include "platform/files.h"
#include "platform/signals.h"
#include "session/session.h"
#include "session/session_end.h"

namespace quorvan {

namespace {

struct CodeText {
  int code;
  const char* text;
};

constexpr CodeText kCodeTexts[] = {
    {1, "NEXT without FOR"},
    {2, "Syntax Error"},
    {3, "RETURN without GOSUB"},
    {4, "Out of DATA"},
    {5, "Illegal Function Call"},
    {6, "Overflow"},
    {7, "Out of Memory"},
    {9, "Subscript out of range"},
    {10, "Duplicate Definition"},
    {11, "Division by Zero"},
    {13, "Type Mismatch"},
    {14, "Out of String Space"},
    {24, "Device Timeout"},
    {26, "FOR without NEXT"},
    {29, "WHILE without WEND"},
    {30, "WEND without WHILE"},
    {50, "FIELD overflow"},
    {51, "Internal error"},
    {52, "Bad File Number"},
    {53, "File not found"},
    {54, "Bad File Mode"},
    {55, "File already OPEN"},
    {57, "Device I/O Error"},
    {58, "File Already Exists"},
    {61, "Disk Full"},
    {62, "Input Past End"},
    {63, "Bad record number"},
    {64, "Bad file name"},
    {68, "Device unavailable"},
    {70, "Permission denied"},
    {75, "Path/File access error"},
    {76, "Path not found"},
};

// A number as the log writes it: the sign place (blank or "-"), the digits, a blank.
std::string logNumber(int value) {
  std::string digits = std::to_string(value < 0 ? -static_cast<long>(value) : value);
  return (value < 0 ? "-" : " ") + digits + " ";
}

// Text at a row and column of the local screen, written cell by cell; returns the column
// behind it.
int putText(LocalScreen& screen, int row, int column, const std::string& text,
            std::uint8_t attribute) {
  for (char c : text)
    screen.putCell(row, column++, static_cast<std::uint8_t>(c), attribute);
  return column;
}

// A fault's own words on one line of the log: no control character reaches the file or
// a terminal that shows it, and a long text is cut.
std::string oneLine(const std::string& text) {
  constexpr std::size_t kLongest = 200;
  std::string line = text.substr(0, kLongest);
  for (char& c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127)
      c = '?';
  }
  return line;
}

void showFault(Session& session, const std::string& text) {
  LocalScreen& screen = session.output.local();
  screen.clearRows(screen.textTop(), screen.textBottom(), 0x0F);
  session.platform.console.beep();
  drawErrorBanner(session.output.local());
  int column = putText(screen, 20, 20, text, makeAttr(28, 0));
  putText(screen, 20, column, "  Aborting.......", 0x0F);
  screen.setAttribute(0x0F);
  screen.setCursor(21, 1);
}

// Two pause units for the sysop to read the screen; a local key or a hang-up ends it early.
void pauseForSysop(Session& session) {
  pauseOrSysopKey(session, pauseUnits(2), IfCallerGone::kCarryOn);
}

}  // namespace

std::string errorText(int code) {
  for (const CodeText& entry : kCodeTexts) {
    if (entry.code == code)
      return entry.text;
  }
  return "Undefined error";
}

std::string errorLogLine(int code, int location, const std::string& date, const std::string& time,
                         const std::string& path, const std::string& faultText) {
  std::string line = "Jambrel: ERROR # " + logNumber(code) + " in Line" + logNumber(location) +
                     " ON " + date + " AT " + time;
  if (!path.empty())
    line += " (file: " + path + ")";
  if (!faultText.empty())
    line += " (fault: " + oneLine(faultText) + ")";
  return line;
}

void logFault(Session& session, int code, int location, const std::string& path,
              const std::string& faultText) {
  const WallTime now = session.platform.clock.wallNow();
  const std::string line =
      errorLogLine(code, location, dateText(now), clockText(now), path, faultText);
  WriteResult logged =
      appendToFile(session.config.dataPath("JAMBRL.ERR"), line + "\r\n", NewFile::kGroupShared);
  std::string report = line + " (" + errorText(code) + ")";
  if (!logged.ok())
    report += "; JAMBRL.ERR could not be written: " + std::string(std::strerror(logged.error));
  session.platform.log.report(report);
}

void endInErrorTrap(Session& session, int code, int location, const std::string& path,
                    const std::string& faultText) {
  // A fault while the trap itself runs is not trapped again.
  if (!session.life.enterErrorTrap())
    throw SessionEnd{0};

  // Each step is attempted on its own, so that a failing screen still leaves the log
  // line, and a failing log still ends the program.
  try {
    showFault(session, errorText(code));
    pauseForSysop(session);
  } catch (...) {
  }
  try {
    logFault(session, code, location, path, faultText);
  } catch (...) {
  }
  // The line goes back to the BBS as it was found; the caller stays connected.
  try {
    if (session.platform.line.isOpen())
      session.platform.line.close();
  } catch (...) {
  }
  throw SessionEnd{0};
}

}  // namespace quorvan
