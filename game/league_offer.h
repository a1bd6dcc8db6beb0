#pragma once
// The game's side of the league across boards (league/): when the data directory holds
// league.cfg, every finished game also goes into the league's spool for the next export,
// and after the local high scores the caller is offered the league's standings. Without
// league.cfg nothing here runs and the visit is as it was. A league.cfg that cannot be
// read as settings is logged (with the line and what is wrong), and the game goes on
// without the league; a game the spool cannot take is logged and the caller told.
#include <string_view>

namespace quorvan {

struct Game;

inline constexpr const char* kLeagueQuestion = "Would You Like To See The League Standings: ";
inline constexpr int kLeagueColumn = 19;
inline constexpr std::string_view kLeagueNotSpooledNotice =
    "This game could not join the league; the sysop can see why in the log.";

// Puts the finished game into the league spool when this board is in a league.
void spoolGameForLeague(Game& game);
// Asks whether the caller wants the standings, when this board is in a league and the
// standings hold an entry, and shows them on a yes.
void offerLeagueStandings(Game& game);

}  // namespace quorvan
