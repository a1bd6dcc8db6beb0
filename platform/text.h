#pragma once
// Text as the door's files and settings write it, shared by every layer: blanks (spaces
// only) trimmed, and the number at the start of a text read by the drop files' rules.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ascii.h"

namespace quorvan {

// Blanks (spaces only) removed at both ends, at the start, at the end.
std::string trimBlanks(std::string_view text);
std::string trimLeading(std::string_view text);
std::string trimTrailing(std::string_view text);

// The number at the start of `text`: leading blanks skipped, an optional sign, digits and
// an optional decimal part, rounded to the nearest whole number with halves to even.
// Text that does not start with a number gives 0 ("0x10" is 0, "1e2" is 1). Nothing when
// the number has more digits than any field can hold.
std::optional<std::int64_t> leadingNumber(std::string_view text);

}  // namespace quorvan
