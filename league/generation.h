#pragma once
// A spool's generation: a number drawn at random when a board's spool is made, carried in
// the id of every game and packet counted from it. A spool that is lost and made again
// counts from 1 again, but under a new generation, so its games and packets never take
// the ids of those already merged or sent.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvan {

struct Generation {
  std::uint64_t value = 0;
  // 16 lowercase hex digits.
  std::string text() const;
  auto operator<=>(const Generation&) const = default;
};

// The generation of 16 lowercase hex digits, nullopt for anything else.
std::optional<Generation> parseGeneration(std::string_view text);
// A new generation, drawn at random.
Generation drawGeneration();

}  // namespace quorvan
