/*
 * Splits text drop files into a fixed number of lines, checks line lengths, and supplies the text
 * and number helpers that the format parsers and writers share. textLinesOf uses the byte count to
 * decide whether trailing end marks may be dropped, then pads or truncates the lines to the
 * requested count.
 */
#include "dropformats/text_lines.h"

#include <algorithm>
#include <limits>

#include "platform/files.h"

namespace quorvan {

// An offset past the end gives an empty string; substr clamps a count that runs past the end.
std::string charactersAt(std::string_view text, std::size_t offset, std::size_t count) {
  if (offset >= text.size())
    return "";
  return std::string(text.substr(offset, count));
}

std::string lastCharacters(std::string_view text, std::size_t count) {
  if (count >= text.size())
    return std::string(text);
  return std::string(text.substr(text.size() - count));
}

bool endsWith(std::string_view text, std::string_view tail) {
  return text.ends_with(tail);
}

namespace {

template <typename Field>
std::optional<Field> fittingNumber(std::string_view text) {
  auto value = leadingNumber(text);
  // leadingNumber's value is range-checked before narrowing, so 40000 fails for a 16-bit field.
  if (!value || *value < std::numeric_limits<Field>::min() ||
      *value > std::numeric_limits<Field>::max()) {
    return std::nullopt;
  }
  return static_cast<Field>(*value);
}

}  // namespace

std::optional<std::int16_t> number16Of(std::string_view text) {
  return fittingNumber<std::int16_t>(text);
}

std::optional<std::int32_t> number32Of(std::string_view text) {
  return fittingNumber<std::int32_t>(text);
}

std::size_t textReadLimit(std::size_t count) {
  // For 18 lines, this is 18 x 32769 + 1 = 589843 bytes.
  return count * (kMaxLineLength + 2) + 1;
}

Parsed<TextLines> textLinesOf(std::string_view bytes, std::size_t count, Trim trim, int location) {
  // A bounded read that stopped early either has all `count` lines followed by another line
  // end (the marks after it change none of them) or is too large; only a file read to its
  // end loses its marks.
  std::string_view text =
      bytes.size() <= textReadLimit(count) ? withoutTrailingEndMarks(bytes) : bytes;
  TextLines result{.lines = splitLines(text), .present = 0};
  result.present = std::min(result.lines.size(), count);
  // Extra lines are dropped and missing ones are added empty, after present has counted them.
  result.lines.resize(count);
  for (auto& line : result.lines) {
    // Length is checked before trimming, so leading and trailing blanks count toward the limit.
    if (line.size() > kMaxLineLength)
      return DropFault{14, location};  // Out of String Space
    if (trim == Trim::kBlanks)
      line = trimBlanks(line);
  }
  return result;
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

std::string decimal(std::int64_t value) {
  return std::to_string(value);
}

std::string decimalWithSign(std::int64_t value) {
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

std::string hourMinuteOf(const WallTime& now) {
  return clockText(now).substr(0, 5);
}

std::int16_t minuteOfText(std::string_view hourMinute) {
  // "09:30" gives 9 x 60 + 30 = 570; a part with no number counts as 0.
  auto hours = leadingNumber(hourMinute.substr(0, 2)).value_or(0);
  auto minutes = leadingNumber(lastCharacters(hourMinute, 2)).value_or(0);
  return static_cast<std::int16_t>(hours * 60 + minutes);
}

}  // namespace quorvan
