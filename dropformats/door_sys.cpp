#include "dropformats/door_sys.h"

#include "dropformats/line_reader.h"
#include "dropformats/locations.h"
#include "dropformats/text_lines.h"

namespace quorvan {

namespace {

constexpr int kRead = location::kDoorSysRead;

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

// Lines are taken in order, so the first bad number in the file is the one reported.
void keepNumbers(LineReader& in, int first, int last) {
  for (const auto& kept : kKeptNumbers) {
    if (kept.line >= first && kept.line <= last)
      in.keepNumber(kept.line, kept.wide);
  }
}

// Line 1 is the port ("COM1:"); its number comes after the first three characters, and a
// port outside 1-15 (COM0:, LOCAL) is a local call whatever line 2 says.
void takePort(LineReader& in, CallerRecord& c) {
  if (asciiUpper(in.at(1)) == "LOCAL")
    in.at(1) = "COM0:";
  c.comPort = in.portOn(1);
  c.connectSpeed = in.at(2);
  if (c.comPort < 1 || c.comPort > 15) {
    c.comPort = 0;
    c.connectSpeed = "LOCAL";
  }
}

// Lines 4-29: the node, the console toggles, the caller and the user record.
void takeCaller(LineReader& in, CallerRecord& c) {
  c.nodeNumber = in.number16(4);
  c.portSpeed = in.at(5);
  c.localDisplay = yesNo(in.at(6));
  c.printerOn = yesNo(in.at(7));
  c.pageBell = yesNo(in.at(8));
  c.callerAlarm = yesNo(in.at(9));
  c.userName = in.at(10);
  c.location = in.at(11);
  c.homePhone = in.at(12);
  c.dataPhone = in.at(13);
  c.password = in.at(14);
  c.securityLevel = in.number32(15);
  c.timesOn = in.number16(16);
  const std::string& date = in.at(17);
  c.lastCallDate =
      date.substr(0, 2) + "-" + charactersAt(date, 3, 2) + "-" + lastCharacters(date, 2);
  c.minutesAllowed = in.number16(19);
  c.graphicsMode = asciiUpper(in.at(20));
  c.colourOn = (c.graphicsMode == "GR" || c.graphicsMode == "RIP");
  c.pageLength = in.number16(21);
  c.expertMode = in.at(22);
  c.userRecord = in.number16(26);
  c.protocol = in.at(27);
  c.uploads = in.number32(28);
  c.downloads = in.number32(29);
}

}  // namespace

Parsed<TextDrop> parseDoorSys(std::string_view bytes, CallerRecord caller, const WallTime& now) {
  caller.dropFormat = DropFormat::kDoorSys;
  auto text = textLinesOf(bytes, kDoorSysLines, Trim::kBlanks, kRead);
  if (!text.ok())
    return text.fault();
  LineReader in(std::move(text).value().lines, kRead);
  auto& c = caller;
  takePort(in, c);
  keepNumbers(in, 3, 3);
  takeCaller(in, c);
  keepNumbers(in, 30, kDoorSysLines);
  c.alias = in.at(36);
  c.errorCorrecting = in.at(38) == "Y";
  c.logonTime = in.at(44);
  if (c.logonTime.empty())
    c.logonTime = hourMinuteOf(now);
  c.logonMinute = minuteOfText(c.logonTime);
  return in.result(TextDrop{.caller = std::move(caller), .lines = in.takeLines()});
}

std::string doorSysBytes(const CallerRecord& c, std::vector<std::string> line) {
  line.resize(kDoorSysLines);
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
  return joinLines(line);
}

}  // namespace quorvan
