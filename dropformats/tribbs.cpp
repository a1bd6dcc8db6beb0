#include "dropformats/tribbs.h"

#include "dropformats/line_reader.h"
#include "dropformats/locations.h"
#include "dropformats/text_lines.h"

namespace quorvan {

namespace {

constexpr int kRead = location::kTriBbsRead;

// Line 18 names the sysop; the first and last names change only when it has two words.
SysopNames sysopOf(const std::string& line, SysopNames sysop) {
  sysop.name = trimBlanks(line);
  // Splits at the first blank, so "A B C" gives first name "A" and last name "B C". The full name
  // is replaced even when no blank splits it.
  auto blank = sysop.name.find(' ');
  if (blank != std::string::npos) {
    sysop.firstName = sysop.name.substr(0, blank);
    sysop.lastName = sysop.name.substr(blank + 1);
  }
  return sysop;
}

}  // namespace

Parsed<TriBbsDrop> parseTriBbs(std::string_view bytes, CallerRecord caller, SysopNames sysop,
                               const WallTime& now) {
  auto& c = caller;
  c.dropFormat = DropFormat::kTriBbs;
  auto text = textLinesOf(bytes, kTriBbsLines, Trim::kNone, kRead);
  if (!text.ok())
    return text.fault();
  LineReader in(std::move(text).value().lines, kRead);
  c.userRecord = in.number16(1);
  c.userName = in.at(2);
  auto blank = c.userName.find(' ');
  if (blank != std::string::npos)
    c.firstName = c.userName.substr(0, blank);
  c.password = in.at(3);
  c.securityLevel = in.number32(4);
  c.expertMode = trimBlanks(in.at(5));
  c.ansiOn = trimBlanks(in.at(6)) == "Y";
  c.minutesAllowed = in.number16(7);
  c.homePhone = in.at(8);
  c.location = in.at(9);
  c.nodeNumber = in.number16(11);
  c.comPort = in.number16(12);
  // Exactly "0" is a local call; "0 " is not.
  c.connectSpeed = in.at(13) == "0" ? "LOCAL" : in.at(13);
  // A port speed of exactly "0" copies the connect speed, which may already be "LOCAL".
  c.portSpeed = in.at(14) == "0" ? c.connectSpeed : in.at(14);
  c.errorCorrecting = trimBlanks(in.at(16)) == "Y";
  sysop = sysopOf(in.at(18), std::move(sysop));
  c.localDisplay = true;
  c.logonTime = hourMinuteOf(now);
  c.logonMinute = minuteOfText(c.logonTime);
  c.timesOn = 1;
  // No line of the file is read for this, so a fixed date is stored.
  c.lastCallDate = "01-01-80";
  return in.result(TriBbsDrop{.text = {.caller = std::move(caller), .lines = in.takeLines()},
                              .sysop = std::move(sysop)});
}

std::string triBbsBytes(const CallerRecord& c, std::vector<std::string> line,
                        const std::string& sysopName) {
  line.resize(kTriBbsLines);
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
  at(14) = c.portSpeed == "LOCAL" ? "0" : c.portSpeed;
  at(16) = c.errorCorrecting ? "Y" : "N";
  at(18) = sysopName;
  return joinLines(line);
}

}  // namespace quorvan
