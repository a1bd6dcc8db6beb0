/*
 * Records each board's merged game serials as sorted ranges that never touch (SerialRanges),
 * grouped by spool generation (SeenGames), with the generation added to last kept at the back.
 * Both add methods forget the front entry once a cap is passed: the lowest range, or the
 * generation heard from longest ago. restore puts back a generation read from text, and parse
 * accepts only the shape that add builds.
 */
#include "league/seen_games.h"

#include <algorithm>

#include "league/league_text.h"

namespace quorvan {

namespace {

using Range = std::pair<std::uint64_t, std::uint64_t>;

}  // namespace

bool SerialRanges::contains(std::uint64_t serial) const {
  // upper_bound finds the first range starting after `serial`, so only the range before it can
  // hold it. With 1-40,42-42 and serial 41, `after` is 42-42 and 1-40 ends below 41, so the answer
  // is false.
  auto after = std::upper_bound(ranges_.begin(), ranges_.end(), serial,
                                [](std::uint64_t s, const Range& r) { return s < r.first; });
  return after != ranges_.begin() && std::prev(after)->second >= serial;
}

void SerialRanges::add(std::uint64_t serial) {
  if (contains(serial))
    return;
  auto after = std::upper_bound(ranges_.begin(), ranges_.end(), serial,
                                [](std::uint64_t s, const Range& r) { return s < r.first; });
  const bool joinsBefore = after != ranges_.begin() && std::prev(after)->second + 1 == serial;
  const bool joinsAfter = after != ranges_.end() && after->first == serial + 1;
  // Adding 41 to 1-40,42-42 joins both sides into 1-42, so ranges never touch.
  if (joinsBefore && joinsAfter) {
    std::prev(after)->second = after->second;
    ranges_.erase(after);
  } else if (joinsBefore) {
    std::prev(after)->second = serial;
  } else if (joinsAfter) {
    after->first = serial;
  } else {
    ranges_.insert(after, Range{serial, serial});
  }
  // Ranges are sorted, so the front range holds the lowest serials.
  if (ranges_.size() > kMaxRanges)
    ranges_.erase(ranges_.begin());
}

std::string SerialRanges::text() const {
  std::string out;
  for (const Range& range : ranges_) {
    if (!out.empty())
      out += ',';
    out += std::to_string(range.first) + "-" + std::to_string(range.second);
  }
  return out;
}

bool SerialRanges::parse(std::string_view text) {
  ranges_.clear();
  if (text.empty())
    return true;
  for (std::string_view part : splitAt(text, ',')) {
    const std::size_t dash = part.find('-');
    if (dash == std::string_view::npos)
      return false;
    auto first = parseDigits(part.substr(0, dash));
    auto last = parseDigits(part.substr(dash + 1));
    // A range must begin at least two past the previous end, or it would have been joined.
    if (!first || !last || *last < *first ||
        (!ranges_.empty() && *first <= ranges_.back().second + 1))
      return false;
    ranges_.push_back({*first, *last});
  }
  // Text with too many ranges is refused, not trimmed.
  return ranges_.size() <= kMaxRanges;
}

bool SeenGames::contains(Generation generation, std::uint64_t serial) const {
  return std::any_of(generations_.begin(), generations_.end(), [&](const auto& held) {
    return held.first == generation && held.second.contains(serial);
  });
}

void SeenGames::add(Generation generation, std::uint64_t serial) {
  auto held = std::find_if(generations_.begin(), generations_.end(),
                           [&](const auto& entry) { return entry.first == generation; });
  if (held == generations_.end()) {
    generations_.emplace_back(generation, SerialRanges{});
    if (generations_.size() > kMaxGenerations)
      generations_.erase(generations_.begin());
  } else if (std::next(held) != generations_.end()) {
    // Moves the found generation to the back, so back() is the one just heard from.
    std::rotate(held, std::next(held), generations_.end());
  }
  generations_.back().second.add(serial);
}

void SeenGames::restore(Generation generation, SerialRanges ranges) {
  // Drops any earlier entry for this generation, so each generation appears once.
  std::erase_if(generations_, [&](const auto& entry) { return entry.first == generation; });
  generations_.emplace_back(generation, std::move(ranges));
  if (generations_.size() > kMaxGenerations)
    generations_.erase(generations_.begin());
}

}  // namespace quorvan
