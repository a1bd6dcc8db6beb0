#pragma once
// The games the hub has merged, per board, as ranges of that board's serials, so that a
// game merged twice counts once. A board numbers its games one after another, so its
// ranges stay few however many games it sends; to stay bounded even when they do not,
// a board's oldest ranges are joined once it has kMaxRanges: a game of the joined gap
// that arrives later counts as seen.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quorvan {

class SerialRanges {
 public:
  static constexpr std::size_t kMaxRanges = 64;

  bool contains(std::uint64_t serial) const;
  void add(std::uint64_t serial);
  // "1-40,42-42"; an empty set is "".
  std::string text() const;
  // The set of `text()`, or false when `text` is not one.
  bool parse(std::string_view text);
  const std::vector<std::pair<std::uint64_t, std::uint64_t>>& ranges() const { return ranges_; }

 private:
  std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges_;  // sorted, apart
};

}  // namespace quorvan
