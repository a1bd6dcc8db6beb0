#pragma once
// The league's two runs, each under the league's lock:
// - export: a member packs its spooled games into packets for the hub; the hub merges its
//   own spooled games and, when its standings changed since it last sent them, sends
//   them to every member. Each packet goes into the mailer's outbound, attached in the
//   addressee's flow file (league/bso_flow.h); the spool lets go of games only once
//   their packet and flow line are written.
// - import: the packets in the mailer's secure inbound are checked whole (form, league,
//   sender, addressee, kind, records) before anything is applied; a refused packet is
//   moved aside into LEAGUE.BAD and logged, a packet seen before is logged and removed,
//   a good one is applied (the standings replaced whole) and removed. Other files in the
//   inbound are left alone.
#include <cstdint>
#include <string>
#include <vector>

#include "league/league_config.h"
#include "platform/file_system.h"

namespace quorvan {

struct ExchangeResult {
  bool ok = true;
  std::vector<std::string> notes;  // what was done, one line each
  std::string problem;             // when not ok: what failed, one line
};

// `now`: seconds since 1970 UTC, for the log, the names of packets moved aside and the
// games record (league/games_record.h). Every file is changed and read through `files`.
ExchangeResult exportLeague(const LeagueConfig& config, const std::string& dataDirectory,
                            std::int64_t now, FileSystem& files);
// The same, now the system clock's.
ExchangeResult exportLeague(const LeagueConfig& config, const std::string& dataDirectory,
                            FileSystem& files = machineFiles());
ExchangeResult importLeague(const LeagueConfig& config, const std::string& dataDirectory,
                            std::int64_t now, FileSystem& files = machineFiles());

}  // namespace quorvan
