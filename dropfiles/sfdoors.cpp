#include "dropfiles/sfdoors.h"

#include <vector>

#include "door/error_trap.h"
#include "dropfiles/locations.h"
#include "dropfiles/select.h"
#include "dropfiles/text_reader.h"
#include "session/session.h"

namespace quorvan {

namespace {

constexpr int kRead = location::kSfDoorsRead;

struct KeptNumber {
  int line;
  bool wide;  // 32-bit, else 16-bit
};
constexpr KeptNumber kKeptNumbers[] = {{8, true},  {14, false}, {15, true}, {25, true}, {26, true},
                                       {27, true}, {28, true},  {29, true}, {30, true}};

}  // namespace

// Line 16 is taken as a number and written back as the same number. (Held in the unit
// of the line, as it is read; nothing else in the door uses it.)
void readSfDoors(Session& session) {
  auto& c = session.caller;
  c.dropType = 7;
  c.localDisplay = true;
  std::string today = dateText(session.platform.clock.wallNow());  // mm-dd-yyyy
  c.lastCallDate = today.substr(0, 6) + today.substr(8, 2);
  c.logonTime = clockHourMinute(session);
  c.logonMinute = minuteOfText(c.logonTime);
  c.timesOn = 1;
  requireReadableDropFile(session, session.config.dropFilePath, location::kSfDoorsCheck);
  auto line =
      readTextLines(session, session.config.dropFilePath, kSfDoorsLines, Trim::Blanks, kRead);
  auto at = [&](int n) -> std::string& { return lineNumber(line, n); };
  auto n16 = [&](int n) { return number16(session, at(n), location::numberOnLine(kRead, n)); };
  auto n32 = [&](int n) { return number32(session, at(n), location::numberOnLine(kRead, n)); };
  // Lines are taken in order, so the first bad number in the file is the one reported.
  auto keepNumbers = [&](int first, int last) {
    for (const auto& kept : kKeptNumbers) {
      if (kept.line >= first && kept.line <= last)
        at(kept.line) = decimal(kept.wide ? n32(kept.line) : n16(kept.line));
    }
  };

  c.userRecord = n16(1);
  c.userName = at(2);
  c.password = at(3);
  c.firstName = at(4);
  // A connect speed of 0 is a local call; any other is taken as written.
  c.connectSpeed = leadingNumber(at(5)).value_or(1) == 0 ? "LOCAL" : at(5);
  c.comPort = n16(6);
  c.minutesAllowed = n16(7);
  keepNumbers(8, 8);
  if (asciiUpper(at(10)) == "TRUE") {
    c.ansiOn = true;
    c.colourOn = true;
  }
  c.securityLevel = n32(11);
  c.uploads = n32(12);
  c.downloads = n32(13);
  keepNumbers(14, 15);
  // Line 15: the BBS's logon time in seconds since midnight, shown as h:m. LogonMinute
  // stays the door's start, so the minutes on count from there.
  std::int32_t seconds = n32(15);
  c.logonTime = decimal(seconds / 3600) + ":" + decimal(seconds % 3600 / 60);
  session.drop.sfdoorsLine16 = n32(16);
  if (asciiUpper(at(21)) == "TRUE")
    c.errorCorrecting = true;
  c.nodeNumber = n16(24);
  keepNumbers(25, 30);
  c.homePhone = at(31);
  c.location = at(32);

  keepForWriteBack(session, std::move(line));
}

void writeSfDoors(Session& session) {
  const auto& c = session.caller;
  std::vector<std::string> line = linesForWriteBack(session, kSfDoorsLines);
  auto at = [&](int n) -> std::string& { return lineNumber(line, n); };
  at(1) = decimal(c.userRecord);
  at(2) = c.userName;
  at(3) = c.password;
  at(4) = c.firstName;
  at(5) = c.connectSpeed == "LOCAL" ? "0" : c.connectSpeed;
  at(6) = decimal(c.comPort);
  at(7) = decimal(c.minutesLeft);
  at(11) = decimal(c.securityLevel);
  at(12) = decimal(c.uploads);
  at(13) = decimal(c.downloads);
  at(16) = decimal(session.drop.sfdoorsLine16);
  at(21) = c.errorCorrecting ? "TRUE" : "FALSE";
  at(24) = decimal(c.nodeNumber);
  at(31) = c.homePhone;
  at(32) = c.location;
  if (at(33).empty())
    line.resize(32);
  replaceDropFile(session, session.drop.path, joinLines(line), location::kSfDoorsWrite);
}

}  // namespace quorvan
