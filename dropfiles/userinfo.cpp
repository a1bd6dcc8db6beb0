#include "dropfiles/userinfo.h"

#include <vector>

#include "dropfiles/locations.h"
#include "dropfiles/select.h"
#include "dropfiles/text_reader.h"
#include "session/session.h"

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

void readUserInfo(Session& session) {
  auto& c = session.caller;
  c.DropType = 8;
  requireReadableDropFile(session, session.DropFilePath, location::kUserInfoCheck);
  auto line = readTextLines(session, session.DropFilePath, kUserInfoLines, Trim::Blanks, kRead);
  auto at = [&](int n) -> std::string& { return lineNumber(line, n); };

  c.UserName = at(1);
  c.ConnectSpeed = at(2);
  c.ErrorCorrecting = at(5) == "Y" ? 1 : 0;
  c.LogonTime = trimBlanks(mid(at(6), 1, 5));
  c.LogonMinute = minuteOfText(c.LogonTime);
  c.MinutesAllowed = number16(session, at(8), location::numberOnLine(kRead, 8));
  for (const auto& kept : kKeptNumbers) {
    int where = location::numberOnLine(kRead, kept.line);
    at(kept.line) = decimal(kept.wide ? number32(session, at(kept.line), where)
                                      : number16(session, at(kept.line), where));
  }
  c.Alias = at(15);

  keepForWriteBack(session, std::move(line));
}

void writeUserInfo(Session& session) {
  const auto& c = session.caller;
  std::vector<std::string> line = linesForWriteBack(session, kUserInfoLines);
  auto at = [&](int n) -> std::string& { return lineNumber(line, n); };
  at(1) = c.UserName;
  at(2) = c.ConnectSpeed;
  at(5).assign(1, c.ErrorCorrecting == 1 ? 'Y' : 'N');
  at(8) = decimal(c.MinutesLeft);
  at(15) = c.Alias;
  at(19) = trimBlanks(at(19));
  replaceDropFile(session, session.drop.path, joinLines(line), location::kUserInfoWrite);
}

}  // namespace quorvan
