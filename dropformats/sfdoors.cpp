#include "dropformats/sfdoors.h"

#include "dropformats/line_reader.h"
#include "dropformats/locations.h"
#include "dropformats/text_lines.h"

namespace quorvan {

namespace {

constexpr int kRead = location::kSfDoorsRead;

struct KeptNumber {
  int line;
  bool wide;  // 32-bit, else 16-bit
};
constexpr KeptNumber kKeptNumbers[] = {{8, true},  {14, false}, {15, true}, {25, true}, {26, true},
                                       {27, true}, {28, true},  {29, true}, {30, true}};

// Lines are taken in order, so the first bad number in the file is the one reported.
void keepNumbers(LineReader& in, int first, int last) {
  for (const auto& kept : kKeptNumbers) {
    if (kept.line >= first && kept.line <= last)
      in.keepNumber(kept.line, kept.wide);
  }
}

// What the file does not say: the door's start is the logon and today the last call.
void takeToday(CallerRecord& c, const WallTime& now) {
  c.localDisplay = true;
  std::string today = dateText(now);  // mm-dd-yyyy
  c.lastCallDate = today.substr(0, 6) + today.substr(8, 2);
  c.logonTime = hourMinuteOf(now);
  c.logonMinute = minuteOfText(c.logonTime);
  c.timesOn = 1;
}

// Lines 1-13: the caller, the line and the counts.
void takeCaller(LineReader& in, CallerRecord& c) {
  c.userRecord = in.number16(1);
  c.userName = in.at(2);
  c.password = in.at(3);
  c.firstName = in.at(4);
  // A connect speed of 0 is a local call; any other is taken as written.
  c.connectSpeed = leadingNumber(in.at(5)).value_or(1) == 0 ? "LOCAL" : in.at(5);
  c.comPort = in.number16(6);
  c.minutesAllowed = in.number16(7);
  keepNumbers(in, 8, 8);
  if (asciiUpper(in.at(10)) == "TRUE") {
    c.ansiOn = true;
    c.colourOn = true;
  }
  c.securityLevel = in.number32(11);
  c.uploads = in.number32(12);
  c.downloads = in.number32(13);
}

}  // namespace

Parsed<SfDoorsDrop> parseSfDoors(std::string_view bytes, CallerRecord caller, const WallTime& now) {
  auto& c = caller;
  c.dropFormat = DropFormat::kSfDoors;
  takeToday(c, now);
  auto text = textLinesOf(bytes, kSfDoorsLines, Trim::kBlanks, kRead);
  if (!text.ok())
    return text.fault();
  LineReader in(std::move(text).value().lines, kRead);
  takeCaller(in, c);
  keepNumbers(in, 14, 15);
  // Line 15: the BBS's logon time in seconds since midnight, shown as h:m. LogonMinute
  // stays the door's start, so the minutes on count from there.
  std::int32_t seconds = in.number32(15);
  c.logonTime = decimal(seconds / 3600) + ":" + decimal(seconds % 3600 / 60);
  std::int32_t line16 = in.number32(16);
  if (asciiUpper(in.at(21)) == "TRUE")
    c.errorCorrecting = true;
  c.nodeNumber = in.number16(24);
  keepNumbers(in, 25, 30);
  c.homePhone = in.at(31);
  c.location = in.at(32);
  return in.result(SfDoorsDrop{.text = {.caller = std::move(caller), .lines = in.takeLines()},
                               .line16 = line16});
}

std::string sfDoorsBytes(const CallerRecord& c, std::vector<std::string> line,
                         std::int32_t line16) {
  line.resize(kSfDoorsLines);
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
  at(16) = decimal(line16);
  at(21) = c.errorCorrecting ? "TRUE" : "FALSE";
  at(24) = decimal(c.nodeNumber);
  at(31) = c.homePhone;
  at(32) = c.location;
  if (at(33).empty())
    line.resize(32);
  return joinLines(line);
}

}  // namespace quorvan
