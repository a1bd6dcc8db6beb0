#pragma once
// quorvan-league check: whether this board is set up to play the league. It reads the
// settings (league.cfg), looks at the data directory, the league's files, the mailer's
// outbound and inbound and the bulletins' directories for the users that must use them
// (the timer's user, binkd's user, the doors' group), and when the exchange last ran.
// Every fault is one line saying what is wrong and the command or setting that fixes it.
#include <cstdint>
#include <string>
#include <vector>

#include "league/league_tool.h"
#include "platform/access_facts.h"

namespace quorvan {

// The users the check looks at the set-up for, as the sysop's guide sets them up.
struct LeagueUsers {
  std::string timer = "games";  // quorvan-league.service's User=
  std::string mailer = "ftn";   // the user binkd runs as
};

struct LeagueCheck {
  std::vector<std::string> faults;  // one line each: "what is wrong; fix: how"
  std::string summary;              // what the board is, when the settings read
};

// `dataDirectory` "" is the working directory; `now` is seconds since 1970 UTC.
LeagueCheck checkLeagueSetup(const std::string& dataDirectory, std::int64_t now,
                             const LeagueUsers& users, const AccessFacts& facts);

// The check command: `options` are the words after "check" (--timer-user NAME,
// --binkd-user NAME). Exit 0 and an "all well" line, or kLeagueFailed and the faults on
// standard output, one line each.
LeagueToolOutcome runLeagueCheck(const std::vector<std::string>& options,
                                 const std::string& dataDirectory, std::int64_t now,
                                 const AccessFacts& facts = machineAccessFacts());

}  // namespace quorvan
