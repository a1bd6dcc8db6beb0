/*
 * Writes a generation as 16 lowercase hex digits, reads back only that exact form, and draws new
 * generations from std::random_device.
 */
#include "league/generation.h"

#include <cstdio>
#include <random>

namespace quorvan {

std::string Generation::text() const {
  char digits[17];
  // Seventeen bytes hold the 16 digits and the terminating null; %016llx pads with zeros, so every
  // text() is 16 digits long.
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(value));
  return digits;
}

std::optional<Generation> parseGeneration(std::string_view text) {
  if (text.size() != 16)
    return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    int digit = 0;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      return std::nullopt;
    // Each digit shifts in four bits, and 16 digits fill the 64 bits exactly, so nothing
    // overflows.
    value = value << 4 | static_cast<std::uint64_t>(digit);
  }
  return Generation{value};
}

Generation drawGeneration() {
  std::random_device random;
  const auto high = static_cast<std::uint64_t>(random());
  const auto low = static_cast<std::uint64_t>(random());
  // The first draw fills the high 32 bits and the low 32 bits of the second draw fill the rest.
  return Generation{high << 32 | (low & 0xFFFFFFFFu)};
}

}  // namespace quorvan
