/*
 * Ends a league season at the hub and sorts incoming games between seasons. startNewSeason takes
 * the run lock and loads the current and ended standings. It stores the current standings as the
 * ended season, keeps their final bulletins through archiveSeason, stores empty standings for the
 * next season, and then rewrites the bulletins. mergeBySeason splits games by their end time
 * between the current season, the ended one and neither, and seasonMergeNotes reports the result.
 * missingStandingsProblem reports a hub whose standings file is gone although it has sent packets
 * or ended a season.
 */
#include "league/season_change.h"

#include "league/exchange_steps.h"
#include "league/league_standings.h"
#include "league/league_text.h"
#include "platform/files.h"

namespace quorvan {

namespace {

// Two files are joined as "A and B"; one file stands alone.
std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts)
    text += (text.empty() ? "" : " and ") + part;
  return text;
}

}  // namespace

std::string archiveSeason(const LeagueConfig& config, const std::string& dataDirectory,
                          const StandingsState& ended, std::vector<std::string>& written,
                          FileSystem& files) {
  const std::vector<StandingsEntry> entries = standingsEntries(ended.entries);
  // Without a path in league.cfg, LEAGUE.ANS and LEAGUE.TXT in the data directory are the base
  // names.
  const std::string ansi =
      config.bulletinAnsi.empty() ? leaguePath(dataDirectory, "LEAGUE.ANS") : config.bulletinAnsi;
  const std::string plain =
      config.bulletinPlain.empty() ? leaguePath(dataDirectory, "LEAGUE.TXT") : config.bulletinPlain;
  for (const auto& [bulletin, text] : {std::pair{ansi, leagueAnsiBulletin(entries)},
                                       std::pair{plain, leaguePlainBulletin(entries)}}) {
    // The archive sits beside each bulletin: LEAGUE.ANS of season 3 becomes LEAGUE-3.ANS.
    const std::string path = seasonArchivePath(bulletin, ended.season);
    // Stops at the first write that fails, so written lists only the files already made.
    if (WriteResult result = writeGroupFile(path, text, LinkRule::kTrustedOwners, files);
        !result.ok())
      return "cannot write the final standings of " + seasonTitle(ended.season) + " to " + path +
             ": " + errnoText(result.error);
    written.push_back(path);
  }
  return "";
}

SeasonMerge mergeBySeason(StandingsState& current, std::optional<StandingsState>& ended,
                          const std::vector<LeagueGame>& games, std::vector<LeagueGame>* fresh) {
  SeasonMerge merge;
  std::vector<LeagueGame> ofCurrent, ofEnded;
  for (const LeagueGame& game : games) {
    // A game goes to the newest season it falls in. With the current season begun at 500 and the
    // ended one at 100, a game at 600 counts now, one at 300 goes to the ended season, and one at
    // 50 is too old. Without an ended season, every game before 500 is too old.
    if (game.time >= current.season.start)
      ofCurrent.push_back(game);
    else if (ended && game.time >= ended->season.start)
      ofEnded.push_back(game);
    else
      merge.tooOld.push_back(game);
  }
  merge.current = mergeGames(current, ofCurrent, fresh);
  if (ended && !ofEnded.empty()) {
    // mergeGames may add nothing new; comparing versions tells whether the ended season changed
    // and must be stored again.
    const std::uint64_t before = ended->version;
    merge.ended = mergeGames(*ended, ofEnded, fresh);
    merge.endedChanged = ended->version != before;
  }
  return merge;
}

std::vector<std::string> seasonMergeNotes(const SeasonMerge& merge,
                                          const std::optional<StandingsState>& ended) {
  std::vector<std::string> notes;
  if (merge.ended > 0 && ended)
    notes.push_back(std::to_string(merge.ended) + " new games counted in the ended " +
                    seasonTitle(ended->season) + ", in which they were played");
  for (const LeagueGame& game : merge.tooOld)
    notes.push_back("not counted: the game of " + game.name + " at " + game.address.text() +
                    " (score " + std::to_string(game.score) + ", ended " + isoUtcText(game.time) +
                    ") was played in a season before " +
                    (ended ? "the ended " + seasonTitle(ended->season) : "the one under way"));
  return notes;
}

std::string missingStandingsProblem(const LeagueConfig& config, const std::string& dataDirectory,
                                    const Loaded<StandingsState>& standings, FileSystem& files) {
  if (!config.isHub() || !standings.absent)
    return "";
  const Loaded<Spool> spool = loadSpool(dataDirectory, files);
  const Loaded<StandingsState> ended = loadEndedSeason(dataDirectory, files);
  // Only a hub whose spool is absent or whose next packet number is at most 1, and that has no
  // ended season, may start afresh without its standings.
  if ((spool.absent || spool.state.nextPacket <= 1) && ended.absent)
    return "";
  return leaguePath(dataDirectory, kStandingsFileName) +
         " is missing, but this hub has sent standings before: the members keep those, and "
         "the games in them would be lost here. Put it back, or end the season with "
         "\"quorvan-league new-season\"";
}

ExchangeResult startNewSeason(const LeagueConfig& config, const std::string& dataDirectory,
                              std::int64_t now, const std::string& name, FileSystem& files) {
  if (!config.isHub())
    return failedWith({}, "new-season is run at the hub (" + config.hub.text() +
                              "), not at a member: this board takes the new season's "
                              "standings at the import after the hub has started it");
  std::string problem;
  Descriptor lock = lockForRun(dataDirectory, problem, files);
  // A negative descriptor means the lock was not taken, and problem says why.
  if (lock.get() < 0)
    return failedWith({}, problem);
  Loaded<StandingsState> standings = loadStandings(dataDirectory, files);
  if (!standings.ok())
    return failedWith(
        {}, loadProblem(dataDirectory, kStandingsFileName, standings.error, standings.damaged));
  Loaded<StandingsState> ended = loadEndedSeason(dataDirectory, files);
  if (!ended.ok())
    return failedWith({},
                      loadProblem(dataDirectory, kEndedSeasonFileName, ended.error, ended.damaged));
  StandingsState& old = standings.state;
  // A season is known by its start, so the new start must be later than the old one; with a clock
  // set back, the new season would look older.
  if (now <= old.season.start)
    return failedWith({}, seasonTitle(old.season) + " began at " + isoUtcText(old.season.start) +
                              ", not before now: check the clock");
  ExchangeResult result;
  // Numbers go on from the highest known, also when the standings were lost.
  std::uint64_t number = old.season.number + 1;
  // The number goes one above the highest known: if the standings read back as season 2 but the
  // ended season is 4, the new one is 5.
  if (!ended.absent && ended.state.season.number >= number)
    number = ended.state.season.number + 1;
  // Without standings there is nothing to archive, and the ended-season file is left as it is.
  if (standings.absent) {
    result.notes.push_back(leaguePath(dataDirectory, kStandingsFileName) +
                           " is missing: there are no final standings to keep; the members "
                           "keep theirs");
  } else {
    // The ended season first: were the new standings not written, new-season is run again.
    if (int error = storeEndedSeason(dataDirectory, old, files); error != 0)
      return failedWith(result,
                        leaguePath(dataDirectory, kEndedSeasonFileName) + ": " + errnoText(error));
    // written collects each archive path for the note below.
    std::vector<std::string> written;
    if (problem = archiveSeason(config, dataDirectory, old, written, files); !problem.empty())
      return failedWith(result, problem);
    result.notes.push_back(seasonTitle(old.season) + " ended: its final standings are in " +
                           joined(written));
  }
  StandingsState next;
  next.season = Season{.number = number, .start = now, .name = name};
  // A version no member holds, so every member is sent the new season at the next export;
  // what was merged stays known, so no game counts twice.
  next.version = old.version + 1;
  next.sent = old.sent;
  next.seen = old.seen;
  // When this fails, the notes so far are returned with the problem.
  if (int error = storeStandings(dataDirectory, next, files); error != 0)
    return failedWith(result,
                      leaguePath(dataDirectory, kStandingsFileName) + ": " + errnoText(error));
  result.notes.push_back(seasonTitle(next.season) + " began at " + isoUtcText(now) +
                         ": the members take its standings at the next exchange");
  // The bulletins are rewritten from the new, empty standings. A failure here still leaves the new
  // season stored.
  if (problem = writeBulletins(config, dataDirectory, files); !problem.empty())
    return failedWith(result, problem);
  return result;
}

}  // namespace quorvan
