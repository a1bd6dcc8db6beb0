#pragma once
// The sysop's commands for the shared high-score table, run without a session, a caller
// or a terminal:
//   --scores                      prints the table, one line per place
//   --remove-score PLACE [CONFIG] removes one place under the lock, and rebuilds the
//                                 bulletins CONFIG names (its fifth and sixth lines)
// The table is VESKAR.PLR in the data directory. A table that is missing or damaged, or a
// place it does not hold, is refused with a message and leaves every file as it was.
// Scores still waiting beside the table (VESKAR.PND-*) are left waiting: they join at the
// next game's update, so the places the sysop saw are the places removed.
#include <optional>
#include <string>
#include <vector>

namespace quorvan {

struct CommandOutcome {
  int exitCode = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// Exit codes: 1 for a table that cannot be read, changed or is missing, 2 for words the
// commands do not take.
inline constexpr int kTableProblem = 1;
inline constexpr int kUsageProblem = 2;

// The outcome of the command the words name (the words after the program's name), or
// nullopt when they name none. `dataDirectory` "" is the working directory.
std::optional<CommandOutcome> runScoreCommand(const std::vector<std::string>& words,
                                              const std::string& dataDirectory);

// The table's places as --scores prints them: the place right-aligned in two columns,
// the score in nine, the name, two blanks between ("  1      99999  NAME").
std::string scoreListing(const std::string& contents);

// The damage that keeps `contents` from being a table ("" when it is one): a score line
// that is not a whole number, a name without its score, text after the table's end.
std::string tableDamage(const std::string& contents);

}  // namespace quorvan
