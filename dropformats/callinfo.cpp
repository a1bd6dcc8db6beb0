#include "dropformats/callinfo.h"

#include <algorithm>

#include "dropformats/line_reader.h"
#include "dropformats/locations.h"
#include "dropformats/text_lines.h"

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

// Lines 1-11: the caller, the speed code and the logon time.
void takeCaller(LineReader& in, CallerRecord& c) {
  c.userName = in.at(1);
  c.connectSpeed = speedOfCode(in.at(2));
  c.location = in.at(3);
  c.securityLevel = in.number32(4);
  c.minutesAllowed = in.number16(5);
  c.graphicsMode = in.at(6);
  c.colourOn = c.graphicsMode == "COLOR";
  c.password = in.at(7);
  c.userRecord = in.number16(8);
  // The first five characters, hh:mm, blanks trimmed; "08:30" gives logon minute 510.
  c.logonTime = trimBlanks(in.at(11).substr(0, 5));
  c.logonMinute = minuteOfText(c.logonTime);
}

// Lines 17-26: the phone, the last call and the caller's counts.
void takeCounts(LineReader& in, CallerRecord& c) {
  c.homePhone = in.at(17);
  c.lastCallDate = in.at(18).substr(0, 8);
  // An mm/dd/yy date becomes mm-dd-yy.
  std::replace(c.lastCallDate.begin(), c.lastCallDate.end(), '/', '-');
  c.expertMode = in.at(19);
  c.protocol = in.at(20);
  c.timesOn = in.number16(22);
  c.pageLength = in.number16(23);
  c.uploads = in.number32(25);
  c.downloads = in.number32(26);
}

// Lines 28-35: LOCAL, the port ("COM1"; outside 1-15 a local call), the port speed, the
// error correction and the node.
void takeLine(LineReader& in, CallerRecord& c) {
  // Compared upper-cased, so "local" also marks a local call.
  if (asciiUpper(trimBlanks(in.at(28))) == "LOCAL")
    c.connectSpeed = "LOCAL";
  c.comPort = in.portOn(29);
  if (c.comPort < 1 || c.comPort > 15) {
    c.comPort = 0;
    c.connectSpeed = "LOCAL";
  }
  c.portSpeed = in.at(31);
  if (in.at(33).find("MNP") != std::string::npos)
    c.errorCorrecting = true;
  // A node of 0 or below becomes 1.
  c.nodeNumber = std::max<std::int16_t>(in.number16(35), 1);
}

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

Parsed<TextDrop> parseCallInfo(std::string_view bytes, CallerRecord caller) {
  caller.dropFormat = DropFormat::kCallInfo;
  auto text = textLinesOf(bytes, kCallInfoLines, Trim::kBlanks, kRead);
  if (!text.ok())
    return text.fault();
  LineReader in(std::move(text).value().lines, kRead);
  takeCaller(in, caller);
  for (int kept : kKeptNumbers)
    in.keepNumber(kept, true);
  takeCounts(in, caller);
  takeLine(in, caller);
  caller.localDisplay = true;
  return in.result(TextDrop{.caller = std::move(caller), .lines = in.takeLines()});
}

std::string callInfoBytes(const CallerRecord& c, std::vector<std::string> line) {
  line.resize(kCallInfoLines);
  auto at = [&](int n) -> std::string& { return lineNumber(line, n); };
  at(1) = c.userName;
  // "LOCAL", however it was set, goes back as code 5.
  at(2) = codeOfSpeed(c.connectSpeed);
  at(3) = c.location;
  at(4) = decimal(c.securityLevel);
  // The minutes left go where the minutes allowed were read.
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
  return joinLines(line);
}

}  // namespace quorvan
