#include "dropfiles/gtuser.h"

#include <array>

#include "door/error_trap.h"
#include "dropfiles/locations.h"
#include "dropfiles/select.h"
#include "dropfiles/text_reader.h"
#include "session/session.h"

namespace quorvan {

namespace {
constexpr int kRead = location::kGtUserRead;
}  // namespace

std::int32_t gtUserSecurity(int c) {
  if (c >= '0' && c <= '9')
    return 110 - c;
  if (c >= 'A' && c <= 'Z')
    return 117 - c;
  if (c >= 'a' && c <= 'z')
    return 123 - c;
  return 63;
}

void readGtUser(Session& session) {
  auto& c = session.caller;
  c.dropType = 9;
  requireReadableDropFile(session, session.config.dropFilePath, location::kGtUserCheck);
  std::string line =
      readTextLines(session, session.config.dropFilePath, 1, Trim::Blanks, kRead).front();

  c.securityLevel = gtUserSecurity(line.empty() ? -1 : static_cast<unsigned char>(line[0]));

  // Blank positions (0-based) b[1]..b[9]: each the next blank after the one before, except
  // b7, which is looked for from two characters after b6. A line without all nine cannot
  // be cut into its fields.
  std::array<std::size_t, 10> b{};
  for (int n = 1; n <= 9; ++n) {
    std::size_t from = n == 1 ? 0 : b[static_cast<std::size_t>(n - 1)] + (n == 7 ? 2 : 1);
    b[static_cast<std::size_t>(n)] = from < line.size() ? line.find(' ', from) : std::string::npos;
    if (b[static_cast<std::size_t>(n)] == std::string::npos) {
      endInErrorTrap(session, error_code::kIllegalFunctionCall, kRead);
    }
  }
  auto field = [&](int n) {
    auto from = b[static_cast<std::size_t>(n - 1)];
    return trimBlanks(std::string_view(line).substr(from, b[static_cast<std::size_t>(n)] - from));
  };

  c.firstName = field(2);
  c.lastName = field(3) == ";" ? " " : field(3);
  c.userName = c.firstName + " " + c.lastName;

  std::string speed = field(5);
  auto comma = speed.find(',');
  if (comma != std::string::npos) {
    c.portSpeed = trimLeading(speed.substr(0, comma));
    c.connectSpeed = trimTrailing(speed.substr(comma + 1));
  } else {
    c.connectSpeed = speed;
  }
  if (speed.find("LOCAL") != std::string::npos)
    c.connectSpeed = "LOCAL";

  if (field(6) == "ANSI")
    c.colourOn = true;
  c.lastCallDate = field(7);
  c.logonTime = right(line, 5);
  c.logonMinute = minuteOfText(c.logonTime);

  // The minutes left, capped at the time limit, less the minutes since the logon (which
  // may have been before midnight).
  std::int32_t minutes = number16(session, field(8), location::numberOnLine(kRead, 8));
  std::int16_t limit = number16(session, field(9), location::numberOnLine(kRead, 9));
  if (minutes > limit)
    minutes = limit;
  int spent = minuteOfDay(session.platform.clock.wallNow()) - c.logonMinute;
  if (spent < 0)
    spent += 1440;
  minutes -= spent;
  if (minutes < -32768 || minutes > 32767) {
    endInErrorTrap(session, error_code::kOverflow, location::numberOnLine(kRead, 8));
  }
  c.minutesAllowed = static_cast<std::int16_t>(minutes);
  c.localDisplay = true;

  session.drop.path = session.config.dropFilePath;
  session.drop.lines = {line};
}

}  // namespace quorvan
