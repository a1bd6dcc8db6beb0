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
  c.DropType = 7;
  c.LocalDisplay = kOn;
  std::string today = dateText(session.platform.clock.wallNow());  // mm-dd-yyyy
  c.LastCallDate = today.substr(0, 6) + today.substr(8, 2);
  c.LogonTime = clockHourMinute(session);
  c.LogonMinute = minuteOfText(c.LogonTime);
  c.TimesOn = 1;
  requireReadableDropFile(session, session.DropFilePath, location::kSfDoorsCheck);
  auto line = readTextLines(session, session.DropFilePath, kSfDoorsLines, Trim::Blanks, kRead);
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

  c.UserRecord = n16(1);
  c.UserName = at(2);
  c.Password = at(3);
  c.FirstName = at(4);
  // A connect speed of 0 is a local call; any other is taken as written.
  c.ConnectSpeed = leadingNumber(at(5)).value_or(1) == 0 ? "LOCAL" : at(5);
  c.ComPort = n16(6);
  c.MinutesAllowed = n16(7);
  keepNumbers(8, 8);
  if (asciiUpper(at(10)) == "TRUE") {
    c.AnsiOn = kOn;
    c.ColourOn = kOn;
  }
  c.SecurityLevel = n32(11);
  c.Uploads = n32(12);
  c.Downloads = n32(13);
  keepNumbers(14, 15);
  // Line 15: the BBS's logon time in seconds since midnight, shown as h:m. LogonMinute
  // stays the door's start, so the minutes on count from there.
  std::int32_t seconds = n32(15);
  c.LogonTime = decimal(seconds / 3600) + ":" + decimal(seconds % 3600 / 60);
  session.drop.sfdoorsLine16 = n32(16);
  if (asciiUpper(at(21)) == "TRUE")
    c.ErrorCorrecting = 1;
  c.NodeNumber = n16(24);
  keepNumbers(25, 30);
  c.HomePhone = at(31);
  c.Location = at(32);

  keepForWriteBack(session, std::move(line));
}

void writeSfDoors(Session& session) {
  const auto& c = session.caller;
  std::vector<std::string> line = linesForWriteBack(session, kSfDoorsLines);
  auto at = [&](int n) -> std::string& { return lineNumber(line, n); };
  at(1) = decimal(c.UserRecord);
  at(2) = c.UserName;
  at(3) = c.Password;
  at(4) = c.FirstName;
  at(5) = c.ConnectSpeed == "LOCAL" ? "0" : c.ConnectSpeed;
  at(6) = decimal(c.ComPort);
  at(7) = decimal(c.MinutesLeft);
  at(11) = decimal(c.SecurityLevel);
  at(12) = decimal(c.Uploads);
  at(13) = decimal(c.Downloads);
  at(16) = decimal(session.drop.sfdoorsLine16);
  at(21) = c.ErrorCorrecting == 1 ? "TRUE" : "FALSE";
  at(24) = decimal(c.NodeNumber);
  at(31) = c.HomePhone;
  at(32) = c.Location;
  if (at(33).empty())
    line.resize(32);
  replaceDropFile(session, session.drop.path, joinLines(line), location::kSfDoorsWrite);
}

}  // namespace quorvan
