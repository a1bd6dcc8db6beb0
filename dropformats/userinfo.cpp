/*
 * Reads USERINFO.DAT's trimmed lines over a caller record, and writes back only the lines it maps,
 * leaving the rest as read.
 */
#include "dropformats/userinfo.h"

#include "dropformats/line_reader.h"
#include "dropformats/locations.h"
#include "dropformats/text_lines.h"

namespace quorvan {

namespace {

constexpr int kRead = location::kUserInfoRead;

struct KeptNumber {
  int line;
  bool wide;  // 32-bit, else 16-bit
};
constexpr KeptNumber kKeptNumbers[] = {
    {10, false}, {11, false}, {13, false}, {17, true}, {18, true}};

}  // namespace

Parsed<TextDrop> parseUserInfo(std::string_view bytes, CallerRecord caller) {
  auto& c = caller;
  c.dropFormat = DropFormat::kUserInfo;
  auto text = textLinesOf(bytes, kUserInfoLines, Trim::kBlanks, kRead);
  if (!text.ok())
    return text.fault();
  LineReader in(std::move(text).value().lines, kRead);
  c.userName = in.at(1);
  c.connectSpeed = in.at(2);
  c.errorCorrecting = in.at(5) == "Y";
  // Only the first five characters, such as "14:05" from "14:05:33", form the logon time, giving
  // logonMinute 845.
  c.logonTime = trimBlanks(in.at(6).substr(0, 5));
  c.logonMinute = minuteOfText(c.logonTime);
  c.minutesAllowed = in.number16(8);
  for (const auto& kept : kKeptNumbers)
    in.keepNumber(kept.line, kept.wide);
  c.alias = in.at(15);
  return in.result(TextDrop{.caller = std::move(caller), .lines = in.takeLines()});
}

std::string userInfoBytes(const CallerRecord& c, std::vector<std::string> line) {
  line.resize(kUserInfoLines);
  auto at = [&](int n) -> std::string& { return lineNumber(line, n); };
  at(1) = c.userName;
  at(2) = c.connectSpeed;
  at(5).assign(1, c.errorCorrecting ? 'Y' : 'N');
  at(8) = decimal(c.minutesLeft);
  at(15) = c.alias;
  at(19) = trimBlanks(at(19));
  return joinLines(line);
}

}  // namespace quorvan
