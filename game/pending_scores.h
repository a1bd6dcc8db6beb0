#pragma once
// Scores whose game ended while the table could not be updated (its lock held too long by
// another node, the caller gone during the wait, a fault writing the table). Each waits in
// a file of its own beside the table (VESKAR.PND- and six random letters, a name line and
// a score line as in the table), made whole before it appears and readable by the group
// that shares the data directory, so two nodes never share one; the next update that
// holds the lock takes them all into the table and removes them. A file that cannot be
// read, or holds no score, is never taken and never removed: it stays for the sysop, and
// each update says so in the error log.
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace quorvan {

inline constexpr std::string_view kPendingPrefix = "VESKAR.PND-";

// Keeps the score for the next update; 0, or the errno of the failure.
int keepPendingScore(const std::string& directory, std::string_view name, long long score,
                     FileSystem& files = machineFiles());

struct PendingScore {
  std::string file;  // its name in the directory
  std::string name;
  long long score = 0;
  // 0 when the file holds a score; else why it is left alone: the errno of the read,
  // EFBIG when it is larger than a score can be, EILSEQ when it holds no score.
  int error = 0;
  bool holdsScore() const { return error == 0; }
};

// The files waiting in `directory`, each read; where the directory cannot be listed, one
// entry named VESKAR.PND-* with the errno.
std::vector<PendingScore> readPendingScores(const std::string& directory,
                                            FileSystem& files = machineFiles());

// A pending file that could not be removed after its score joined the table.
struct RemovalFault {
  std::string file;
  int error = 0;
};

// Removes the files of scores the table now holds; those that stay, and why.
std::vector<RemovalFault> removePendingScores(const std::string& directory,
                                              const std::vector<PendingScore>& taken,
                                              FileSystem& files = machineFiles());

}  // namespace quorvan
