#include "dropfiles/door_sys.h"

#include "door/error_trap.h"
#include "dropfiles/locations.h"
#include "dropfiles/select.h"
#include "dropfiles/text_reader.h"
#include "session/session.h"

namespace quorvan {

namespace {

constexpr int kRead = location::kDoorSysRead;

// Only the exact text "Y" is true; "y", "N" and blank are all false.
bool yesNo(const std::string& line) {
  return line == "Y";
}
std::string yesNo(bool flag) {
  return flag ? "Y" : "N";
}

// The lines held as numbers: normalised to plain decimal when read.
struct KeptNumber {
  int line;
  bool wide;  // 32-bit, else 16-bit
};
constexpr KeptNumber kKeptNumbers[] = {{3, false},  {30, true},  {31, true}, {41, false},
                                       {42, false}, {46, true},  {47, true}, {48, true},
                                       {49, true},  {51, false}, {52, true}};

}  // namespace

// Line 1 is the port ("COM1:"); its number comes after the first three characters, and a
// port outside 1-15 (COM0:, LOCAL) is a local call whatever line 2 says.
void readDoorSys(Session& session) {
  auto& c = session.caller;
  c.dropType = 3;
  requireReadableDropFile(session, session.config.dropFilePath, location::kDoorSysCheck);
  auto line =
      readTextLines(session, session.config.dropFilePath, kDoorSysLines, Trim::Blanks, kRead);
  auto at = [&](int n) -> std::string& { return lineNumber(line, n); };
  auto n16 = [&](int n) { return number16(session, at(n), location::numberOnLine(kRead, n)); };
  auto n32 = [&](int n) { return number32(session, at(n), location::numberOnLine(kRead, n)); };

  // 1-2: port and connect speed.
  if (asciiUpper(at(1)) == "LOCAL")
    at(1) = "COM0:";
  if (at(1).size() < 3)
    endInErrorTrap(session, error_code::kIllegalFunctionCall, kRead);
  c.comPort = number16(session, at(1).substr(3), location::numberOnLine(kRead, 1));
  c.connectSpeed = at(2);
  if (c.comPort < 1 || c.comPort > 15) {
    c.comPort = 0;
    c.connectSpeed = "LOCAL";
  }
  // Lines are taken in order, so the first bad number in the file is the one reported.
  auto keepNumbers = [&](int first, int last) {
    for (const auto& kept : kKeptNumbers) {
      if (kept.line >= first && kept.line <= last)
        at(kept.line) = decimal(kept.wide ? n32(kept.line) : n16(kept.line));
    }
  };
  keepNumbers(3, 3);
  c.nodeNumber = n16(4);
  c.portSpeed = at(5);
  c.localDisplay = yesNo(at(6));
  c.printerOn = yesNo(at(7));
  c.pageBell = yesNo(at(8));
  c.callerAlarm = yesNo(at(9));
  c.userName = at(10);
  c.location = at(11);
  c.homePhone = at(12);
  c.dataPhone = at(13);
  c.password = at(14);
  c.securityLevel = n32(15);
  c.timesOn = n16(16);
  // Takes characters 1-2, then 4-5, then the last two. "01/31/1995" becomes "01-31-95".
  c.lastCallDate = mid(at(17), 1, 2) + "-" + mid(at(17), 4, 2) + "-" + right(at(17), 2);
  c.minutesAllowed = n16(19);
  c.graphicsMode = asciiUpper(at(20));
  // The mode is upper-cased first, so "gr" also turns colour on.
  c.colourOn = (c.graphicsMode == "GR" || c.graphicsMode == "RIP");
  c.pageLength = n16(21);
  c.expertMode = at(22);
  c.userRecord = n16(26);
  c.protocol = at(27);
  c.uploads = n32(28);
  c.downloads = n32(29);
  keepNumbers(30, kDoorSysLines);
  c.alias = at(36);
  c.errorCorrecting = at(38) == "Y";
  c.logonTime = at(44);
  if (c.logonTime.empty())
    c.logonTime = clockHourMinute(session);
  c.logonMinute = minuteOfText(c.logonTime);

  keepForWriteBack(session, std::move(line));
}

void writeDoorSys(Session& session) {
  const auto& c = session.caller;
  std::vector<std::string> line = linesForWriteBack(session, kDoorSysLines);
  auto at = [&](int n) -> std::string& { return lineNumber(line, n); };
  at(4) = decimal(c.nodeNumber);
  at(5) = c.portSpeed;
  at(6) = yesNo(c.localDisplay);
  at(7) = yesNo(c.printerOn);
  at(8) = yesNo(c.pageBell);
  at(9) = yesNo(c.callerAlarm);
  at(10) = c.userName;
  at(11) = c.location;
  at(12) = c.homePhone;
  at(13) = c.dataPhone;
  at(14) = c.password;
  at(15) = decimal(c.securityLevel);
  at(16) = decimal(c.timesOn);
  at(17) = c.lastCallDate;
  at(19) = decimal(c.minutesLeft);
  at(20) = c.graphicsMode;
  at(21) = decimal(c.pageLength);
  at(22) = c.expertMode;
  at(26) = decimal(c.userRecord);
  at(27) = c.protocol;
  at(28) = decimal(c.uploads);
  at(29) = decimal(c.downloads);
  at(36) = c.alias;
  at(38) = c.errorCorrecting ? "Y" : "N";
  at(44) = c.logonTime;

  // 32 lines; 33 when the BBS gave line 33 but not 34; all 52 when it gave both.
  std::size_t count = 32;
  if (!at(33).empty())
    count = at(34).empty() ? 33 : 52;
  line.resize(count);
  replaceDropFile(session, session.drop.path, joinLines(line), location::kDoorSysWrite);
}

}  // namespace quorvan
