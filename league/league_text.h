#pragma once
// The text rules every league file shares: names as the league stores and sends them, and
// the numbers in its lines.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvan {

// A caller's or a board's name as the league keeps it: cleaned as the high-score table
// cleans names (cleanName), and ASCII only, since packets are: a byte above 126 left by the
// cleaning (a letter of the code page's upper half) becomes '?'.
std::string leagueName(std::string_view name);

// A name from outside (a file in the inbound) as the log and the terminal show it: printable
// ASCII as it is, every other byte and the backslash as \xNN, so no name can end a log line
// or reach a terminal as a control sequence.
std::string shownName(std::string_view name);

// Whether every byte is printable ASCII (32-126).
bool isPrintableAscii(std::string_view text);

// A whole number in decimal digits only (no sign, no blanks), of at most `maxDigits`
// digits (at most 18); nullopt otherwise.
std::optional<std::uint64_t> parseDigits(std::string_view text, std::size_t maxDigits = 18);

// `text` cut at every `separator`.
std::vector<std::string_view> splitAt(std::string_view text, char separator);

// `seconds` since 1970 as strftime's `format` puts it in UTC; nothing when out of range.
std::optional<std::string> utcTimeText(std::int64_t seconds, const char* format);
// "YYYY-MM-DDTHH:MM:SSZ", or "" when out of range: the time in the log and the notes.
std::string isoUtcText(std::int64_t seconds);

}  // namespace quorvan
