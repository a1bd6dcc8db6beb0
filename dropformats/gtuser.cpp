#include "dropformats/gtuser.h"

#include <array>

#include "dropformats/drop_fault.h"
#include "dropformats/line_reader.h"
#include "dropformats/locations.h"
#include "dropformats/text_lines.h"

namespace quorvan {

namespace {

constexpr int kRead = location::kGtUserRead;

// The line cut at its blanks: field n runs from blank n-1 to blank n.
class BlankFields {
 public:
  // Blank positions (0-based) b[1]..b[9]: each the next blank after the one before, except
  // b7, which is looked for from two characters after b6. A line without all nine cannot
  // be cut into its fields.
  static std::optional<BlankFields> of(const std::string& line) {
    BlankFields fields(line);
    for (std::size_t n = 1; n <= 9; ++n) {
      std::size_t from = n == 1 ? 0 : fields.blank_[n - 1] + (n == 7 ? 2 : 1);
      fields.blank_[n] = from < line.size() ? line.find(' ', from) : std::string::npos;
      if (fields.blank_[n] == std::string::npos)
        return std::nullopt;
    }
    return fields;
  }

  std::string field(std::size_t n) const {
    auto from = blank_[n - 1];
    return trimBlanks(std::string_view(line_).substr(from, blank_[n] - from));
  }

 private:
  explicit BlankFields(const std::string& line) : line_(line) {}
  std::string line_;
  std::array<std::size_t, 10> blank_{};
};

// Field 5 is "port,connect" or the connect speed alone; LOCAL anywhere is a local call.
void takeSpeeds(const std::string& speed, CallerRecord& c) {
  auto comma = speed.find(',');
  if (comma != std::string::npos) {
    c.portSpeed = trimLeading(speed.substr(0, comma));
    c.connectSpeed = trimTrailing(speed.substr(comma + 1));
  } else {
    c.connectSpeed = speed;
  }
  if (speed.find("LOCAL") != std::string::npos)
    c.connectSpeed = "LOCAL";
}

// The minutes left (field 8), capped at the time limit (field 9), less the minutes since
// the logon (which may have been before midnight).
std::int16_t minutesLeftOf(LineReader& in, const BlankFields& fields, std::int16_t logonMinute,
                           const WallTime& now) {
  std::int32_t minutes = in.number16(fields.field(8), location::numberOnLine(kRead, 8));
  std::int16_t limit = in.number16(fields.field(9), location::numberOnLine(kRead, 9));
  if (minutes > limit)
    minutes = limit;
  int spent = minuteOfDay(now) - logonMinute;
  if (spent < 0)
    spent += 1440;
  minutes -= spent;
  if (minutes < -32768 || minutes > 32767)
    in.fail({error_code::kOverflow, location::numberOnLine(kRead, 8)});
  return static_cast<std::int16_t>(minutes);
}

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

Parsed<std::int16_t> configNumberOf(std::string_view line) {
  auto number = number16Of(line);
  if (!number)
    return DropFault{error_code::kOverflow, location::kConfigNumber};
  return *number;
}

Parsed<TextDrop> parseGtUser(std::string_view bytes, CallerRecord caller, const WallTime& now) {
  auto& c = caller;
  c.dropFormat = DropFormat::kGtUser;
  auto text = textLinesOf(bytes, 1, Trim::kBlanks, kRead);
  if (!text.ok())
    return text.fault();
  LineReader in(std::move(text).value().lines, kRead);
  const std::string line = in.at(1);
  c.securityLevel = gtUserSecurity(line.empty() ? -1 : static_cast<unsigned char>(line[0]));
  auto fields = BlankFields::of(line);
  if (!fields)
    return DropFault{error_code::kIllegalFunctionCall, kRead};

  c.firstName = fields->field(2);
  c.lastName = fields->field(3) == ";" ? " " : fields->field(3);
  c.userName = c.firstName + " " + c.lastName;
  takeSpeeds(fields->field(5), c);
  if (fields->field(6) == "ANSI")
    c.colourOn = true;
  c.lastCallDate = fields->field(7);
  c.logonTime = lastCharacters(line, 5);
  c.logonMinute = minuteOfText(c.logonTime);
  c.minutesAllowed = minutesLeftOf(in, *fields, c.logonMinute, now);
  c.localDisplay = true;
  return in.result(TextDrop{.caller = std::move(caller), .lines = in.takeLines()});
}

}  // namespace quorvan
