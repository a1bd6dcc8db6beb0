/*
 * Reads the TRIBBS.SYS lines into the caller record and the sysop's names. Each numeric line is
 * checked against its field with a location of its own, and fields the file lacks get fixed
 * values. The lines are kept so that writeTriBbs, which needs this read first, can overwrite the
 * caller's lines and leave the others (10, 15, 17) as read.
 */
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
  c.dropType = 10;
  requireReadableDropFile(session, session.config.dropFilePath, location::kTriBbsCheck);
  auto line = readTextLines(session, session.config.dropFilePath, kTriBbsLines, Trim::None, kRead);
  auto at = [&](int n) -> std::string& { return lineNumber(line, n); };
  // Each line's number check reports its own location, so a trap names the line at fault.
  auto n16 = [&](int n) { return number16(session, at(n), location::numberOnLine(kRead, n)); };

  c.userRecord = n16(1);
  c.userName = at(2);
  auto blank = c.userName.find(' ');
  // Without a blank, firstName keeps what it held before.
  if (blank != std::string::npos)
    c.firstName = c.userName.substr(0, blank);
  c.password = at(3);
  c.securityLevel = number32(session, at(4), location::numberOnLine(kRead, 4));
  c.expertMode = trimBlanks(at(5));
  c.ansiOn = trimBlanks(at(6)) == "Y";
  c.minutesAllowed = n16(7);
  c.homePhone = at(8);
  c.location = at(9);
  c.nodeNumber = n16(11);
  c.comPort = n16(12);
  // Exactly "0" is a local call; "0 " is not.
  c.connectSpeed = at(13) == "0" ? "LOCAL" : at(13);
  // A port speed of "0" takes the connect speed, which may already be "LOCAL".
  c.portSpeed = at(14) == "0" ? c.connectSpeed : at(14);
  c.errorCorrecting = trimBlanks(at(16)) == "Y";
  session.config.sysopName = trimBlanks(at(18));
  blank = session.config.sysopName.find(' ');
  if (blank != std::string::npos) {
    session.config.sysopFirstName = session.config.sysopName.substr(0, blank);
    session.config.sysopLastName = session.config.sysopName.substr(blank + 1);
  }
  c.localDisplay = true;
  c.logonTime = clockHourMinute(session);
  c.logonMinute = minuteOfText(c.logonTime);
  // The file gives no times on or last call, so these are fixed.
  c.timesOn = 1;
  c.lastCallDate = "01-01-80";

  keepForWriteBack(session, std::move(line));
}

void writeTriBbs(Session& session) {
  const auto& c = session.caller;
  std::vector<std::string> line = linesForWriteBack(session, kTriBbsLines);
  auto at = [&](int n) -> std::string& { return lineNumber(line, n); };
  at(1) = decimal(c.userRecord);
  at(2) = c.userName;
  at(3) = c.password;
  at(4) = decimal(c.securityLevel);
  at(5) = c.expertMode;
  at(6) = c.ansiOn ? "Y" : "N";
  at(7) = decimal(c.minutesLeft);
  at(8) = c.homePhone;
  at(9) = c.location;
  at(11) = decimal(c.nodeNumber);
  at(12) = decimal(c.comPort);
  at(13) = c.connectSpeed == "LOCAL" ? "0" : c.connectSpeed;
  // "LOCAL" goes back as "0", undoing the mapping made on read.
  at(14) = c.portSpeed == "LOCAL" ? "0" : c.portSpeed;
  at(16) = c.errorCorrecting ? "Y" : "N";
  at(18) = session.config.sysopName;
  replaceDropFile(session, session.drop.path, joinLines(line), location::kTriBbsWrite);
}

}  // namespace quorvan
