/*
 * Runs the league's export and import, each under the league's lock. On export, a member packs its
 * spooled games into scores packets for the hub, and the hub merges its own spooled games into the
 * standings and sends the standings to each member whose recorded version differs. On import,
 * ImportRun takes the packet files in the inbound in sorted name order. It checks each one whole
 * with checkPacket, then applies it, removes it as seen, or moves it aside, and logs each outcome.
 * The spool and standings are stored before and after each step, so that a packet serial is never
 * reused and a game is never merged twice.
 */
#include "league/league_exchange.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>

#include "league/bso_flow.h"
#include "league/league_files.h"
#include "league/league_packet.h"
#include "league/league_standings.h"
#include "platform/durable_files.h"
#include "platform/files.h"

namespace quorvan {

namespace {

// An export or import waits this long at most for the door's record of a game.
constexpr std::chrono::milliseconds kLockLimit{10000};

// Keeps the notes gathered so far, so the caller sees what was done before the failure.
ExchangeResult failed(ExchangeResult result, std::string problem) {
  result.ok = false;
  result.problem = std::move(problem);
  return result;
}

std::string errorText(int error) {
  return std::strerror(error);
}

// A damaged file gets a fix-or-remove message; otherwise the message carries the system error text
// for error.
std::string loadProblem(const std::string& dataDirectory, const char* name, int error,
                        bool damaged) {
  const std::string path = leaguePath(dataDirectory, name);
  return damaged ? path + " is damaged: fix or remove it" : path + ": " + errorText(error);
}

// A busy flow lock is worth retrying and names its .bsy file; any other failure reports the errno.
std::string attachProblem(const FlowAttach& attach, const LeagueConfig& config,
                          const FtnAddress& to) {
  if (attach.busy)
    return "the outbound " + config.outbound + " is busy for " + to.text() + " (" +
           bsoBaseName(to) + ".bsy): try again later";
  return "cannot write into the outbound " + config.outbound + ": " + errorText(attach.error);
}

// Reads the standings fresh from disk, so they include whatever the run has just stored. Each
// bulletin with an empty path is skipped. The ANSI one is written first, and a failure there stops
// the plain one.
std::string writeBulletins(const LeagueConfig& config, const std::string& dataDirectory) {
  const std::vector<StandingsEntry> standings = readLeagueStandings(dataDirectory);
  if (!config.bulletinAnsi.empty()) {
    if (WriteResult written = writeWholeFile(config.bulletinAnsi, leagueAnsiBulletin(standings));
        !written.ok())
      return "cannot write the bulletin " + config.bulletinAnsi + ": " + errorText(written.error);
  }
  if (!config.bulletinPlain.empty()) {
    if (WriteResult written = writeWholeFile(config.bulletinPlain, leaguePlainBulletin(standings));
        !written.ok())
      return "cannot write the bulletin " + config.bulletinPlain + ": " + errorText(written.error);
  }
  return "";
}

// Stamps the game with this board's address and name, which is what checkPacket at the hub demands
// of every record in a member's packet.
LeagueGame ownGame(const LeagueConfig& config, const SpooledGame& game) {
  return LeagueGame{.score = game.score,
                    .time = game.time,
                    .address = config.address,
                    .serial = game.serial,
                    .board = config.bbs,
                    .name = game.name};
}

// A member: the spool's games to the hub, in packets of at most kMaxPacketRecords.
ExchangeResult exportMember(const LeagueConfig& config, const std::string& dataDirectory) {
  // The spool is reloaded from disk on each pass and each pass sends at most kMaxPacketRecords
  // games, so with N as that limit, 2N+1 spooled games go out in three packets.
  ExchangeResult result;
  for (;;) {
    Loaded<Spool> spool = loadSpool(dataDirectory);
    if (!spool.ok())
      return failed(result, loadProblem(dataDirectory, kSpoolFileName, spool.error, spool.damaged));
    Spool& kept = spool.state;
    if (kept.games.empty())
      break;
    // The packet's serial is taken before the packet is written, so no two packets ever
    // share one, whatever happens after.
    const std::uint64_t serial = kept.nextPacket++;
    // Once this is stored, a failure after it leaves a gap in the serials rather than reusing one.
    if (int error = storeSpool(dataDirectory, kept); error != 0)
      return failed(result, leaguePath(dataDirectory, kSpoolFileName) + ": " + errorText(error));
    const std::size_t count = std::min(kept.games.size(), kMaxPacketRecords);
    LeaguePacket packet{.league = config.league,
                        .kind = PacketKind::kScores,
                        .from = config.address,
                        .to = config.hub,
                        .serial = serial,
                        .games = {}};
    for (std::size_t i = 0; i < count; ++i)
      packet.games.push_back(ownGame(config, kept.games[i]));
    const std::string fileName = packetFileName(config.address, serial);
    FlowAttach attach = attachFile(config.outbound, config.hub, fileName, formatPacket(packet));
    if (!attach.ok())
      return failed(result, attachProblem(attach, config, config.hub));
    // Games leave the spool only after their packet is attached. If storing fails now, they stay
    // spooled, and the problem names the file they were already sent in.
    kept.games.erase(kept.games.begin(), kept.games.begin() + static_cast<long>(count));
    if (int error = storeSpool(dataDirectory, kept); error != 0)
      return failed(result, "sent " + fileName + " but cannot mark its games sent in " +
                                leaguePath(dataDirectory, kSpoolFileName) + ": " +
                                errorText(error));
    result.notes.push_back("sent " + std::to_string(count) + " games to " + config.hub.text() +
                           " in " + fileName);
  }
  if (result.notes.empty())
    result.notes.push_back("no games to send");
  return result;
}

// The hub: its own games join the standings, which then go to every member that does not
// have them yet.
ExchangeResult exportHub(const LeagueConfig& config, const std::string& dataDirectory) {
  // Needs both the spool and the standings loaded before anything is merged or sent.
  ExchangeResult result;
  Loaded<Spool> spool = loadSpool(dataDirectory);
  if (!spool.ok())
    return failed(result, loadProblem(dataDirectory, kSpoolFileName, spool.error, spool.damaged));
  Loaded<StandingsState> standings = loadStandings(dataDirectory);
  if (!standings.ok())
    return failed(
        result, loadProblem(dataDirectory, kStandingsFileName, standings.error, standings.damaged));
  Spool& kept = spool.state;
  StandingsState& state = standings.state;
  if (!kept.games.empty()) {
    std::vector<LeagueGame> games;
    for (const SpooledGame& game : kept.games)
      games.push_back(ownGame(config, game));
    mergeGames(state, games);
    // The standings first: were the spool's games kept after a failure, they would be
    // seen the next time and count once.
    if (int error = storeStandings(dataDirectory, state); error != 0)
      return failed(result,
                    leaguePath(dataDirectory, kStandingsFileName) + ": " + errorText(error));
    result.notes.push_back("merged " + std::to_string(games.size()) + " games of this board");
    // Cleared only in memory here; the emptied spool reaches disk at one of the storeSpool calls
    // below.
    kept.games.clear();
  }
  // The members whose standings are older than these: after a change, all of them; after
  // a run that could not reach some, or with a member new on the roster, those.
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
  if (due.empty()) {
    if (int error = storeSpool(dataDirectory, kept); error != 0)
      return failed(result, leaguePath(dataDirectory, kSpoolFileName) + ": " + errorText(error));
    result.notes.push_back("every member has these standings already");
    return result;
  }
  // One serial is reserved for each due member, and stored before any packet is written, so a
  // crash mid-loop cannot lead to a serial being given out twice.
  std::uint64_t serial = kept.nextPacket;
  kept.nextPacket += due.size();
  if (int error = storeSpool(dataDirectory, kept); error != 0)
    return failed(result, leaguePath(dataDirectory, kSpoolFileName) + ": " + errorText(error));
  std::string problem;
  // Each due member gets the whole entries list under its own serial.
  for (const FtnAddress& member : due) {
    LeaguePacket packet{.league = config.league,
                        .kind = PacketKind::kStandings,
                        .from = config.address,
                        .to = member,
                        .serial = serial++,
                        .games = state.entries};
    const std::string fileName = packetFileName(config.address, packet.serial);
    FlowAttach attach = attachFile(config.outbound, member, fileName, formatPacket(packet));
    if (!attach.ok()) {
      // The others still get theirs; this one gets them at the next export.
      if (problem.empty())
        problem = attachProblem(attach, config, member);
      continue;
    }
    // Only an attached packet marks the member as up to date; the rest stay due for the next
    // export.
    state.sent[member.text()] = state.version;
    result.notes.push_back("sent the standings to " + member.text() + " in " + fileName);
  }
  // Stored even after an attach failure, so the members already reached are not sent the same
  // standings again.
  if (int error = storeStandings(dataDirectory, state); error != 0)
    return failed(result, leaguePath(dataDirectory, kStandingsFileName) + ": " + errorText(error));
  if (!problem.empty())
    return failed(result, problem);
  return result;
}

// What import makes of one packet.
struct Verdict {
  // A default-built verdict refuses, so only an explicit kApply lets a packet through.
  enum class Kind { kApply, kSeen, kRefuse } kind = Kind::kRefuse;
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

// Formats as an ISO 8601 UTC time; if gmtime_r fails, the text stays empty.
std::string utcText(std::int64_t now) {
  const std::time_t time = static_cast<std::time_t>(now);
  std::tm parts{};
  char text[32] = "";
  if (::gmtime_r(&time, &parts) != nullptr)
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

// One import pass. state_ holds the standings as last stored, so each packet is judged against the
// packets applied before it in the same run.
class ImportRun {
 public:
  ImportRun(const LeagueConfig& config, const std::string& dataDirectory, std::int64_t now)
      : config_(config), data_(dataDirectory), now_(now) {}

  // Standings are loaded before the inbound is checked. Packet names are sorted, so packets are
  // applied in the lexicographic order of their names. Bulletins are written at the end even when
  // no packet was found, but not when the run stopped at a failed store.
  ExchangeResult run() {
    Loaded<StandingsState> standings = loadStandings(data_);
    if (!standings.ok())
      return failed(result_,
                    loadProblem(data_, kStandingsFileName, standings.error, standings.damaged));
    state_ = std::move(standings.state);
    std::vector<std::string> names;
    if (fileKind(config_.inbound) != FileKind::kDirectory)
      return failed(result_, "the inbound " + config_.inbound + " is not a directory");
    for (std::string& name : namesStartingWith(config_.inbound, kPacketPrefix)) {
      if (isPacketFileName(name))
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      if (!take(name))
        return result_;
    }
    if (result_.notes.empty())
      result_.notes.push_back("no packets in " + config_.inbound);
    if (std::string problem = writeBulletins(config_, data_); !problem.empty())
      return failed(result_, problem);
    return result_;
  }

 private:
  // One packet checked and applied, refused or found seen; false when the run must stop
  // (the standings could not be written, and the packet stays for the next run).
  bool take(const std::string& name) {
    const std::string path = config_.inbound + "/" + name;
    PathPlace place = resolvePath(path);
    // A path that vanished or cannot be resolved is skipped silently, with no log line.
    if (!place.ok() || !place.exists)
      return true;  // gone meanwhile, or behind a link: not ours to touch
    // A link is not followed, wherever it leads; nor is anything but a plain file read.
    if (!S_ISREG(place.info.st_mode) || !isPlainFileOrMissing(path)) {
      log(name, "refused: not a regular file");
      return true;  // nothing that can be moved aside safely
    }
    // The size from the stat is checked before reading; readFile's own limit then catches a file
    // that grew after that check.
    if (static_cast<std::uint64_t>(place.info.st_size) > kMaxPacketSize) {
      moveAside(name, "refused unread: " + std::to_string(place.info.st_size) +
                          " bytes, more than " + std::to_string(kMaxPacketSize));
      return true;
    }
    FileRead read = readFile(path, kMaxPacketSize);
    if (!read.ok()) {
      if (read.status == ReadStatus::kTooLarge)
        moveAside(name, "refused: grew past " + std::to_string(kMaxPacketSize) + " bytes");
      else
        log(name, "not read: " + errorText(read.error != 0 ? read.error : EIO));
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

  // Works on a copy, so state_ changes only once next is stored. The hub counts newly merged games
  // and treats a packet with none as seen. A member takes a standings packet only when its serial
  // is above its own version: at version 7, serial 7 is seen, and serial 9 replaces the entries
  // and sets the version to 9.
  bool apply(const std::string& name, const LeaguePacket& packet) {
    StandingsState next = state_;
    std::string done;
    if (config_.isHub()) {
      const std::size_t fresh = mergeGames(next, packet.games);
      if (fresh == 0) {
        seen(name, "seen before: all " + std::to_string(packet.games.size()) +
                       " games are merged already");
        return true;
      }
      done = "merged " + std::to_string(fresh) + " new games of " +
             std::to_string(packet.games.size()) + " from " + packet.from.text();
    } else {
      if (packet.serial <= next.version) {
        seen(name, "seen before: standings " + std::to_string(packet.serial) + ", these are " +
                       std::to_string(next.version));
        return true;
      }
      next.entries = packet.games;
      next.version = packet.serial;
      done = "took the standings " + std::to_string(packet.serial) + " (" +
             std::to_string(packet.games.size()) + " entries)";
    }
    // The packet stays in the inbound and false stops the run, so no later packet is applied on
    // top of standings that failed to store.
    if (int error = storeStandings(data_, next); error != 0) {
      log(name, "left in the inbound: cannot write the standings: " + errorText(error));
      result_ = failed(std::move(result_),
                       leaguePath(data_, kStandingsFileName) + ": " + errorText(error));
      return false;
    }
    state_ = std::move(next);
    // Removed only after the standings holding its effect are stored.
    removeFile(config_.inbound + "/" + name);
    log(name, done);
    return true;
  }

  // A packet seen before changes nothing, so it is removed and logged.
  void seen(const std::string& name, const std::string& what) {
    removeFile(config_.inbound + "/" + name);
    log(name, what);
  }

  // Into LEAGUE.BAD, under a name that starts with the time, so nothing there is
  // overwritten. Where the inbound is on another file system, the file is renamed in the
  // inbound instead, out of the league's names.
  void moveAside(const std::string& name, const std::string& why) {
    // The time prefix keeps names distinct: with now_ at 5000, the packet name becomes "5000-"
    // followed by that name. If both renames fail, the logged error is the one from the LEAGUE.BAD
    // attempt, and the file stays where it is.
    const std::string from = config_.inbound + "/" + name;
    const std::string bad = leaguePath(data_, kBadPacketsName);
    int error = makeDirectory(bad);
    const std::string aside = std::to_string(now_) + "-" + name;
    if (error == 0)
      error = renameFile(from, bad + "/" + aside);
    if (error == 0) {
      log(name, why + "; moved to " + std::string(kBadPacketsName) + "/" + aside);
      return;
    }
    if (renameFile(from, from + ".bad") == 0) {
      log(name, why + "; renamed to " + name + ".bad in the inbound");
      return;
    }
    log(name, why + "; could not be moved aside: " + errorText(error));
  }

  // Each event becomes both a note in the result and a timestamped line appended to the league
  // log.
  void log(const std::string& name, const std::string& what) {
    const std::string line = utcText(now_) + " " + name + " " + what;
    result_.notes.push_back(name + ": " + what);
    appendToFile(leaguePath(data_, kLeagueLogName), line + "\n");
  }

  // config_ and data_ are references and must outlive the run, which importLeague satisfies by
  // running a temporary object at once.
  const LeagueConfig& config_;
  const std::string& data_;
  std::int64_t now_;
  StandingsState state_;
  ExchangeResult result_;
};

}  // namespace

// Waits up to kLockLimit for the lock; without it, nothing is read or sent. Bulletins are written
// only by the hub, and only after a successful export.
ExchangeResult exportLeague(const LeagueConfig& config, const std::string& dataDirectory) {
  int error = 0;
  Descriptor lock = lockLeague(dataDirectory, kLockLimit, error);
  if (lock.get() < 0)
    return failed({}, "cannot take the lock " + leaguePath(dataDirectory, kLeagueLockName) + ": " +
                          errorText(error));
  ExchangeResult result =
      config.isHub() ? exportHub(config, dataDirectory) : exportMember(config, dataDirectory);
  if (result.ok && config.isHub()) {
    if (std::string problem = writeBulletins(config, dataDirectory); !problem.empty())
      return failed(std::move(result), problem);
  }
  return result;
}

// now is passed in rather than read here, and is used for the log lines and the names of packets
// moved aside.
ExchangeResult importLeague(const LeagueConfig& config, const std::string& dataDirectory,
                            std::int64_t now) {
  int error = 0;
  Descriptor lock = lockLeague(dataDirectory, kLockLimit, error);
  if (lock.get() < 0)
    return failed({}, "cannot take the lock " + leaguePath(dataDirectory, kLeagueLockName) + ": " +
                          errorText(error));
  return ImportRun(config, dataDirectory, now).run();
}

}  // namespace quorvan
