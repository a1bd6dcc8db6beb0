/*
 * Reads USERINFO.DAT's trimmed lines over the caller record and keeps them with their path.
 * writeUserInfo later rewrites the caller's lines into the kept ones and replaces the file.
 */
#include "dropfiles/userinfo.h"

#include <vector>

#include "dropfiles/locations.h"
#include "dropfiles/select.h"
#include "dropfiles/text_reader.h"
#include "session/session.h"

namespace quorvan {

namespace {

constexpr int kRead = location::kUserInfoRead;

// A line whose number the door checks and rewrites without using it, with the width of its field.
struct KeptNumber {
  int line;
  bool wide;  // 32-bit, else 16-bit
};
constexpr KeptNumber kKeptNumbers[] = {
    {10, false}, {11, false}, {13, false}, {17, true}, {18, true}};

}  // namespace

void readUserInfo(Session& session) {
  auto& c = session.caller;
  c.dropType = 8;
  requireReadableDropFile(session, session.config.dropFilePath, location::kUserInfoCheck);
  auto line =
      readTextLines(session, session.config.dropFilePath, kUserInfoLines, Trim::Blanks, kRead);
  auto at = [&](int n) -> std::string& { return lineNumber(line, n); };

  c.userName = at(1);
  c.connectSpeed = at(2);
  c.errorCorrecting = at(5) == "Y";
  // The first five characters, hh:mm, with blanks trimmed.
  c.logonTime = trimBlanks(mid(at(6), 1, 5));
  c.logonMinute = minuteOfText(c.logonTime);
  c.minutesAllowed = number16(session, at(8), location::numberOnLine(kRead, 8));
  for (const auto& kept : kKeptNumbers) {
    int where = location::numberOnLine(kRead, kept.line);
    // The line is replaced by its checked number in decimal, so the write-back carries that rather
    // than the text as read.
    at(kept.line) = decimal(kept.wide ? number32(session, at(kept.line), where)
                                      : number16(session, at(kept.line), where));
  }
  c.alias = at(15);

  keepForWriteBack(session, std::move(line));
}

void writeUserInfo(Session& session) {
  const auto& c = session.caller;
  std::vector<std::string> line = linesForWriteBack(session, kUserInfoLines);
  auto at = [&](int n) -> std::string& { return lineNumber(line, n); };
  at(1) = c.userName;
  at(2) = c.connectSpeed;
  at(5).assign(1, c.errorCorrecting ? 'Y' : 'N');
  at(8) = decimal(c.minutesLeft);
  at(15) = c.alias;
  at(19) = trimBlanks(at(19));
  replaceDropFile(session, session.drop.path, joinLines(line), location::kUserInfoWrite);
}

}  // namespace quorvan
