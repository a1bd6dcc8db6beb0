/*
 * Reads and writes the league's spool and standings files as CR LF text, merges incoming games
 * into the standings, and takes the league's lock. Each file kind has a format and parse pair: the
 * store functions write the formatted text through writeGroupFile, and the load functions go
 * through the shared load template with a fresh state and a size bound. The parsers also accept
 * the first format, the one without generations, and bring it forward to the current one.
 * mergeGames keeps each board's seen serials and the bounded, sorted entries in step, and
 * lockLeague retries a non-blocking lock until a deadline.
 */
#include "league/league_files.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <tuple>
#include <unordered_map>

#include "league/group_files.h"
#include "league/league_text.h"
#include "platform/clock.h"
#include "platform/file_lock.h"
#include "platform/files.h"

namespace quorvan {

namespace {

// Each magic text is the whole first line of its file; only the "2" formats carry generations.
constexpr std::string_view kSpoolMagic = "QUORVAN-LEAGUE-SPOOL 2";
constexpr std::string_view kStandingsMagic = "QUORVAN-LEAGUE-STANDINGS 2";
// The formats before generations, read and brought forward.
constexpr std::string_view kFirstSpoolMagic = "QUORVAN-LEAGUE-SPOOL 1";
constexpr std::string_view kFirstStandingsMagic = "QUORVAN-LEAGUE-STANDINGS 1";
constexpr const char* kLineEnd = "\r\n";
// Far more than the bounded contents fill.
constexpr std::size_t kMaxSpoolSize = 4 * 1024 * 1024;
constexpr std::size_t kMaxStandingsSize = 4 * 1024 * 1024;

// A file counts as absent only when opening it fails with ENOENT. Other read failures set error,
// using EIO when the read gives no errno, and an oversized file counts as damaged rather than as
// an error. When parsing fails, state may hold a partly parsed value instead of `fresh`, so
// callers should check ok() before using it.
template <typename State>
Loaded<State> load(const std::string& path, std::size_t limit,
                   bool (*parse)(std::string_view, State&), State fresh, FileSystem& files) {
  Loaded<State> loaded{std::move(fresh)};
  FileRead read = readFile(path, limit, {}, LinkRule::kTrustedOwners, files);
  if (read.status == ReadStatus::kNotOpened && read.error == ENOENT) {
    loaded.absent = true;
    return loaded;
  }
  if (read.status == ReadStatus::kTooLarge)
    loaded.damaged = true;
  else if (!read.ok())
    loaded.error = read.error != 0 ? read.error : EIO;
  else
    loaded.damaged = !parse(read.contents, loaded.state);
  return loaded;
}

// The order of the standings: the higher score first; of equal scores the earlier game.
bool better(const LeagueGame& a, const LeagueGame& b) {
  // The tuples compare score with its sides swapped, so the higher score wins: for scores 500 and
  // 300, tie(300, …) < tie(500, …) holds and the 500 game is better. Time then favours the earlier
  // game, and address, generation and serial break any remaining tie, so two games rank equal only
  // when all of these fields match.
  return std::tie(b.score, a.time, a.address.zone, a.address.net, a.address.node, a.generation,
                  a.serial) < std::tie(a.score, b.time, b.address.zone, b.address.net,
                                       b.address.node, b.generation, b.serial);
}

std::string entryKey(const LeagueGame& game) {
  // There is one entry per player name per board: the key is the address text and the name, joined
  // by a tab.
  return game.address.text() + "\t" + game.name;
}

// The line must be exactly `word` followed by `count` space-separated digit fields. For example,
// "next 5 3" with a count of 2 yields {5, 3}, while "next 5" fails. `numbers` is cleared only once
// the word and the count match.
bool headerNumbers(std::string_view line, std::string_view word,
                   std::vector<std::uint64_t>& numbers, std::size_t count) {
  std::vector<std::string_view> parts = splitAt(line, ' ');
  if (parts.size() != count + 1 || parts[0] != word)
    return false;
  numbers.clear();
  for (std::size_t i = 1; i < parts.size(); ++i) {
    auto value = parseDigits(parts[i]);
    if (!value)
      return false;
    numbers.push_back(*value);
  }
  return true;
}

// A game line of the standings before generations (no generation field): a game of
// generation 0.
bool parseFirstVersionGameLine(std::string_view line, LeagueGame& game) {
  const std::vector<std::string_view> fields = splitAt(line, '\t');
  if (fields.size() != 7)
    return false;
  // The default Generation's text is inserted before field 4, which turns the 7 old fields into
  // the current layout for parseGameLine.
  std::string withGeneration;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i == 4)
      withGeneration += Generation{}.text() + "\t";
    withGeneration += std::string(fields[i]) + (i + 1 < fields.size() ? "\t" : "");
  }
  return parseGameLine(withGeneration, game);
}

}  // namespace

std::string leaguePath(const std::string& dataDirectory, const std::string& name) {
  return (dataDirectory.empty() ? std::string(".") : dataDirectory) + "/" + name;
}

Spool newSpool() {
  // Serials start at 1, and the fresh generation sets this spool apart from any spool made before
  // it.
  return Spool{.generation = drawGeneration(), .nextGame = 1, .nextPacket = 1, .games = {}};
}

// The layout is the magic line, the generation line, "next <game> <packet>", and then one
// tab-separated game line per spooled game, oldest first.
std::string formatSpool(const Spool& spool) {
  std::string out = std::string(kSpoolMagic) + kLineEnd;
  out += "generation " + spool.generation.text() + kLineEnd;
  out +=
      "next " + std::to_string(spool.nextGame) + " " + std::to_string(spool.nextPacket) + kLineEnd;
  for (const SpooledGame& game : spool.games) {
    out += "game\t" + std::to_string(game.serial) + "\t" + std::to_string(game.time) + "\t" +
           std::to_string(game.score) + "\t" + game.name + kLineEnd;
  }
  return out;
}

bool parseSpool(std::string_view text, Spool& spool) {
  const std::vector<std::string> lines = splitLines(text);
  std::vector<std::uint64_t> next;
  std::optional<Generation> generation;
  std::size_t first = 0;
  if (!lines.empty() && lines[0] == kFirstSpoolMagic) {
    generation = drawGeneration();
    first = 1;
  } else if (lines.size() >= 2 && lines[0] == kSpoolMagic && lines[1].starts_with("generation ")) {
    generation = parseGeneration(std::string_view(lines[1]).substr(11));
    first = 2;
  }
  // This fails when neither magic matched, when the generation text is invalid, or when the "next"
  // line is missing or malformed.
  if (!generation || lines.size() <= first || !headerNumbers(lines[first], "next", next, 2))
    return false;
  spool = Spool{.generation = *generation, .nextGame = next[0], .nextPacket = next[1], .games = {}};
  for (std::size_t i = first + 1; i < lines.size(); ++i) {
    const std::vector<std::string_view> fields = splitAt(lines[i], '\t');
    if (fields.size() != 5 || fields[0] != "game")
      return false;
    auto serial = parseDigits(fields[1]);
    auto time = parseDigits(fields[2]);
    auto score = parseDigits(fields[3]);
    const std::string name = leagueName(fields[4]);
    // A serial must be below nextGame, because nextGame is the serial the next game will get. The
    // name must also survive leagueName without becoming empty.
    if (!serial || !time || !score || name.empty() || *serial >= spool.nextGame)
      return false;
    // parseDigits accepts only digits, so no negative time or score is read here.
    spool.games.push_back(
        {*serial, static_cast<std::int64_t>(*time), static_cast<long long>(*score), name});
  }
  // A spool holding more than kMaxSpooled games counts as damaged.
  return spool.games.size() <= kMaxSpooled;
}

Loaded<Spool> loadSpool(const std::string& dataDirectory, FileSystem& files) {
  return load<Spool>(leaguePath(dataDirectory, kSpoolFileName), kMaxSpoolSize, parseSpool,
                     newSpool(), files);
}

int storeSpool(const std::string& dataDirectory, const Spool& spool, FileSystem& files) {
  return writeGroupFile(leaguePath(dataDirectory, kSpoolFileName), formatSpool(spool),
                        LinkRule::kTrustedOwners, files)
      .error;
}

// The order matters to parseStandings: season must be the third line, and every past line must
// come before the hub line, because a past or hub line after a hub line is rejected. Seen lines
// with no ranges are left out.
std::string formatStandings(const StandingsState& state) {
  std::string out = std::string(kStandingsMagic) + kLineEnd;
  out += "version " + std::to_string(state.version) + kLineEnd;
  out += "season " + seasonFields(state.season) + kLineEnd;
  for (Generation past : state.pastHubGenerations)
    out += "past " + past.text() + kLineEnd;
  if (state.hubGeneration)
    out += "hub " + state.hubGeneration->text() + kLineEnd;
  for (const auto& [address, version] : state.sent)
    out += "sent " + address + " " + std::to_string(version) + kLineEnd;
  for (const auto& [address, seen] : state.seen) {
    for (const auto& [generation, ranges] : seen.generations()) {
      if (!ranges.ranges().empty())
        out += "seen " + address + " " + generation.text() + " " + ranges.text() + kLineEnd;
    }
  }
  for (const LeagueGame& entry : state.entries)
    out += gameLine(entry) + kLineEnd;
  return out;
}

bool parseStandings(std::string_view text, StandingsState& state) {
  const std::vector<std::string> lines = splitLines(text);
  std::vector<std::uint64_t> version;
  const bool firstVersion = !lines.empty() && lines[0] == kFirstStandingsMagic;
  if (lines.size() < 2 || (lines[0] != kStandingsMagic && !firstVersion) ||
      !headerNumbers(lines[1], "version", version, 1))
    return false;
  // The state is reset only after both header lines check out.
  state = StandingsState{};
  state.version = version[0];
  for (std::size_t i = 2; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // Standings written before seasons have none: they are of season 1.
    if (!firstVersion && i == 2 && line.starts_with("season ")) {
      auto season = parseSeasonFields(std::string_view(line).substr(7));
      if (!season)
        return false;
      state.season = std::move(*season);
      continue;
    }
    // The first format has no hub or past lines. In the current format, any such line after the
    // hub line damages the file, so there is at most one hub line. More than
    // kMaxPastHubGenerations past lines also damage the file.
    if (!firstVersion && (line.starts_with("hub ") || line.starts_with("past "))) {
      const std::vector<std::string_view> parts = splitAt(line, ' ');
      auto generation = parts.size() == 2 ? parseGeneration(parts[1]) : std::nullopt;
      if (!generation || state.hubGeneration)
        return false;
      if (parts[0] == "hub")
        state.hubGeneration = generation;
      else if (state.pastHubGenerations.size() < kMaxPastHubGenerations)
        state.pastHubGenerations.push_back(*generation);
      else
        return false;
      continue;
    }
    if (line.starts_with("sent ")) {
      const std::vector<std::string_view> parts = splitAt(line, ' ');
      auto address = parts.size() == 3 ? parseFtnAddress(parts[1]) : std::nullopt;
      auto sent = parts.size() == 3 ? parseDigits(parts[2]) : std::nullopt;
      // The key is the parsed address's text, so two sent lines for the same address are rejected
      // as a duplicate.
      if (!address || !sent || state.sent.count(address->text()) != 0)
        return false;
      state.sent[address->text()] = *sent;
      continue;
    }
    if (line.starts_with("seen ")) {
      // What the hub merged of games before generations is forgotten: none comes again.
      if (firstVersion)
        continue;
      const std::vector<std::string_view> parts = splitAt(line, ' ');
      auto address = parts.size() == 4 ? parseFtnAddress(parts[1]) : std::nullopt;
      auto generation = parts.size() == 4 ? parseGeneration(parts[2]) : std::nullopt;
      SerialRanges ranges;
      if (!address || !generation || !ranges.parse(parts[3]))
        return false;
      // Every seen line of one address goes into the same SeenGames, one generation's ranges per
      // line.
      state.seen[address->text()].restore(*generation, std::move(ranges));
      continue;
    }
    LeagueGame entry;
    // Any line not recognised above must be a game line in the format the magic names.
    if (!(firstVersion ? parseFirstVersionGameLine(line, entry) : parseGameLine(line, entry)))
      return false;
    state.entries.push_back(std::move(entry));
  }
  // More than kMaxStandings entries damage the file.
  return state.entries.size() <= kMaxStandings;
}

namespace {

// The season under way's standings and the last ended season's final ones share a format.
Loaded<StandingsState> loadStandingsFile(const std::string& dataDirectory, const char* name,
                                         FileSystem& files) {
  return load<StandingsState>(leaguePath(dataDirectory, name), kMaxStandingsSize, parseStandings,
                              StandingsState{}, files);
}

int storeStandingsFile(const std::string& dataDirectory, const char* name,
                       const StandingsState& state, FileSystem& files) {
  return writeGroupFile(leaguePath(dataDirectory, name), formatStandings(state),
                        LinkRule::kTrustedOwners, files)
      .error;
}

}  // namespace

Loaded<StandingsState> loadStandings(const std::string& dataDirectory, FileSystem& files) {
  return loadStandingsFile(dataDirectory, kStandingsFileName, files);
}

int storeStandings(const std::string& dataDirectory, const StandingsState& state,
                   FileSystem& files) {
  return storeStandingsFile(dataDirectory, kStandingsFileName, state, files);
}

Loaded<StandingsState> loadEndedSeason(const std::string& dataDirectory, FileSystem& files) {
  return loadStandingsFile(dataDirectory, kEndedSeasonFileName, files);
}

int storeEndedSeason(const std::string& dataDirectory, const StandingsState& state,
                     FileSystem& files) {
  return storeStandingsFile(dataDirectory, kEndedSeasonFileName, state, files);
}

// `places` maps each entry key to its index in entries, so a later game of the same player can
// replace the earlier entry in place.
std::size_t mergeGames(StandingsState& state, const std::vector<LeagueGame>& games,
                       std::vector<LeagueGame>* fresh) {
  std::unordered_map<std::string, std::size_t> places;
  // The game the last place holds once the standings are full: a game that is not better
  // cannot enter.
  std::optional<LeagueGame> threshold;
  bool changed = false;
  // Sorted and cut to the bound; done again whenever twice the bound has gathered.
  auto compact = [&] {
    std::sort(state.entries.begin(), state.entries.end(), better);
    if (state.entries.size() > kMaxStandings)
      state.entries.resize(kMaxStandings);
    places.clear();
    for (std::size_t i = 0; i < state.entries.size(); ++i)
      places.emplace(entryKey(state.entries[i]), i);
    threshold.reset();
    if (state.entries.size() == kMaxStandings)
      threshold = state.entries.back();
  };
  // This first pass sorts, bounds and indexes the entries the standings already held.
  compact();
  std::size_t freshCount = 0;
  SeenGames* ranges = nullptr;
  std::string rangesAddress;
  for (const LeagueGame& game : games) {
    std::string address = game.address.text();
    // The SeenGames pointer is cached across runs of games from one address; a pointer into a
    // std::map element stays valid as other keys are inserted.
    if (ranges == nullptr || address != rangesAddress) {
      ranges = &state.seen[address];
      rangesAddress = std::move(address);
    }
    // A replay is skipped. A fresh game is marked seen and counted even when it never enters the
    // standings.
    if (ranges->contains(game.generation, game.serial))
      continue;
    ranges->add(game.generation, game.serial);
    ++freshCount;
    if (fresh != nullptr)
      fresh->push_back(game);
    // An existing entry ranks no lower than the threshold, so a game that is not better than the
    // threshold can neither enter nor improve an entry.
    if (threshold && !better(game, *threshold))
      continue;
    auto [place, added] = places.emplace(entryKey(game), state.entries.size());
    if (added) {
      state.entries.push_back(game);
      changed = true;
      // New entries gather until there are twice the bound, then are cut back to the bound, so the
      // entries are not sorted once per game.
      if (state.entries.size() >= 2 * kMaxStandings)
        compact();
    } else if (better(game, state.entries[place->second])) {
      state.entries[place->second] = game;
      changed = true;
    }
  }
  // changed can be true even when every added game was later cut by compaction; the version goes
  // up all the same.
  compact();
  if (changed)
    ++state.version;
  return freshCount;
}

Descriptor lockLeague(const std::string& dataDirectory, std::chrono::milliseconds limit, int& error,
                      FileSystem& files) {
  // Another node holds the lock for milliseconds: a short pause between tries costs nothing.
  constexpr std::chrono::milliseconds kRetry{20};
  const std::string path = leaguePath(dataDirectory, kLeagueLockName);
  SystemClock clock;
  const MonoTime deadline = clock.monoNow() + limit;
  Descriptor lock;
  for (;;) {
    // The file is opened again after a lock on a file that the path no longer names was dropped.
    if (lock.get() < 0)
      lock = openLockFile(path, LinkRule::kTrustedOwners, files);
    if (lock.get() < 0) {
      error = errno;
      return Descriptor();
    }
    switch (tryLockExclusive(lock.get(), files)) {
      case LockAttempt::kTaken:
        // The file may have been removed or replaced between opening and locking, which would make
        // the lock worthless. In that case it is dropped and the loop retries at once, skipping
        // the deadline check.
        if (stillNamedBy(lock.get(), path)) {
          // Whoever made it, under whatever umask, every user of the group takes it.
          openFileToTheGroup(lock.get(), dataDirectory, files);
          error = 0;
          return lock;
        }
        lock = Descriptor();
        continue;
      case LockAttempt::kFailed:
        error = errno;
        return Descriptor();
      case LockAttempt::kBusy:
        break;
    }
    const MonoTime now = clock.monoNow();
    if (now >= deadline) {
      error = ETIMEDOUT;
      return Descriptor();
    }
    // The sleep never passes the deadline: with 15 ms left it sleeps 15 ms, then tries once more,
    // and if the lock is still busy it fails with ETIMEDOUT.
    clock.sleepUntil(std::min<MonoTime>(now + kRetry, deadline));
  }
}

}  // namespace quorvan
