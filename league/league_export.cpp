// export: a member's games to the hub; the hub's own games into the standings, and the
// standings to the members that lack them.
#include <algorithm>
#include <map>

#include "league/bso_flow.h"
#include "league/exchange_steps.h"
#include "league/games_record.h"
#include "league/league_exchange.h"
#include "league/league_files.h"
#include "league/league_packet.h"
#include "league/season_change.h"
#include "platform/clock.h"

namespace quorvan {

namespace {

std::string attachProblem(const FlowAttach& attach, const LeagueConfig& config,
                          const FtnAddress& to, const std::string& fileName) {
  if (attach.taken)
    return "the outbound " + config.outbound + " holds " + fileName +
           " already, and the names after it: move the packets there aside";
  if (attach.busy)
    return "the outbound " + config.outbound + " is busy for " + to.text() + " (" +
           bsoBaseName(to) + ".bsy): try again later";
  return "cannot write into the outbound " + config.outbound + ": " + errnoText(attach.error);
}

// The most packet names one export passes over for files of the same names still in the
// outbound (a spool put back from a copy older than the packets it sent).
constexpr int kMaxNamesTaken = 1000;

LeagueGame ownGame(const LeagueConfig& config, Generation generation, const SpooledGame& game) {
  return LeagueGame{.score = game.score,
                    .time = game.time,
                    .address = config.address,
                    .generation = generation,
                    .serial = game.serial,
                    .board = config.bbs,
                    .name = game.name};
}

// A member: the spool's games to the hub, in packets of at most kMaxPacketRecords; those
// sent join `passed`.
ExchangeResult exportMember(const LeagueConfig& config, const std::string& dataDirectory,
                            std::int64_t now, std::vector<RecordedGame>& passed,
                            FileSystem& files) {
  ExchangeResult result;
  for (int taken = 0;;) {
    Loaded<Spool> spool = loadSpool(dataDirectory, files);
    if (!spool.ok())
      return failedWith(result,
                        loadProblem(dataDirectory, kSpoolFileName, spool.error, spool.damaged));
    Spool& kept = spool.state;
    if (kept.games.empty())
      break;
    // The packet's serial is taken before the packet is written, so no two packets ever
    // share one, whatever happens after.
    const std::uint64_t serial = kept.nextPacket++;
    if (int error = storeSpool(dataDirectory, kept, files); error != 0)
      return failedWith(result,
                        leaguePath(dataDirectory, kSpoolFileName) + ": " + errnoText(error));
    const std::size_t count = std::min(kept.games.size(), kMaxPacketRecords);
    LeaguePacket packet{.league = config.league,
                        .kind = PacketKind::kScores,
                        .from = config.address,
                        .to = config.hub,
                        .generation = kept.generation,
                        .serial = serial,
                        .games = {}};
    for (std::size_t i = 0; i < count; ++i)
      packet.games.push_back(ownGame(config, kept.generation, kept.games[i]));
    const std::string fileName = packetFileName(config.address, kept.generation, serial);
    FlowAttach attach =
        attachFile(config.outbound, config.hub, fileName, formatPacket(packet), files);
    // The name is an unsent packet's: the next serial is tried, the packet there stays.
    if (attach.taken && ++taken < kMaxNamesTaken)
      continue;
    if (!attach.ok())
      return failedWith(result, attachProblem(attach, config, config.hub, fileName));
    for (const LeagueGame& game : packet.games)
      passed.push_back(recordedGame(game, now, fileName));
    kept.games.erase(kept.games.begin(), kept.games.begin() + static_cast<long>(count));
    if (int error = storeSpool(dataDirectory, kept, files); error != 0)
      return failedWith(result, "sent " + fileName + " but cannot mark its games sent in " +
                                    leaguePath(dataDirectory, kSpoolFileName) + ": " +
                                    errnoText(error));
    result.notes.push_back("sent " + std::to_string(count) + " games to " + config.hub.text() +
                           " in " + fileName);
  }
  if (result.notes.empty())
    result.notes.push_back("no games to send");
  return result;
}

// The members on the roster whose copy of `state` is older than it: after a change, all
// of them; after a run that could not reach some, or with a member new on the roster,
// those. Members no longer on the roster are forgotten.
std::vector<FtnAddress> membersLacking(const LeagueConfig& config, StandingsState& state) {
  std::map<std::string, std::uint64_t> sent;
  std::vector<FtnAddress> due;
  for (const FtnAddress& member : config.members) {
    const auto held = state.sent.find(member.text());
    const std::uint64_t version = held == state.sent.end() ? 0 : held->second;
    sent[member.text()] = version;
    if (version != state.version)
      due.push_back(member);
  }
  state.sent = std::move(sent);
  return due;
}

// `state` to each of `due`, under serials from `serial` on; each member reached is marked
// sent. The first problem, or "".
std::string sendStandings(const LeagueConfig& config, Generation generation, std::uint64_t& serial,
                          StandingsState& state, const std::vector<FtnAddress>& due,
                          const std::string& what, ExchangeResult& result, FileSystem& files) {
  std::string problem;
  for (const FtnAddress& member : due) {
    LeaguePacket packet{.league = config.league,
                        .kind = PacketKind::kStandings,
                        .from = config.address,
                        .to = member,
                        .generation = generation,
                        .serial = serial++,
                        .games = state.entries,
                        .season = state.season};
    const std::string fileName = packetFileName(config.address, generation, packet.serial);
    FlowAttach attach = attachFile(config.outbound, member, fileName, formatPacket(packet), files);
    if (!attach.ok()) {
      // The others still get theirs; this one gets them at the next export (under a
      // serial of its own, whatever holds this one's name).
      if (problem.empty())
        problem = attachProblem(attach, config, member, fileName);
      continue;
    }
    state.sent[member.text()] = state.version;
    result.notes.push_back("sent " + what + " to " + member.text() + " in " + fileName);
  }
  return problem;
}

// The hub: its own games join the standings of the season they were played in, which then
// go to every member that does not have them yet: the final standings of the season that
// ended last first, then those of the season under way.
ExchangeResult exportHub(const LeagueConfig& config, const std::string& dataDirectory,
                         std::int64_t now, std::vector<RecordedGame>& passed, FileSystem& files) {
  ExchangeResult result;
  Loaded<Spool> spool = loadSpool(dataDirectory, files);
  if (!spool.ok())
    return failedWith(result,
                      loadProblem(dataDirectory, kSpoolFileName, spool.error, spool.damaged));
  Loaded<StandingsState> standings = loadStandings(dataDirectory, files);
  if (!standings.ok())
    return failedWith(
        result, loadProblem(dataDirectory, kStandingsFileName, standings.error, standings.damaged));
  if (std::string problem = missingStandingsProblem(config, dataDirectory, standings, files);
      !problem.empty())
    return failedWith(result, problem);
  Loaded<StandingsState> endedFile = loadEndedSeason(dataDirectory, files);
  if (!endedFile.ok())
    return failedWith(result, loadProblem(dataDirectory, kEndedSeasonFileName, endedFile.error,
                                          endedFile.damaged));
  std::optional<StandingsState> ended;
  if (!endedFile.absent)
    ended = std::move(endedFile.state);
  Spool& kept = spool.state;
  StandingsState& state = standings.state;
  if (!kept.games.empty()) {
    std::vector<LeagueGame> games;
    for (const SpooledGame& game : kept.games)
      games.push_back(ownGame(config, kept.generation, game));
    std::vector<LeagueGame> fresh;
    const SeasonMerge merge = mergeBySeason(state, ended, games, &fresh);
    // The standings first: were the spool's games kept after a failure, they would be
    // seen the next time and count once.
    if (merge.endedChanged) {
      if (int error = storeEndedSeason(dataDirectory, *ended, files); error != 0)
        return failedWith(
            result, leaguePath(dataDirectory, kEndedSeasonFileName) + ": " + errnoText(error));
      std::vector<std::string> written;
      if (std::string problem = archiveSeason(config, dataDirectory, *ended, written, files);
          !problem.empty())
        return failedWith(result, problem);
    }
    if (int error = storeStandings(dataDirectory, state, files); error != 0)
      return failedWith(result,
                        leaguePath(dataDirectory, kStandingsFileName) + ": " + errnoText(error));
    for (const LeagueGame& game : fresh)
      passed.push_back(recordedGame(game, now, ""));
    result.notes.push_back("merged " + std::to_string(games.size()) + " games of this board");
    for (std::string& note : seasonMergeNotes(merge, ended))
      result.notes.push_back(std::move(note));
    kept.games.clear();
  }
  const std::vector<FtnAddress> endedDue =
      ended ? membersLacking(config, *ended) : std::vector<FtnAddress>{};
  const std::vector<FtnAddress> due = membersLacking(config, state);
  if (due.empty() && endedDue.empty()) {
    if (int error = storeSpool(dataDirectory, kept, files); error != 0)
      return failedWith(result,
                        leaguePath(dataDirectory, kSpoolFileName) + ": " + errnoText(error));
    result.notes.push_back("every member has these standings already");
    return result;
  }
  std::uint64_t serial = kept.nextPacket;
  kept.nextPacket += due.size() + endedDue.size();
  if (int error = storeSpool(dataDirectory, kept, files); error != 0)
    return failedWith(result, leaguePath(dataDirectory, kSpoolFileName) + ": " + errnoText(error));
  std::string problem;
  if (ended) {
    problem = sendStandings(config, kept.generation, serial, *ended, endedDue,
                            "the final standings of the ended " + seasonTitle(ended->season),
                            result, files);
    if (int error = storeEndedSeason(dataDirectory, *ended, files); error != 0)
      return failedWith(result,
                        leaguePath(dataDirectory, kEndedSeasonFileName) + ": " + errnoText(error));
  }
  const std::string currentProblem =
      sendStandings(config, kept.generation, serial, state, due, "the standings", result, files);
  if (problem.empty())
    problem = currentProblem;
  if (int error = storeStandings(dataDirectory, state, files); error != 0)
    return failedWith(result,
                      leaguePath(dataDirectory, kStandingsFileName) + ": " + errnoText(error));
  if (!problem.empty())
    return failedWith(result, problem);
  return result;
}
}  // namespace

ExchangeResult exportLeague(const LeagueConfig& config, const std::string& dataDirectory,
                            std::int64_t now, FileSystem& files) {
  std::string problem;
  Descriptor lock = lockForRun(dataDirectory, problem, files);
  if (lock.get() < 0)
    return failedWith({}, problem);
  std::vector<RecordedGame> passed;
  ExchangeResult result = config.isHub() ? exportHub(config, dataDirectory, now, passed, files)
                                         : exportMember(config, dataDirectory, now, passed, files);
  // What was sent or merged is recorded even when a later step failed.
  const std::string unrecorded = recordPassedGames(
      dataDirectory, config.isHub() ? GamesRecordKind::kMerged : GamesRecordKind::kSent, passed,
      files);
  if (result.ok && config.isHub()) {
    if (problem = writeBulletins(config, dataDirectory, files); !problem.empty())
      return failedWith(std::move(result), problem);
  }
  if (result.ok && !unrecorded.empty())
    return failedWith(std::move(result), unrecorded);
  return result;
}

ExchangeResult exportLeague(const LeagueConfig& config, const std::string& dataDirectory,
                            FileSystem& files) {
  return exportLeague(config, dataDirectory, SystemClock().unixNow(), files);
}

}  // namespace quorvan
