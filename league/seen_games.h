#pragma once
// The games the hub has merged, per board and spool generation, as ranges of that board's
// serials, so that a game merged twice counts once. A board numbers its games one after
// another, so its ranges stay few however many games it sends. To stay bounded even when
// they do not, the memory forgets: past kMaxRanges a generation's lowest range, past
// kMaxGenerations a board's generation heard from longest ago. It never marks as seen a
// serial no packet carried, so no packet can make the hub ignore games still to come; a
// forgotten game that comes again is merged again, which changes nothing, since the
// standings keep each caller's best game.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "league/generation.h"

namespace quorvan {

class SerialRanges {
 public:
  static constexpr std::size_t kMaxRanges = 64;

  bool contains(std::uint64_t serial) const;
  // Marks `serial` seen; past kMaxRanges the lowest range is forgotten.
  void add(std::uint64_t serial);
  // "1-40,42-42"; an empty set is "".
  std::string text() const;
  // The set of `text()`, or false when `text` is not one.
  bool parse(std::string_view text);
  const std::vector<std::pair<std::uint64_t, std::uint64_t>>& ranges() const { return ranges_; }

 private:
  std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges_;  // sorted, apart
};

// One board's merged games, by the spool generations it numbered them in.
class SeenGames {
 public:
  static constexpr std::size_t kMaxGenerations = 4;

  bool contains(Generation generation, std::uint64_t serial) const;
  // Marks the game seen; its generation becomes the one heard from last.
  void add(Generation generation, std::uint64_t serial);
  // Puts back a generation's ranges as the one heard from last (when reading them back).
  void restore(Generation generation, SerialRanges ranges);
  // Heard from longest ago first.
  const std::vector<std::pair<Generation, SerialRanges>>& generations() const {
    return generations_;
  }

 private:
  std::vector<std::pair<Generation, SerialRanges>> generations_;
};

}  // namespace quorvan
