/*
 * Trims spaces and reads a leading number. The trims rest on find_first_not_of and
 * find_last_not_of, so empty or all-blank text gives an empty string.
 */
#include "platform/text.h"

#include <algorithm>

namespace quorvan {

std::string trimBlanks(std::string_view text) {
  return trimTrailing(trimLeading(text));
}

std::string trimLeading(std::string_view text) {
  auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string trimTrailing(std::string_view text) {
  auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::optional<std::int64_t> leadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ')
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Whole part; more than 18 significant digits fits no field.
  std::int64_t whole = 0;
  int significant = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Leading zeros are skipped uncounted, so "000123" has three significant digits and a long run
    // of zeros never reaches the 18-digit limit.
    if (whole == 0 && text[i] == '0')
      continue;
    if (++significant > 18)
      return std::nullopt;
    whole = whole * 10 + (text[i] - '0');
  }
  // Decimal part: compared with one half digit by digit, so rounding is exact.
  if (i < text.size() && text[i] == '.') {
    ++i;
    std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
      ++i;
    std::string_view fraction = text.substr(start, i - start);
    if (!fraction.empty()) {
      int versusHalf = 0;  // -1 below one half, 0 exactly, 1 above
      if (fraction[0] < '5') {
        versusHalf = -1;
      } else if (fraction[0] > '5') {
        versusHalf = 1;
      } else {
        bool rest =
            std::any_of(fraction.begin() + 1, fraction.end(), [](char c) { return c != '0'; });
        versusHalf = rest ? 1 : 0;
      }
      // Rounding is done on the magnitude, with the sign applied after. "2.5" stays 2 (even),
      // "3.5" becomes 4, "2.51" becomes 3, "2.4999" stays 2, and "-2.5" gives -2.
      if (versusHalf > 0 || (versusHalf == 0 && whole % 2 != 0))
        ++whole;
    }
  }
  return negative ? -whole : whole;
}

}  // namespace quorvan
