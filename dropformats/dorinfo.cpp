#include "dropformats/dorinfo.h"

#include <algorithm>

#include "dropformats/line_reader.h"
#include "dropformats/locations.h"
#include "dropformats/text_lines.h"

namespace quorvan {

namespace {
constexpr int kRead = location::kDorInfoRead;
}  // namespace

Parsed<TextDrop> parseDorInfo(std::string_view bytes, CallerRecord caller, std::string_view path,
                              const WallTime& now) {
  auto& c = caller;
  c.dropFormat = DropFormat::kDorInfo;
  auto text = textLinesOf(bytes, kDorInfoLines, Trim::kBlanks, kRead);
  if (!text.ok())
    return text.fault();
  LineReader in(std::move(text).value().lines, kRead);

  // Line 5 ("2400 BAUD,N,8,1") gives the connect speed, then line 4's port test may
  // override it: a port outside 1-15 is a local call.
  auto blank = in.at(5).find(' ');
  if (blank != std::string::npos)
    c.connectSpeed = in.at(5).substr(0, blank);
  c.comPort = in.portOn(4);
  if (c.comPort < 1 || c.comPort > 15) {
    c.comPort = 0;
    c.connectSpeed = "LOCAL";
  }
  c.firstName = in.at(7);
  c.lastName = in.at(8);
  c.userName = c.firstName + " " + c.lastName;
  c.location = in.at(9);
  c.graphicsMode = in.at(10);
  c.colourOn = trimLeading(in.at(10)) != "0";
  c.securityLevel = in.number32(11);
  c.minutesAllowed = in.number16(12);

  // The node is the digit in the file's name: the eighth of the path's last 12 characters.
  auto node = leadingNumber(charactersAt(lastCharacters(path, 12), 7, 1)).value_or(0);
  c.nodeNumber = static_cast<std::int16_t>(std::max<std::int64_t>(node, 1));
  c.localDisplay = true;
  c.portSpeed = c.connectSpeed;
  c.logonTime = hourMinuteOf(now);
  c.logonMinute = minuteOfText(c.logonTime);
  c.timesOn = 1;
  c.lastCallDate = "01-01-80";
  return in.result(TextDrop{.caller = std::move(caller), .lines = in.takeLines()});
}

std::string dorInfoBytes(const CallerRecord& c, std::vector<std::string> line) {
  line.resize(kDorInfoLines);
  auto at = [&](int n) -> std::string& { return lineNumber(line, n); };
  at(1) = trimBlanks(at(1));
  if (c.localMode)
    at(4) = "COM0";
  at(7) = c.firstName;
  at(8) = c.lastName;
  at(9) = c.location;
  at(10) = c.graphicsMode;
  // These two keep the leading blank of a number that is not negative.
  at(11) = decimalWithSign(c.securityLevel);
  at(12) = decimalWithSign(c.minutesLeft);
  if (at(13).empty())
    line.resize(12);
  return joinLines(line);
}

}  // namespace quorvan
