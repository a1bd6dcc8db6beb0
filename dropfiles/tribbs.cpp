#include "dropfiles/tribbs.h"

#include <vector>

#include "dropfiles/locations.h"
#include "dropfiles/select.h"
#include "dropfiles/text_reader.h"
#include "session/session.h"

namespace quorvan {

namespace {
constexpr int kRead = location::kTriBbsRead;
}  // namespace

void readTriBbs(Session& session) {
  auto& c = session.caller;
  c.DropType = 10;
  requireReadableDropFile(session, session.DropFilePath, location::kTriBbsCheck);
  auto line = readTextLines(session, session.DropFilePath, kTriBbsLines, Trim::None, kRead);
  auto at = [&](int n) -> std::string& { return lineNumber(line, n); };
  auto n16 = [&](int n) { return number16(session, at(n), location::numberOnLine(kRead, n)); };

  c.UserRecord = n16(1);
  c.UserName = at(2);
  auto blank = c.UserName.find(' ');
  if (blank != std::string::npos)
    c.FirstName = c.UserName.substr(0, blank);
  c.Password = at(3);
  c.SecurityLevel = number32(session, at(4), location::numberOnLine(kRead, 4));
  c.ExpertMode = trimBlanks(at(5));
  c.AnsiOn = trimBlanks(at(6)) == "Y" ? kOn : kOff;
  c.MinutesAllowed = n16(7);
  c.HomePhone = at(8);
  c.Location = at(9);
  c.NodeNumber = n16(11);
  c.ComPort = n16(12);
  // Exactly "0" is a local call; "0 " is not.
  c.ConnectSpeed = at(13) == "0" ? "LOCAL" : at(13);
  c.PortSpeed = at(14) == "0" ? c.ConnectSpeed : at(14);
  c.ErrorCorrecting = trimBlanks(at(16)) == "Y" ? -1 : 0;
  session.SysopName = trimBlanks(at(18));
  blank = session.SysopName.find(' ');
  if (blank != std::string::npos) {
    session.SysopFirstName = session.SysopName.substr(0, blank);
    session.SysopLastName = session.SysopName.substr(blank + 1);
  }
  c.LocalDisplay = kOn;
  c.LogonTime = clockHourMinute(session);
  c.LogonMinute = minuteOfText(c.LogonTime);
  c.TimesOn = 1;
  c.LastCallDate = "01-01-80";

  keepForWriteBack(session, std::move(line));
}

void writeTriBbs(Session& session) {
  const auto& c = session.caller;
  std::vector<std::string> line = linesForWriteBack(session, kTriBbsLines);
  auto at = [&](int n) -> std::string& { return lineNumber(line, n); };
  at(1) = decimal(c.UserRecord);
  at(2) = c.UserName;
  at(3) = c.Password;
  at(4) = decimal(c.SecurityLevel);
  at(5) = c.ExpertMode;
  at(6) = c.AnsiOn == kOn ? "Y" : "N";
  at(7) = decimal(c.MinutesLeft);
  at(8) = c.HomePhone;
  at(9) = c.Location;
  at(11) = decimal(c.NodeNumber);
  at(12) = decimal(c.ComPort);
  at(13) = c.ConnectSpeed == "LOCAL" ? "0" : c.ConnectSpeed;
  at(14) = c.PortSpeed == "LOCAL" ? "0" : c.PortSpeed;
  at(16) = c.ErrorCorrecting == -1 ? "Y" : "N";
  at(18) = session.SysopName;
  replaceDropFile(session, session.drop.path, joinLines(line), location::kTriBbsWrite);
}

}  // namespace quorvan
