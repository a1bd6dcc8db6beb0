#pragma once
// LEAGUE.RUN in the data directory: when the league's exchange (import or export) last ran
// here and how it ended, so a check can tell a timer that never ran, or stopped, from one
// that runs. One line, "TIME COMMAND ok" or "TIME COMMAND failed: PROBLEM", replaced whole
// for the group by every run.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace quorvan {

inline constexpr const char* kRunStampName = "LEAGUE.RUN";

struct RunStamp {
  std::int64_t time = 0;  // seconds since 1970 UTC
  std::string command;    // "import" or "export"
  std::string problem;    // why it failed; "" when it went well
  bool ok() const { return problem.empty(); }
};

std::string formatRunStamp(const RunStamp& stamp);
// False when `text` is not a stamp.
bool parseRunStamp(std::string_view text, RunStamp& stamp);

WriteResult stampLeagueRun(const std::string& dataDirectory, const RunStamp& stamp,
                           FileSystem& files = machineFiles());

struct RunStampRead {
  enum class State { kNever, kRead, kDamaged, kUnreadable };
  State state = State::kNever;
  RunStamp stamp;
  int error = 0;  // kUnreadable: errno
};
RunStampRead readRunStamp(const std::string& dataDirectory);

}  // namespace quorvan
