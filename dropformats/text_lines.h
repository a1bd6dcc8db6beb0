#pragma once
// The conventions all text drop files share: lines ended by CR LF (a lone LF or CR is
// taken too, 1Ah marks at the very end of the file are dropped), blanks trimmed, missing
// lines empty, numbers read from the start of the text as far as they form one and
// rounded half to even, and a number too large for its field a fault (code 6). Pure: the
// bytes come in, the lines or the fault go out.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dropformats/drop_fault.h"
#include "platform/clock.h"
#include "platform/text.h"

namespace quorvan {

// The longest line a drop file may hold; a longer one is not a drop file.
constexpr std::size_t kMaxLineLength = 32767;

enum class Trim { kBlanks, kNone };

// `count` characters from `offset` (counted from 0), as far as the text has them: a field
// cut from a text that may be short.
std::string charactersAt(std::string_view text, std::size_t offset, std::size_t count);
// The last `count` characters, or the whole text when it is shorter.
std::string lastCharacters(std::string_view text, std::size_t count);
bool endsWith(std::string_view text, std::string_view tail);

// The number at the start of a text (leadingNumber) when it fits a 16-bit or 32-bit field.
std::optional<std::int16_t> number16Of(std::string_view text);
std::optional<std::int32_t> number32Of(std::string_view text);

// The bytes a reader of the first `count` lines needs at most: lines no longer than the
// limit, each with its CR LF, all fit; more before the `count`th line ends means one of
// them is too long.
std::size_t textReadLimit(std::size_t count);

struct TextLines {
  std::vector<std::string> lines;  // exactly `count`, the missing ones empty
  std::size_t present = 0;         // how many of them the text has
};
// The first `count` lines of a text file's bytes, each trimmed as asked. A line longer
// than kMaxLineLength is a fault (code 14) at `location`. Bytes beyond textReadLimit are
// a file that was not read to its end, so their trailing 1Ah marks stay.
Parsed<TextLines> textLinesOf(std::string_view bytes, std::size_t count, Trim trim, int location);

// Joins lines with CR LF after each.
std::string joinLines(const std::vector<std::string>& lines);
// Line n of a drop file, counted from 1 as the formats count them.
inline std::string& lineNumber(std::vector<std::string>& lines, int n) {
  return lines[static_cast<std::size_t>(n - 1)];
}
// Decimal without a leading blank ("-5", "7").
std::string decimal(std::int64_t value);
// Decimal with a leading blank when not negative (" 20", "-5").
std::string decimalWithSign(std::int64_t value);

// "hh:mm" of a time.
std::string hourMinuteOf(const WallTime& now);
// Minutes since midnight of an "hh:mm" text: the number in its first two characters x 60
// plus the number in its last two.
std::int16_t minuteOfText(std::string_view hourMinute);

}  // namespace quorvan
