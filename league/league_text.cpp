/*
 * Shared text helpers for the league files. leagueName cleans a name and forces it to ASCII, and
 * shownName escapes bytes from outside for logs and terminals. parseDigits and splitAt take lines
 * apart, and utcTimeText and isoUtcText put times in UTC. None of the functions keeps state, so
 * they can be called in any order.
 */
#include "league/league_text.h"

#include <algorithm>
#include <ctime>

#include "terminal/printable_name.h"

namespace quorvan {

std::string leagueName(std::string_view name) {
  std::string clean = cleanName(name);
  for (char& c : clean) {
    // The unsigned cast makes bytes of the upper half compare as 128-255 rather than as negative
    // char values.
    if (static_cast<unsigned char>(c) > 126)
      c = '?';
  }
  return clean;
}

std::string shownName(std::string_view name) {
  std::string shown;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte <= 126 && c != '\\') {
      shown += c;
      continue;
    }
    // Each escaped byte becomes four characters: byte 10 gives "\x0A", since 10 >> 4 is 0 and 10 &
    // 15 is 10 (A).
    static constexpr char kHex[] = "0123456789ABCDEF";
    shown += "\\x";
    shown += kHex[byte >> 4];
    shown += kHex[byte & 15];
  }
  return shown;
}

bool isPrintableAscii(std::string_view text) {
  // Here c is a plain char: where char is signed, bytes above 127 are negative and fail c >= 32.
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 32 && c <= 126; });
}

std::optional<std::uint64_t> parseDigits(std::string_view text, std::size_t maxDigits) {
  // Whatever maxDigits asks, no more than 18 digits are taken, so value stays below 10^18 and the
  // uint64 cannot overflow.
  if (text.empty() || text.size() > std::min<std::size_t>(maxDigits, 18))
    return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

std::vector<std::string_view> splitAt(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = text.find(separator);
    // substr with npos takes the rest, so the last part is always pushed: "a,,b" gives "a", "" and
    // "b", and an empty text gives one empty part.
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos)
      return parts;
    text.remove_prefix(at + 1);
  }
}

std::optional<std::string> utcTimeText(std::int64_t seconds, const char* format) {
  const auto time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  // gmtime_r fails for seconds its tm cannot hold, and then nothing is returned.
  if (::gmtime_r(&time, &parts) == nullptr)
    return std::nullopt;
  char text[64] = "";
  std::strftime(text, sizeof text, format, &parts);
  return text;
}

std::string isoUtcText(std::int64_t seconds) {
  // An out-of-range time gives "", so a log line is still formed.
  return utcTimeText(seconds, "%Y-%m-%dT%H:%M:%SZ").value_or("");
}

}  // namespace quorvan
