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
constexpr SpeedCode kSpeedCodes[] = {{"0", "2400"}, {"1", "300"},   {"2", "1200"},
                                     {"3", "9600"}, {"4", "19200"}, {"5", "LOCAL"}};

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
  c.DropType = 4;
  requireReadableDropFile(session, session.DropFilePath, location::kCallInfoCheck);
  auto line = readTextLines(session, session.DropFilePath, kCallInfoLines, Trim::Blanks, kRead);
  auto at = [&](int n) -> std::string& { return lineNumber(line, n); };
  auto n16 = [&](int n) { return number16(session, at(n), location::numberOnLine(kRead, n)); };
  auto n32 = [&](int n) { return number32(session, at(n), location::numberOnLine(kRead, n)); };

  c.UserName = at(1);
  c.ConnectSpeed = speedOfCode(at(2));
  c.Location = at(3);
  c.SecurityLevel = n32(4);
  c.MinutesAllowed = n16(5);
  c.GraphicsMode = at(6);
  c.ColourOn = c.GraphicsMode == "COLOR" ? kOn : kOff;
  c.Password = at(7);
  c.UserRecord = n16(8);
  c.LogonTime = trimBlanks(mid(at(11), 1, 5));
  c.LogonMinute = minuteOfText(c.LogonTime);
  for (int kept : kKeptNumbers)
    at(kept) = decimal(n32(kept));
  c.HomePhone = at(17);
  c.LastCallDate = mid(at(18), 1, 8);
  std::replace(c.LastCallDate.begin(), c.LastCallDate.end(), '/', '-');
  c.ExpertMode = at(19);
  c.Protocol = at(20);
  c.TimesOn = n16(22);
  c.PageLength = n16(23);
  c.Uploads = n32(25);
  c.Downloads = n32(26);
  if (asciiUpper(trimBlanks(at(28))) == "LOCAL")
    c.ConnectSpeed = "LOCAL";
  // Line 29 is the port ("COM1"); a port outside 1-15 is a local call.
  if (at(29).size() < 3)
    endInErrorTrap(session, error_code::kIllegalFunctionCall, kRead);
  c.ComPort = number16(session, at(29).substr(3), location::numberOnLine(kRead, 29));
  if (c.ComPort < 1 || c.ComPort > 15) {
    c.ComPort = 0;
    c.ConnectSpeed = "LOCAL";
  }
  c.PortSpeed = at(31);
  if (at(33).find("MNP") != std::string::npos)
    c.ErrorCorrecting = -1;
  c.NodeNumber = std::max<std::int16_t>(n16(35), 1);
  c.LocalDisplay = kOn;

  keepForWriteBack(session, std::move(line));
}

void writeCallInfo(Session& session) {
  const auto& c = session.caller;
  std::vector<std::string> line = linesForWriteBack(session, kCallInfoLines);
  auto at = [&](int n) -> std::string& { return lineNumber(line, n); };
  at(1) = c.UserName;
  at(2) = codeOfSpeed(c.ConnectSpeed);
  at(3) = c.Location;
  at(4) = decimal(c.SecurityLevel);
  at(5) = decimal(c.MinutesLeft);
  at(6) = c.GraphicsMode;
  at(7) = c.Password;
  at(8) = decimal(c.UserRecord);
  at(9) = decimal(c.MinutesOn);
  at(17) = c.HomePhone;
  at(19) = c.ExpertMode;
  at(20) = c.Protocol;
  at(22) = decimal(c.TimesOn);
  at(23) = decimal(c.PageLength);
  at(25) = decimal(c.Uploads);
  at(26) = decimal(c.Downloads);
  at(31) = c.PortSpeed;
  at(35) = decimal(c.NodeNumber);
  replaceDropFile(session, session.drop.path, joinLines(line), location::kCallInfoWrite);
}

}  // namespace quorvan
