// import: the league's packets from the mailer's secure inbound, each checked whole before
// anything of it is applied.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <optional>

#include "league/exchange_steps.h"
#include "league/games_record.h"
#include "league/league_exchange.h"
#include "league/league_files.h"
#include "league/league_packet.h"
#include "league/league_text.h"
#include "league/season_change.h"
#include "platform/durable_files.h"
#include "platform/files.h"

namespace quorvan {

namespace {

// What import makes of one packet from its form and sender (whether it was seen before is
// told when it is applied).
struct Verdict {
  enum class Kind { kApply, kRefuse } kind = Kind::kRefuse;
  std::string reason;
};

Verdict refuse(std::string reason) {
  return {Verdict::Kind::kRefuse, std::move(reason)};
}

// The packet's sender, addressee and records against the settings.
Verdict checkPacket(const LeagueConfig& config, const LeaguePacket& packet) {
  if (packet.league != config.league)
    return refuse("for the league \"" + packet.league + "\", not this one");
  if (!(packet.to == config.address))
    return refuse("addressed to " + packet.to.text() + ", not this board");
  if (!config.isHub()) {
    if (!(packet.from == config.hub))
      return refuse("from " + packet.from.text() + ", which is not the hub");
    if (packet.kind != PacketKind::kStandings)
      return refuse("a scores packet: only the hub takes those");
    return {Verdict::Kind::kApply, ""};
  }
  if (packet.from == config.hub)
    return refuse("claims to come from the hub itself");
  if (std::find(config.members.begin(), config.members.end(), packet.from) == config.members.end())
    return refuse("from " + packet.from.text() + ", which is not a member");
  if (packet.kind != PacketKind::kScores)
    return refuse("a standings packet from a member: only the hub sends those");
  for (const LeagueGame& game : packet.games) {
    if (!(game.address == packet.from))
      return refuse("holds a game of " + game.address.text() + ", not of its sender");
  }
  return {Verdict::Kind::kApply, ""};
}

class ImportRun {
 public:
  ImportRun(const LeagueConfig& config, const std::string& dataDirectory, std::int64_t now,
            FileSystem& files)
      : config_(config), data_(dataDirectory), now_(now), files_(files) {}

  ExchangeResult run() {
    Loaded<StandingsState> standings = loadStandings(data_, files_);
    if (!standings.ok())
      return failedWith(result_,
                        loadProblem(data_, kStandingsFileName, standings.error, standings.damaged));
    if (std::string problem = missingStandingsProblem(config_, data_, standings, files_);
        !problem.empty())
      return failedWith(result_, problem);
    state_ = std::move(standings.state);
    Loaded<StandingsState> ended = loadEndedSeason(data_, files_);
    if (!ended.ok())
      return failedWith(result_,
                        loadProblem(data_, kEndedSeasonFileName, ended.error, ended.damaged));
    if (!ended.absent)
      ended_ = std::move(ended.state);
    std::vector<std::string> names;
    if (fileKind(config_.inbound) != FileKind::kDirectory)
      return failedWith(result_, "the inbound " + config_.inbound + " is not a directory");
    for (std::string& name : namesStartingWith(config_.inbound, kPacketPrefix, files_)) {
      if (isPacketFileName(name))
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      if (!take(name)) {
        recordPassedGames(data_, GamesRecordKind::kMerged, merged_, files_);
        return result_;
      }
    }
    if (result_.notes.empty())
      result_.notes.push_back("no packets in " + config_.inbound);
    removeOldSetAside();
    const std::string unrecorded =
        recordPassedGames(data_, GamesRecordKind::kMerged, merged_, files_);
    if (std::string problem = writeBulletins(config_, data_, files_); !problem.empty())
      return failedWith(result_, problem);
    if (!unrecorded.empty())
      return failedWith(result_, unrecorded);
    return result_;
  }

 private:
  // One packet checked and applied, refused or found seen; false when the run must stop
  // (the standings could not be written, and the packet stays for the next run).
  bool take(const std::string& name) {
    const std::string path = config_.inbound + "/" + name;
    PathPlace place = resolvePath(path);
    if (!place.ok() || !place.exists)
      return true;  // gone meanwhile, or behind a link: not ours to touch
    // A link is not followed, wherever it leads; nor is anything but a plain file read.
    if (!S_ISREG(place.info.st_mode) || !isPlainFileOrMissing(path)) {
      log(name, "refused: not a regular file");
      return true;  // nothing that can be moved aside safely
    }
    if (static_cast<std::uint64_t>(place.info.st_size) > kMaxPacketSize) {
      moveAside(name, "refused unread: " + std::to_string(place.info.st_size) +
                          " bytes, more than " + std::to_string(kMaxPacketSize));
      return true;
    }
    FileRead read = readFile(path, kMaxPacketSize, {}, LinkRule::kTrustedOwners, files_);
    if (!read.ok()) {
      if (read.status == ReadStatus::kTooLarge)
        moveAside(name, "refused: grew past " + std::to_string(kMaxPacketSize) + " bytes");
      else
        log(name, "not read: " + errnoText(read.error != 0 ? read.error : EIO));
      return true;
    }
    PacketParse parse = parsePacket(read.contents);
    if (!parse.ok) {
      moveAside(name, "refused: " + parse.problem);
      return true;
    }
    Verdict verdict = checkPacket(config_, parse.packet);
    if (verdict.kind == Verdict::Kind::kRefuse) {
      moveAside(name, "refused: " + verdict.reason);
      return true;
    }
    return apply(name, parse.packet);
  }

  bool apply(const std::string& name, const LeaguePacket& packet) {
    StandingsState next = state_;
    std::string done;
    std::vector<LeagueGame> freshGames;
    if (config_.isHub()) {
      // Every game is shown under the name the roster gives its board.
      std::vector<LeagueGame> games = packet.games;
      for (LeagueGame& game : games)
        game.board = config_.boardName(game.address);
      std::optional<StandingsState> ended = ended_;
      const SeasonMerge merge = mergeBySeason(next, ended, games, &freshGames);
      const std::vector<std::string> notes = seasonMergeNotes(merge, ended);
      if (merge.current + merge.ended == 0 && notes.empty()) {
        seen(name, "seen before: all " + std::to_string(packet.games.size()) +
                       " games are merged already");
        return true;
      }
      // A game of the ended season changes its final standings, kept before the season's.
      if (merge.endedChanged && !keepEnded(name, *ended))
        return false;
      ended_ = std::move(ended);
      done = "merged " + std::to_string(merge.current + merge.ended) + " new games of " +
             std::to_string(packet.games.size()) + " from " + packet.from.text();
      for (const std::string& note : notes)
        done += "; " + note;
    } else if (SeasonStep step = takeSeason(name, packet, next);
               step.kind != SeasonStep::Kind::kSameSeason) {
      if (step.kind != SeasonStep::Kind::kTaken)
        return step.kind == SeasonStep::Kind::kDone;
      done = std::move(step.done);
    } else {
      if (std::string old = outOfDate(next, packet); !old.empty()) {
        seen(name, old);
        return true;
      }
      takeStandings(next, packet);
      if (packet.season)
        next.season = *packet.season;
      done = "took the standings " + std::to_string(packet.serial) + " (" +
             std::to_string(packet.games.size()) + " entries)";
    }
    if (int error = storeStandings(data_, next, files_); error != 0) {
      log(name, "left in the inbound: cannot write the standings: " + errnoText(error));
      result_ = failedWith(std::move(result_),
                           leaguePath(data_, kStandingsFileName) + ": " + errnoText(error));
      return false;
    }
    state_ = std::move(next);
    for (const LeagueGame& game : freshGames)
      merged_.push_back(recordedGame(game, now_, name));
    removeFile(config_.inbound + "/" + name, files_);
    log(name, done);
    return true;
  }

  // The ended season's final standings stored and their bulletins written; false when the
  // run must stop (the packet stays for the next run).
  bool keepEnded(const std::string& name, const StandingsState& ended) {
    std::string problem;
    if (int error = storeEndedSeason(data_, ended, files_); error != 0)
      problem = leaguePath(data_, kEndedSeasonFileName) + ": " + errnoText(error);
    std::vector<std::string> written;
    if (problem.empty())
      problem = archiveSeason(config_, data_, ended, written, files_);
    if (problem.empty())
      return true;
    log(name, "left in the inbound: " + problem);
    result_ = failedWith(std::move(result_), problem);
    return false;
  }

  // What a member made of standings of another season than the one held.
  struct SeasonStep {
    enum class Kind {
      kSameSeason,  // of the season held: taken as ever
      kTaken,       // a newer season's, now in `next`, to be stored; `done` says so
      kDone,        // the ended season's, or of no use: logged and removed
      kStop,        // a file could not be written: the run stops, the packet stays
    } kind;
    std::string done;
  };

  // A member: standings of another season than the one held. A newer season's replace the
  // standings, the season held ending (kept in LEAGUE.END and its bulletin pair); the
  // ended season's final standings replace those kept of it.
  SeasonStep takeSeason(const std::string& name, const LeaguePacket& packet, StandingsState& next) {
    // Standings of a hub whose quorvan predates seasons are of the season held.
    if (!packet.season || packet.season->start == next.season.start)
      return {SeasonStep::Kind::kSameSeason, ""};
    const Season& season = *packet.season;
    if (season.start > next.season.start) {
      std::string done;
      // Standings never taken (a new member) end no season.
      if (next.version != 0 || !next.entries.empty()) {
        if (!keepEnded(name, next))
          return {SeasonStep::Kind::kStop, ""};
        ended_ = next;
        done = "; " + seasonTitle(next.season) + " ended";
      }
      StandingsState fresh;
      fresh.season = season;
      fresh.pastHubGenerations = next.pastHubGenerations;
      fresh.hubGeneration = next.hubGeneration;
      next = std::move(fresh);
      takeStandings(next, packet);
      return {SeasonStep::Kind::kTaken,
              "took the standings " + std::to_string(packet.serial) + " of " + seasonTitle(season) +
                  " (" + std::to_string(packet.games.size()) + " entries)" + done};
    }
    if (!ended_ || season.start != ended_->season.start) {
      seen(name, "not taken: standings of " + seasonTitle(season) +
                     ", which ended before the season held, " + seasonTitle(next.season));
      return {SeasonStep::Kind::kDone, ""};
    }
    if (std::string old = outOfDate(*ended_, packet); !old.empty()) {
      seen(name, old);
      return {SeasonStep::Kind::kDone, ""};
    }
    StandingsState ended = *ended_;
    ended.season = season;
    takeStandings(ended, packet);
    if (!keepEnded(name, ended))
      return {SeasonStep::Kind::kStop, ""};
    ended_ = std::move(ended);
    // The standings held are not changed: nothing more to store.
    removeFile(config_.inbound + "/" + name, files_);
    log(name, "took the final standings " + std::to_string(packet.serial) + " of the ended " +
                  seasonTitle(season) + " (" + std::to_string(packet.games.size()) + " entries)");
    return {SeasonStep::Kind::kDone, ""};
  }

  // The hub's standings packet taken into `state`, its generation remembered.
  static void takeStandings(StandingsState& state, const LeaguePacket& packet) {
    if (state.hubGeneration && *state.hubGeneration != packet.generation) {
      state.pastHubGenerations.push_back(*state.hubGeneration);
      if (state.pastHubGenerations.size() > kMaxPastHubGenerations)
        state.pastHubGenerations.erase(state.pastHubGenerations.begin());
    }
    state.hubGeneration = packet.generation;
    state.entries = packet.games;
    state.version = packet.serial;
  }

  // A member: why the hub's standings packet is older than the standings held, "" when it
  // is not. The hub's packets count up within one generation of its spool; a packet of a
  // new generation (the hub's spool was made again) is newer than any before it.
  static std::string outOfDate(const StandingsState& held, const LeaguePacket& packet) {
    const auto& past = held.pastHubGenerations;
    if (std::find(past.begin(), past.end(), packet.generation) != past.end())
      return "seen before: standings of the hub's generation " + packet.generation.text() +
             ", which a newer one followed";
    if (held.hubGeneration == packet.generation && packet.serial <= held.version)
      return "seen before: standings " + std::to_string(packet.serial) + ", these are " +
             std::to_string(held.version);
    return "";
  }

  void seen(const std::string& name, const std::string& what) {
    removeFile(config_.inbound + "/" + name, files_);
    log(name, what);
  }

  // Into LEAGUE.BAD, under a name that starts with the time, so nothing there is
  // overwritten. Where the inbound is on another file system, the file is renamed in the
  // inbound instead, out of the league's names.
  void moveAside(const std::string& name, const std::string& why) {
    const std::string from = config_.inbound + "/" + name;
    const std::string bad = leaguePath(data_, kBadPacketsName);
    int error = makeDirectory(bad, NewFile::kGroupShared, files_);
    const std::string aside = std::to_string(now_) + "-" + name;
    if (error == 0)
      error = renameFile(from, bad + "/" + aside, files_);
    if (error == 0) {
      log(name, why + "; moved to " + std::string(kBadPacketsName) + "/" + shownName(aside));
      return;
    }
    if (renameFile(from, from + ".bad", files_) == 0) {
      log(name, why + "; renamed to " + shownName(name) + ".bad in the inbound");
      return;
    }
    log(name, why + "; could not be moved aside: " + errnoText(error));
  }

  // Packets set aside more than the settings' days ago leave LEAGUE.BAD. Only names this
  // import gives (the time it set the packet aside, "-", a packet's name) are taken; the
  // time is the name's, as the sysop sees it, and a name of the future is left alone.
  void removeOldSetAside() {
    const std::string bad = leaguePath(data_, kBadPacketsName);
    if (fileKind(bad) != FileKind::kDirectory)
      return;
    const std::int64_t kept = static_cast<std::int64_t>(config_.badDays) * 24 * 60 * 60;
    for (const std::string& aside : namesStartingWith(bad, "", files_)) {
      const std::size_t dash = aside.find('-');
      if (dash == std::string::npos || !isPacketFileName(aside.substr(dash + 1)))
        continue;
      const std::optional<std::uint64_t> at = parseDigits(aside.substr(0, dash), 19);
      if (!at || *at > static_cast<std::uint64_t>(now_) ||
          now_ - static_cast<std::int64_t>(*at) <= kept)
        continue;
      const std::string path = bad + "/" + aside;
      // A directory or a device stays; a link goes itself, never what it names.
      if (fileKind(path) != FileKind::kRegular)
        continue;
      if (int error = removeFile(path, files_); error != 0) {
        log(std::string(kBadPacketsName) + "/" + aside, "not removed: " + errnoText(error));
        continue;
      }
      log(std::string(kBadPacketsName) + "/" + aside,
          "removed: set aside more than " + std::to_string(config_.badDays) + " days ago");
    }
  }

  // `name` is the file's in the inbound, whoever chose it: shown escaped.
  void log(const std::string& name, const std::string& what) {
    const std::string shown = shownName(name);
    const std::string line = isoUtcText(now_) + " " + shown + " " + what;
    result_.notes.push_back(shown + ": " + what);
    appendToFile(leaguePath(data_, kLeagueLogName), line + "\n", NewFile::kGroupShared, files_);
  }

  const LeagueConfig& config_;
  const std::string& data_;
  std::int64_t now_;
  FileSystem& files_;
  StandingsState state_;
  // The season that ended last, when kept.
  std::optional<StandingsState> ended_;
  ExchangeResult result_;
  // The games merged in this run, for the games record.
  std::vector<RecordedGame> merged_;
};
}  // namespace

ExchangeResult importLeague(const LeagueConfig& config, const std::string& dataDirectory,
                            std::int64_t now, FileSystem& files) {
  std::string problem;
  Descriptor lock = lockForRun(dataDirectory, problem, files);
  if (lock.get() < 0)
    return failedWith({}, problem);
  return ImportRun(config, dataDirectory, now, files).run();
}

}  // namespace quorvan
