#pragma once
// The conventions all text drop files share: lines ended by CR LF (a lone LF or CR is
// taken too, 1Ah marks at the very end of the file are dropped), blanks trimmed, missing lines
// empty, numbers read from the start of the text as far as they form one and rounded half to even,
// and a number too large for its field handed to the error trap.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace quorvan {

struct Session;

// The longest line a drop file may hold; a longer one is not a drop file.
constexpr std::size_t kMaxLineLength = 32767;

enum class Trim { Blanks, None };

// Characters `first` (1-based) to `first + count - 1`, as far as the text has them.
std::string mid(std::string_view text, std::size_t first, std::size_t count);
std::string right(std::string_view text, std::size_t count);
bool endsWith(std::string_view text, std::string_view tail);

// The number at the start of a text (leadingNumber), checked against a 16-bit or 32-bit
// field: outside it, the error trap with code 6 (Overflow) at `location`.
std::int16_t number16(Session& session, std::string_view text, int location);
std::int32_t number32(Session& session, std::string_view text, int location);

// The first `count` lines of a text file, each trimmed as asked; lines the file lacks are
// empty. A file that cannot be opened, one that cannot be read (a directory), or a line
// longer than kMaxLineLength, ends in the error trap at `location` (codes 53, 57 and 14).
// At most what those lines need is read.
// `linesInFile`, when given, receives how many of the `count` lines the file has.
std::vector<std::string> readTextLines(Session& session, const std::string& path, std::size_t count,
                                       Trim trim, int location, std::size_t* linesInFile = nullptr);

// Joins lines with CR LF after each.
std::string joinLines(const std::vector<std::string>& lines);
// Keeps a text drop file's lines as read, with its path, for the write-back.
void keepForWriteBack(Session& session, std::vector<std::string> lines);
// The kept lines padded to `count`, for a write-back to change and write.
std::vector<std::string> linesForWriteBack(const Session& session, std::size_t count);
// Line n of a drop file, counted from 1 as the formats count them.
inline std::string& lineNumber(std::vector<std::string>& lines, int n) {
  return lines[static_cast<std::size_t>(n - 1)];
}
// Decimal without a leading blank ("-5", "7").
std::string decimal(std::int64_t value);
// Decimal with a leading blank when not negative (" 20", "-5").
std::string decimalWithSign(std::int64_t value);

// "hh:mm" of the clock now.
std::string clockHourMinute(Session& session);
// Minutes since midnight of an "hh:mm" text: the number in its first two characters x 60
// plus the number in its last two.
std::int16_t minuteOfText(std::string_view hourMinute);

// Makes `contents` the drop file at `path` (replaced atomically when it is a regular
// file); a failure ends in the error trap (code 75) at `location`.
void replaceDropFile(Session& session, const std::string& path, const std::string& contents,
                     int location);

}  // namespace quorvan
