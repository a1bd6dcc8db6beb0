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
  c.DropType = 6;
  requireReadableDropFile(session, session.DropFilePath, location::kDorInfoCheck);
  auto line = readTextLines(session, session.DropFilePath, kDorInfoLines, Trim::Blanks, kRead);
  auto at = [&](int n) -> std::string& { return lineNumber(line, n); };

  // Line 5 ("2400 BAUD,N,8,1") gives the connect speed, then line 4's port test may
  // override it: a port outside 1-15 is a local call.
  auto blank = at(5).find(' ');
  if (blank != std::string::npos)
    c.ConnectSpeed = at(5).substr(0, blank);
  if (at(4).size() < 3)
    endInErrorTrap(session, error_code::kIllegalFunctionCall, kRead);
  c.ComPort = number16(session, at(4).substr(3), location::numberOnLine(kRead, 4));
  if (c.ComPort < 1 || c.ComPort > 15) {
    c.ComPort = 0;
    c.ConnectSpeed = "LOCAL";
  }
  c.FirstName = at(7);
  c.LastName = at(8);
  c.UserName = c.FirstName + " " + c.LastName;
  c.Location = at(9);
  c.GraphicsMode = at(10);
  c.ColourOn = trimLeading(at(10)) == "0" ? kOff : kOn;
  c.SecurityLevel = number32(session, at(11), location::numberOnLine(kRead, 11));
  c.MinutesAllowed = number16(session, at(12), location::numberOnLine(kRead, 12));

  // The node is the digit in the file's name: the eighth of the path's last 12 characters.
  auto node = leadingNumber(mid(right(session.DropFilePath, 12), 8, 1)).value_or(0);
  c.NodeNumber = static_cast<std::int16_t>(std::max<std::int64_t>(node, 1));
  c.LocalDisplay = kOn;
  c.PortSpeed = c.ConnectSpeed;
  c.LogonTime = clockHourMinute(session);
  c.LogonMinute = minuteOfText(c.LogonTime);
  c.TimesOn = 1;
  c.LastCallDate = "01-01-80";

  keepForWriteBack(session, std::move(line));
}

void writeDorInfo(Session& session) {
  const auto& c = session.caller;
  std::vector<std::string> line = linesForWriteBack(session, kDorInfoLines);
  auto at = [&](int n) -> std::string& { return lineNumber(line, n); };
  at(1) = trimBlanks(at(1));
  if (c.LocalMode == 1)
    at(4) = "COM0";
  at(7) = c.FirstName;
  at(8) = c.LastName;
  at(9) = c.Location;
  at(10) = c.GraphicsMode;
  // These two keep the leading blank of a number that is not negative.
  at(11) = decimalWithSign(c.SecurityLevel);
  at(12) = decimalWithSign(c.MinutesLeft);
  if (at(13).empty())
    line.resize(12);
  replaceDropFile(session, session.drop.path, joinLines(line), location::kDorInfoWrite);
}

}  // namespace quorvan
