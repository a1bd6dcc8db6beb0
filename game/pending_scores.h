#pragma once
// Scores whose game ended while the table could not be locked in time. Each waits in a
// file of its own beside the table (VESKAR.PND- and six random letters, a name line and a
// score line as in the table), made whole before it appears, so two nodes never share
// one; the next update that holds the lock takes them all into the table and removes
// them. A file that holds no score is removed with them.
#include <string>
#include <string_view>
#include <vector>

namespace quorvan {

inline constexpr std::string_view kPendingPrefix = "VESKAR.PND-";

// Keeps the score for the next update; 0, or the errno of the failure.
int keepPendingScore(const std::string& directory, std::string_view name, long long score);

struct PendingScore {
  std::string file;  // its name in the directory
  std::string name;  // "" when the file held no score
  long long score = 0;
};

// The scores waiting in `directory`.
std::vector<PendingScore> readPendingScores(const std::string& directory);

// Removes the files of scores the table now holds.
void removePendingScores(const std::string& directory, const std::vector<PendingScore>& taken);

}  // namespace quorvan
