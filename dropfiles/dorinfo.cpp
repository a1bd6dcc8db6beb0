#include "dropfiles/dorinfo.h"

#include <algorithm>
#include <vector>

#include "door/error_trap.h"
#include "dropfiles/locations.h"
#include "dropfiles/select.h"
#include "dropfiles/text_reader.h"
#include "session/session.h"

namespace quorvan {

namespace {
constexpr int kRead = location::kDorInfoRead;
}  // namespace

void readDorInfo(Session& session) {
  auto& c = session.caller;
  c.dropType = 6;
  requireReadableDropFile(session, session.config.dropFilePath, location::kDorInfoCheck);
  auto line =
      readTextLines(session, session.config.dropFilePath, kDorInfoLines, Trim::Blanks, kRead);
  auto at = [&](int n) -> std::string& { return lineNumber(line, n); };

  // Line 5 ("2400 BAUD,N,8,1") gives the connect speed, then line 4's port test may
  // override it: a port outside 1-15 is a local call.
  auto blank = at(5).find(' ');
  if (blank != std::string::npos)
    c.connectSpeed = at(5).substr(0, blank);
  if (at(4).size() < 3)
    endInErrorTrap(session, error_code::kIllegalFunctionCall, kRead);
  c.comPort = number16(session, at(4).substr(3), location::numberOnLine(kRead, 4));
  if (c.comPort < 1 || c.comPort > 15) {
    c.comPort = 0;
    c.connectSpeed = "LOCAL";
  }
  c.firstName = at(7);
  c.lastName = at(8);
  c.userName = c.firstName + " " + c.lastName;
  c.location = at(9);
  c.graphicsMode = at(10);
  c.colourOn = trimLeading(at(10)) != "0";
  c.securityLevel = number32(session, at(11), location::numberOnLine(kRead, 11));
  c.minutesAllowed = number16(session, at(12), location::numberOnLine(kRead, 12));

  // The node is the digit in the file's name: the eighth of the path's last 12 characters.
  auto node = leadingNumber(mid(right(session.config.dropFilePath, 12), 8, 1)).value_or(0);
  c.nodeNumber = static_cast<std::int16_t>(std::max<std::int64_t>(node, 1));
  c.localDisplay = true;
  c.portSpeed = c.connectSpeed;
  c.logonTime = clockHourMinute(session);
  c.logonMinute = minuteOfText(c.logonTime);
  c.timesOn = 1;
  c.lastCallDate = "01-01-80";

  keepForWriteBack(session, std::move(line));
}

void writeDorInfo(Session& session) {
  const auto& c = session.caller;
  std::vector<std::string> line = linesForWriteBack(session, kDorInfoLines);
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
  replaceDropFile(session, session.drop.path, joinLines(line), location::kDorInfoWrite);
}

}  // namespace quorvan
