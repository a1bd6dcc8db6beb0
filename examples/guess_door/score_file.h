// The score file every node of the BBS shares, in the door's data directory: read whole,
// and updated under a lock so that two nodes finishing at once both keep their scores.
#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "score_table.h"

inline constexpr char kScoreFileName[] = "GUESS.SCR";
inline constexpr char kLockFileName[] = "GUESS.LCK";  // the nodes take turns on it
inline constexpr char kNewFileName[] = "GUESS.NEW";   // the table rebuilt, then renamed

// How long an update waits for another node's lock, and the clock it waits on: the
// machine's, or a test's that moves only when the door pauses.
struct LockWait {
  using Clock = std::chrono::steady_clock;
  std::chrono::milliseconds limit{10'000};
  std::function<Clock::time_point()> now = [] { return Clock::now(); };
  std::function<void(Clock::time_point)> pauseUntil = [](Clock::time_point until) {
    std::this_thread::sleep_until(until);
  };
};

struct ScoreRead {
  std::optional<ScoreTable> table{};  // nothing when the file cannot be read
  std::string problem{};              // why not
};
// The table in `directory`; an empty one when there is no file yet. Anything but a plain
// file in its place (a link, a FIFO, a directory) cannot be read.
ScoreRead readScores(const std::string& directory);

struct ScoreSave {
  std::optional<Recorded> recorded{};  // nothing when the table could not be updated
  std::string problem{};               // why not, for the error log
};
// Records the caller's score in the table in `directory`: waits for the lock as `wait`
// says, reads the table, and when it changes writes it whole beside the old one and
// renames it over, so a reader sees the old table or the new, never half of one.
ScoreSave saveScore(const std::string& directory, std::string_view name, int score,
                    const LockWait& wait);
