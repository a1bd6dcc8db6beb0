#include "dropfiles/callinfo.h"

#include <algorithm>
#include <vector>

#include "door/error_trap.h"
#include "dropfiles/locations.h"
#include "dropfiles/select.h"
#include "dropfiles/text_reader.h"
#include "session/session.h"

namespace quorvan {

namespace {

constexpr int kRead = location::kCallInfoRead;

struct SpeedCode {
  const char* code;
  const char* speed;
};
// The lookups are linear and exact. A value not in the table passes through unchanged, so "7"
// stays "7" and "38400" is written back as "38400".
constexpr SpeedCode kSpeedCodes[] = {{"0", "2400"}, {"1", "300"},   {"2", "1200"},
                                     {"3", "9600"}, {"4", "19200"}, {"5", "LOCAL"}};

// These lines are read only to check them as 32-bit numbers. They are then stored back in plain
// decimal, so the write-back carries the normalised form.
constexpr int kKeptNumbers[] = {13, 14, 15, 16};

}  // namespace

std::string speedOfCode(const std::string& code) {
  for (const auto& entry : kSpeedCodes) {
    if (code == entry.code)
      return entry.speed;
  }
  return code;
}

std::string codeOfSpeed(const std::string& speed) {
  for (const auto& entry : kSpeedCodes) {
    if (speed == entry.speed)
      return entry.code;
  }
  return speed;
}

void readCallInfo(Session& session) {
  auto& c = session.caller;
  c.dropType = 4;
  requireReadableDropFile(session, session.config.dropFilePath, location::kCallInfoCheck);
  auto line =
      readTextLines(session, session.config.dropFilePath, kCallInfoLines, Trim::Blanks, kRead);
  auto at = [&](int n) -> std::string& { return lineNumber(line, n); };
  // Each number is read with the location code of its own line, so a bad value is reported against
  // that line.
  auto n16 = [&](int n) { return number16(session, at(n), location::numberOnLine(kRead, n)); };
  auto n32 = [&](int n) { return number32(session, at(n), location::numberOnLine(kRead, n)); };

  c.userName = at(1);
  c.connectSpeed = speedOfCode(at(2));
  c.location = at(3);
  c.securityLevel = n32(4);
  c.minutesAllowed = n16(5);
  c.graphicsMode = at(6);
  // Only the exact text "COLOR" turns colour on; "color" does not.
  c.colourOn = c.graphicsMode == "COLOR";
  c.password = at(7);
  c.userRecord = n16(8);
  c.logonTime = trimBlanks(mid(at(11), 1, 5));
  c.logonMinute = minuteOfText(c.logonTime);
  for (int kept : kKeptNumbers)
    at(kept) = decimal(n32(kept));
  c.homePhone = at(17);
  c.lastCallDate = mid(at(18), 1, 8);
  // The first eight characters become the date with dashes: "01/31/95" becomes "01-31-95".
  std::replace(c.lastCallDate.begin(), c.lastCallDate.end(), '/', '-');
  c.expertMode = at(19);
  c.protocol = at(20);
  c.timesOn = n16(22);
  c.pageLength = n16(23);
  c.uploads = n32(25);
  c.downloads = n32(26);
  if (asciiUpper(trimBlanks(at(28))) == "LOCAL")
    c.connectSpeed = "LOCAL";
  // Line 29 is the port ("COM1"); a port outside 1-15 is a local call.
  if (at(29).size() < 3)
    endInErrorTrap(session, error_code::kIllegalFunctionCall, kRead);
  // The number follows the first three characters, so "COM2" gives port 2.
  c.comPort = number16(session, at(29).substr(3), location::numberOnLine(kRead, 29));
  if (c.comPort < 1 || c.comPort > 15) {
    c.comPort = 0;
    c.connectSpeed = "LOCAL";
  }
  c.portSpeed = at(31);
  if (at(33).find("MNP") != std::string::npos)
    c.errorCorrecting = true;
  // A node of 0 or less is taken as node 1.
  c.nodeNumber = std::max<std::int16_t>(n16(35), 1);
  c.localDisplay = true;

  keepForWriteBack(session, std::move(line));
}

void writeCallInfo(Session& session) {
  const auto& c = session.caller;
  std::vector<std::string> line = linesForWriteBack(session, kCallInfoLines);
  auto at = [&](int n) -> std::string& { return lineNumber(line, n); };
  at(1) = c.userName;
  at(2) = codeOfSpeed(c.connectSpeed);
  at(3) = c.location;
  at(4) = decimal(c.securityLevel);
  at(5) = decimal(c.minutesLeft);
  at(6) = c.graphicsMode;
  at(7) = c.password;
  at(8) = decimal(c.userRecord);
  at(9) = decimal(c.minutesOn);
  at(17) = c.homePhone;
  at(19) = c.expertMode;
  at(20) = c.protocol;
  at(22) = decimal(c.timesOn);
  at(23) = decimal(c.pageLength);
  at(25) = decimal(c.uploads);
  at(26) = decimal(c.downloads);
  at(31) = c.portSpeed;
  at(35) = decimal(c.nodeNumber);
  replaceDropFile(session, session.drop.path, joinLines(line), location::kCallInfoWrite);
}

}  // namespace quorvan
