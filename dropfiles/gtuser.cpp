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
  c.DropType = 9;
  requireReadableDropFile(session, session.DropFilePath, location::kGtUserCheck);
  std::string line = readTextLines(session, session.DropFilePath, 1, Trim::Blanks, kRead).front();

  c.SecurityLevel = gtUserSecurity(line.empty() ? -1 : static_cast<unsigned char>(line[0]));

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

  c.FirstName = field(2);
  c.LastName = field(3) == ";" ? " " : field(3);
  c.UserName = c.FirstName + " " + c.LastName;

  std::string speed = field(5);
  auto comma = speed.find(',');
  if (comma != std::string::npos) {
    c.PortSpeed = trimLeading(speed.substr(0, comma));
    c.ConnectSpeed = trimTrailing(speed.substr(comma + 1));
  } else {
    c.ConnectSpeed = speed;
  }
  if (speed.find("LOCAL") != std::string::npos)
    c.ConnectSpeed = "LOCAL";

  if (field(6) == "ANSI")
    c.ColourOn = kOn;
  c.LastCallDate = field(7);
  c.LogonTime = right(line, 5);
  c.LogonMinute = minuteOfText(c.LogonTime);

  // The minutes left, capped at the time limit, less the minutes since the logon (which
  // may have been before midnight).
  std::int32_t minutes = number16(session, field(8), location::numberOnLine(kRead, 8));
  std::int16_t limit = number16(session, field(9), location::numberOnLine(kRead, 9));
  if (minutes > limit)
    minutes = limit;
  int spent = minuteOfDay(session.platform.clock.wallNow()) - c.LogonMinute;
  if (spent < 0)
    spent += 1440;
  minutes -= spent;
  if (minutes < -32768 || minutes > 32767) {
    endInErrorTrap(session, error_code::kOverflow, location::numberOnLine(kRead, 8));
  }
  c.MinutesAllowed = static_cast<std::int16_t>(minutes);
  c.LocalDisplay = kOn;

  session.drop.path = session.DropFilePath;
  session.drop.lines = {line};
}

}  // namespace quorvan
