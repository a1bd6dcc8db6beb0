/*
 * Holds the score table both as text and as a vector kept best first. parseScoreTable turns
 * untrusted lines into entries, recordScore merges one caller's score into them, and
 * scoreTableText writes them back as "score<TAB>name" lines. Parsing and recording both end in
 * sortBestFirst, so the table never holds more than kTableSize entries. Names pass through
 * safeScoreName, which changes nothing on a second pass, so a name that is written out reads back
 * as the same name.
 */
#include "score_table.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::size_t kLongestName = 40;

void sortBestFirst(ScoreTable& table) {
  // Stable: of equal scores, the one that got there first stays above.
  std::stable_sort(table.begin(), table.end(),
                   [](const ScoreEntry& a, const ScoreEntry& b) { return a.score > b.score; });
  // The cut comes after the sort, so only the lowest entries are lost; recordScore checks for this
  // afterwards.
  if (table.size() > kTableSize)
    table.resize(kTableSize);
}

// A score written as the table writes it: digits only, 1 to kMostPoints.
bool parseScore(std::string_view text, int& score) {
  if (text.empty() || text.size() > 3)
    return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), score);
  // Needing `end` at the end of the text turns away trailing junk such as "5x"; the range check
  // turns away "0" and "-5".
  return error == std::errc{} && end == text.data() + text.size() && score >= 1 &&
         score <= kMostPoints;
}

}  // namespace

std::string safeScoreName(std::string_view name) {
  std::string safe;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // A tab or line end inside a name becomes a space, so the name cannot break the file's line
    // format.
    safe += byte < 0x20 || byte == 0x7f ? ' ' : c;
  }
  const auto first = safe.find_first_not_of(' ');
  if (first == std::string::npos)
    return "Anonymous";
  safe = safe.substr(first, kLongestName);
  // The 40-character cut can end on spaces, so those are trimmed here; a non-space exists because
  // `first` was found.
  safe.erase(safe.find_last_not_of(' ') + 1);
  return safe;
}

ScoreTable parseScoreTable(std::string_view text) {
  ScoreTable table;
  while (!text.empty()) {
    const auto lineEnd = text.find('\n');
    std::string_view line = text.substr(0, lineEnd);
    // A last line with no line end is taken whole.
    text.remove_prefix(lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);

    const auto tab = line.find('\t');
    int score = 0;
    if (tab == std::string_view::npos || !parseScore(line.substr(0, tab), score))
      continue;
    const std::string_view name = line.substr(tab + 1);
    const bool known = std::any_of(table.begin(), table.end(),
                                   [&](const ScoreEntry& entry) { return entry.name == name; });
    // A name not already in safe form (" Ann", for one) is skipped. Of duplicate names, the first
    // in file order is kept.
    if (name.empty() || safeScoreName(name) != name || known)
      continue;
    table.push_back({.name = std::string(name), .score = score});
  }
  // The file may be unsorted or longer than ten lines.
  sortBestFirst(table);
  return table;
}

std::string scoreTableText(const ScoreTable& table) {
  std::string text;
  for (const ScoreEntry& entry : table)
    text += std::to_string(entry.score) + "\t" + entry.name + "\n";
  return text;
}

Recorded recordScore(ScoreTable& table, std::string_view name, int score) {
  const std::string safe = safeScoreName(name);
  auto mine = std::find_if(table.begin(), table.end(),
                           [&](const ScoreEntry& entry) { return entry.name == safe; });
  // An equal score leaves the table untouched and reports kBestStands.
  if (mine != table.end() && mine->score >= score)
    return {.placing = Placing::kBestStands, .best = mine->score};
  if (mine != table.end())
    mine->score = score;
  else
    table.push_back({.name = safe, .score = score});
  sortBestFirst(table);
  // A new name pushed at the back sorts below equal scores, so a tie with the tenth is cut and
  // reported kOutOfTable.
  const bool kept = std::any_of(table.begin(), table.end(),
                                [&](const ScoreEntry& entry) { return entry.name == safe; });
  return kept ? Recorded{.placing = Placing::kNewBest, .best = score}
              : Recorded{.placing = Placing::kOutOfTable, .best = 0};
}
