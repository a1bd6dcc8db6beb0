#pragma once
// The league spool: the games finished on this board and not yet sent to the hub.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace quorvan {

// What became of a game the door put into the league's spool.
struct LeagueRecord {
  int error = 0;  // 0, or the errno of the failure (EINVAL: league.cfg; EILSEQ: the spool)
  // When not recorded: one line that names the file and what is wrong with it, and the
  // game that was not recorded, for the door's error log.
  std::string problem;
  bool ok() const { return error == 0; }
};

// Records one finished game on this board for the next export. The name is cleaned as the
// high-score table cleans names. Without league.cfg nothing is recorded (ok); with a
// malformed one, EINVAL. A game with no name left after the cleaning, or no score, is not
// recorded (ok). A damaged spool is left as it is (EILSEQ). The spool keeps the newest
// 10000 games; older ones are dropped.
LeagueRecord recordGameInLeague(const std::string& dataDirectory, std::string_view callerName,
                                long long score, std::int64_t unixTime,
                                FileSystem& files = machineFiles());

// The same, the errno alone.
int recordLeagueGame(const std::string& dataDirectory, std::string_view callerName, long long score,
                     std::int64_t unixTime);

}  // namespace quorvan
