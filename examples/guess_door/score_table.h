// The best ten callers and the best score of each, as the score file holds them: one line
// per caller, "score<TAB>name". Text in and text out; score_file.h reads and writes it.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct ScoreEntry {
  std::string name{};
  int score = 0;
};

// Best first; one entry per name.
using ScoreTable = std::vector<ScoreEntry>;

inline constexpr std::size_t kTableSize = 10;
inline constexpr int kMostPoints = 100;

// The table the text holds. Every line is untrusted: one that is not a score of 1 to
// kMostPoints, a tab and a name as safeScoreName() leaves it is skipped.
ScoreTable parseScoreTable(std::string_view text);
std::string scoreTableText(const ScoreTable& table);

// The name as the table keeps it: control characters (tabs and line ends among them) as
// spaces, no spaces at either end, at most 40 characters; "Anonymous" when nothing is left.
std::string safeScoreName(std::string_view name);

// What a score did to the table.
enum class Placing {
  kNewBest,     // the caller's best now, in the table
  kBestStands,  // the caller's best in the table is as high or higher
  kOutOfTable,  // below the tenth
};
struct Recorded {
  Placing placing = Placing::kOutOfTable;
  int best = 0;  // the caller's best in the table afterwards (0 when not in it)
};
Recorded recordScore(ScoreTable& table, std::string_view name, int score);
