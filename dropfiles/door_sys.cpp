#include "dropfiles/door_sys.h"

#include "door/error_trap.h"
#include "dropfiles/locations.h"
#include "dropfiles/select.h"
#include "dropfiles/text_reader.h"
#include "session/session.h"

namespace quorvan {

namespace {

constexpr int kRead = location::kDoorSysRead;

std::int16_t yesNo(const std::string& line) {
  return line == "Y" ? kOn : kOff;
}
std::string yesNo(std::int16_t flag) {
  return flag == kOn ? "Y" : "N";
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
  c.DropType = 3;
  requireReadableDropFile(session, session.DropFilePath, location::kDoorSysCheck);
  auto line = readTextLines(session, session.DropFilePath, kDoorSysLines, Trim::Blanks, kRead);
  auto at = [&](int n) -> std::string& { return lineNumber(line, n); };
  auto n16 = [&](int n) { return number16(session, at(n), location::numberOnLine(kRead, n)); };
  auto n32 = [&](int n) { return number32(session, at(n), location::numberOnLine(kRead, n)); };

  // 1-2: port and connect speed.
  if (asciiUpper(at(1)) == "LOCAL")
    at(1) = "COM0:";
  if (at(1).size() < 3)
    endInErrorTrap(session, error_code::kIllegalFunctionCall, kRead);
  c.ComPort = number16(session, at(1).substr(3), location::numberOnLine(kRead, 1));
  c.ConnectSpeed = at(2);
  if (c.ComPort < 1 || c.ComPort > 15) {
    c.ComPort = 0;
    c.ConnectSpeed = "LOCAL";
  }
  // Lines are taken in order, so the first bad number in the file is the one reported.
  auto keepNumbers = [&](int first, int last) {
    for (const auto& kept : kKeptNumbers) {
      if (kept.line >= first && kept.line <= last)
        at(kept.line) = decimal(kept.wide ? n32(kept.line) : n16(kept.line));
    }
  };
  keepNumbers(3, 3);
  c.NodeNumber = n16(4);
  c.PortSpeed = at(5);
  c.LocalDisplay = yesNo(at(6));
  c.PrinterOn = yesNo(at(7));
  c.PageBell = yesNo(at(8));
  c.CallerAlarm = yesNo(at(9));
  c.UserName = at(10);
  c.Location = at(11);
  c.HomePhone = at(12);
  c.DataPhone = at(13);
  c.Password = at(14);
  c.SecurityLevel = n32(15);
  c.TimesOn = n16(16);
  c.LastCallDate = mid(at(17), 1, 2) + "-" + mid(at(17), 4, 2) + "-" + right(at(17), 2);
  c.MinutesAllowed = n16(19);
  c.GraphicsMode = asciiUpper(at(20));
  c.ColourOn = (c.GraphicsMode == "GR" || c.GraphicsMode == "RIP") ? kOn : kOff;
  c.PageLength = n16(21);
  c.ExpertMode = at(22);
  c.UserRecord = n16(26);
  c.Protocol = at(27);
  c.Uploads = n32(28);
  c.Downloads = n32(29);
  keepNumbers(30, kDoorSysLines);
  c.Alias = at(36);
  c.ErrorCorrecting = at(38) == "Y" ? 1 : 0;
  c.LogonTime = at(44);
  if (c.LogonTime.empty())
    c.LogonTime = clockHourMinute(session);
  c.LogonMinute = minuteOfText(c.LogonTime);

  keepForWriteBack(session, std::move(line));
}

void writeDoorSys(Session& session) {
  const auto& c = session.caller;
  std::vector<std::string> line = linesForWriteBack(session, kDoorSysLines);
  auto at = [&](int n) -> std::string& { return lineNumber(line, n); };
  at(4) = decimal(c.NodeNumber);
  at(5) = c.PortSpeed;
  at(6) = yesNo(c.LocalDisplay);
  at(7) = yesNo(c.PrinterOn);
  at(8) = yesNo(c.PageBell);
  at(9) = yesNo(c.CallerAlarm);
  at(10) = c.UserName;
  at(11) = c.Location;
  at(12) = c.HomePhone;
  at(13) = c.DataPhone;
  at(14) = c.Password;
  at(15) = decimal(c.SecurityLevel);
  at(16) = decimal(c.TimesOn);
  at(17) = c.LastCallDate;
  at(19) = decimal(c.MinutesLeft);
  at(20) = c.GraphicsMode;
  at(21) = decimal(c.PageLength);
  at(22) = c.ExpertMode;
  at(26) = decimal(c.UserRecord);
  at(27) = c.Protocol;
  at(28) = decimal(c.Uploads);
  at(29) = decimal(c.Downloads);
  at(36) = c.Alias;
  at(38) = c.ErrorCorrecting == 1 ? "Y" : "N";
  at(44) = c.LogonTime;

  // 32 lines; 33 when the BBS gave line 33 but not 34; all 52 when it gave both.
  std::size_t count = 32;
  if (!at(33).empty())
    count = at(34).empty() ? 33 : 52;
  line.resize(count);
  replaceDropFile(session, session.drop.path, joinLines(line), location::kDoorSysWrite);
}

}  // namespace quorvan
