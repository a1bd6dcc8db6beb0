#include "league/league_files.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <tuple>
#include <unordered_map>

#include "league/league_text.h"
#include "platform/clock.h"
#include "platform/file_lock.h"
#include "platform/files.h"

namespace quorvan {

namespace {

constexpr std::string_view kSpoolMagic = "QUORVAN-LEAGUE-SPOOL 1";
constexpr std::string_view kStandingsMagic = "QUORVAN-LEAGUE-STANDINGS 1";
constexpr const char* kLineEnd = "\r\n";
// Far more than the bounded contents fill.
constexpr std::size_t kMaxSpoolSize = 4 * 1024 * 1024;
constexpr std::size_t kMaxStandingsSize = 4 * 1024 * 1024;

template <typename State>
Loaded<State> load(const std::string& path, std::size_t limit,
                   bool (*parse)(std::string_view, State&)) {
  Loaded<State> loaded;
  FileRead read = readFile(path, limit);
  if (read.status == ReadStatus::kNotOpened && read.error == ENOENT)
    return loaded;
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
  return std::tie(b.score, a.time, a.address.zone, a.address.net, a.address.node, a.serial) <
         std::tie(a.score, b.time, b.address.zone, b.address.net, b.address.node, b.serial);
}

std::string entryKey(const LeagueGame& game) {
  return game.address.text() + "\t" + game.name;
}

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

}  // namespace

std::string leaguePath(const std::string& dataDirectory, const std::string& name) {
  return (dataDirectory.empty() ? std::string(".") : dataDirectory) + "/" + name;
}

std::string formatSpool(const Spool& spool) {
  std::string out = std::string(kSpoolMagic) + kLineEnd;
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
  if (lines.size() < 2 || lines[0] != kSpoolMagic || !headerNumbers(lines[1], "next", next, 2))
    return false;
  spool = Spool{.nextGame = next[0], .nextPacket = next[1], .games = {}};
  for (std::size_t i = 2; i < lines.size(); ++i) {
    const std::vector<std::string_view> fields = splitAt(lines[i], '\t');
    if (fields.size() != 5 || fields[0] != "game")
      return false;
    auto serial = parseDigits(fields[1]);
    auto time = parseDigits(fields[2]);
    auto score = parseDigits(fields[3]);
    const std::string name = leagueName(fields[4]);
    if (!serial || !time || !score || name.empty() || *serial >= spool.nextGame)
      return false;
    spool.games.push_back(
        {*serial, static_cast<std::int64_t>(*time), static_cast<long long>(*score), name});
  }
  return spool.games.size() <= kMaxSpooled;
}

Loaded<Spool> loadSpool(const std::string& dataDirectory) {
  return load<Spool>(leaguePath(dataDirectory, kSpoolFileName), kMaxSpoolSize, parseSpool);
}

int storeSpool(const std::string& dataDirectory, const Spool& spool) {
  return writeWholeFile(leaguePath(dataDirectory, kSpoolFileName), formatSpool(spool)).error;
}

std::string formatStandings(const StandingsState& state) {
  std::string out = std::string(kStandingsMagic) + kLineEnd;
  out += "version " + std::to_string(state.version) + kLineEnd;
  for (const auto& [address, version] : state.sent)
    out += "sent " + address + " " + std::to_string(version) + kLineEnd;
  for (const auto& [address, ranges] : state.seen) {
    if (!ranges.ranges().empty())
      out += "seen " + address + " " + ranges.text() + kLineEnd;
  }
  for (const LeagueGame& entry : state.entries)
    out += gameLine(entry) + kLineEnd;
  return out;
}

bool parseStandings(std::string_view text, StandingsState& state) {
  const std::vector<std::string> lines = splitLines(text);
  std::vector<std::uint64_t> version;
  if (lines.size() < 2 || lines[0] != kStandingsMagic ||
      !headerNumbers(lines[1], "version", version, 1))
    return false;
  state = StandingsState{};
  state.version = version[0];
  for (std::size_t i = 2; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.starts_with("sent ")) {
      const std::vector<std::string_view> parts = splitAt(line, ' ');
      auto address = parts.size() == 3 ? parseFtnAddress(parts[1]) : std::nullopt;
      auto sent = parts.size() == 3 ? parseDigits(parts[2]) : std::nullopt;
      if (!address || !sent || state.sent.count(address->text()) != 0)
        return false;
      state.sent[address->text()] = *sent;
      continue;
    }
    if (line.starts_with("seen ")) {
      const std::vector<std::string_view> parts = splitAt(line, ' ');
      auto address = parts.size() == 3 ? parseFtnAddress(parts[1]) : std::nullopt;
      if (!address || !state.seen[address->text()].parse(parts[2]))
        return false;
      continue;
    }
    LeagueGame entry;
    if (!parseGameLine(line, entry))
      return false;
    state.entries.push_back(std::move(entry));
  }
  return state.entries.size() <= kMaxStandings;
}

Loaded<StandingsState> loadStandings(const std::string& dataDirectory) {
  return load<StandingsState>(leaguePath(dataDirectory, kStandingsFileName), kMaxStandingsSize,
                              parseStandings);
}

int storeStandings(const std::string& dataDirectory, const StandingsState& state) {
  return writeWholeFile(leaguePath(dataDirectory, kStandingsFileName), formatStandings(state))
      .error;
}

std::size_t mergeGames(StandingsState& state, const std::vector<LeagueGame>& games) {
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
  compact();
  std::size_t fresh = 0;
  SerialRanges* ranges = nullptr;
  std::string rangesAddress;
  for (const LeagueGame& game : games) {
    std::string address = game.address.text();
    if (ranges == nullptr || address != rangesAddress) {
      ranges = &state.seen[address];
      rangesAddress = std::move(address);
    }
    if (ranges->contains(game.serial))
      continue;
    ranges->add(game.serial);
    ++fresh;
    if (threshold && !better(game, *threshold))
      continue;
    auto [place, added] = places.emplace(entryKey(game), state.entries.size());
    if (added) {
      state.entries.push_back(game);
      changed = true;
      if (state.entries.size() >= 2 * kMaxStandings)
        compact();
    } else if (better(game, state.entries[place->second])) {
      state.entries[place->second] = game;
      changed = true;
    }
  }
  compact();
  if (changed)
    ++state.version;
  return fresh;
}

Descriptor lockLeague(const std::string& dataDirectory, std::chrono::milliseconds limit,
                      int& error) {
  // Another node holds the lock for milliseconds: a short pause between tries costs nothing.
  constexpr std::chrono::milliseconds kRetry{20};
  const std::string path = leaguePath(dataDirectory, kLeagueLockName);
  SystemClock clock;
  const MonoTime deadline = clock.monoNow() + limit;
  Descriptor lock;
  for (;;) {
    if (lock.get() < 0)
      lock = openLockFile(path);
    if (lock.get() < 0) {
      error = errno;
      return Descriptor();
    }
    switch (tryLockExclusive(lock.get())) {
      case LockAttempt::kTaken:
        if (stillNamedBy(lock.get(), path)) {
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
    clock.sleepUntil(std::min<MonoTime>(now + kRetry, deadline));
  }
}

}  // namespace quorvan
