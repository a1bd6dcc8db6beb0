#pragma once
// The league spool: the games finished on this board and not yet sent to the hub.
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvan {

// Records one finished game on this board for the next export; 0, or the errno of the
// failure. The name is cleaned as the high-score table cleans names.
// Without league.cfg nothing is recorded (0); with a malformed one, EINVAL. A game with no
// name left after the cleaning, or no score, is not recorded (0). A damaged spool is
// left as it is (EILSEQ). The spool keeps the newest 10000 games; older ones are dropped.
int recordLeagueGame(const std::string& dataDirectory, std::string_view callerName, long long score,
                     std::int64_t unixTime);

}  // namespace quorvan
