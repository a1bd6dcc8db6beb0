/*
 * Reads league.cfg from the data directory into a LeagueConfig, or reports the first fault found,
 * with its line and key, as a malformed read. Each line is a key = value pair. Each value is
 * checked for its key as soon as it is read, and repeated keys are refused, except "board", which
 * may repeat. Once all lines are read, the required keys are checked. Then the roster keys are
 * checked against the role, since only the hub may set members and board. parseFtnAddress and
 * FtnAddress::text convert addresses between the zone:net/node text and its three numbers.
 */
#include "league/league_config.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "league/league_text.h"
#include "platform/files.h"
#include "platform/text.h"
#include "terminal/printable_name.h"

namespace quorvan {

namespace {

// Far more than any roster of members fills.
constexpr std::size_t kMaxConfigSize = 64 * 1024;
// The limit for every value that falls through to the path check: outbound, inbound, bulletin_ansi
// and bulletin_plain.
constexpr std::size_t kMaxPathLength = 1024;
// Caps the whole members line, and each board line on its own.
constexpr std::size_t kMaxMembersLength = 16 * 1024;

struct Fault {
  int line = 0;
  std::string key;
  std::string problem;
};

LeagueConfigRead malformed(const Fault& fault) {
  LeagueConfigRead read;
  read.state = LeagueConfigRead::State::kMalformed;
  read.line = fault.line;
  read.key = fault.key;
  read.problem = fault.problem;
  return read;
}

// A TAB would count here, but readLeagueConfig turns tabs into blanks before it calls this.
bool hasControlBytes(std::string_view text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127)
      return true;
  }
  return false;
}

// An empty data directory means the working directory, so the path becomes "./league.cfg".
std::string directoryOf(const std::string& dataDirectory) {
  return dataDirectory.empty() ? "." : dataDirectory;
}

// One value checked for its key; "" when it is fine, else the problem.
std::string checkValue(const std::string& key, const std::string& value) {
  if (value.empty())
    return "has no value";
  // Names must be printable ASCII, at most kMaxNameLength long, and unchanged by leagueName; any
  // other difference is reported as trailing blanks.
  if (key == "league" || key == "bbs") {
    if (!isPrintableAscii(value))
      return "takes printable ASCII only";
    if (value.size() > kMaxNameLength)
      return "is longer than " + std::to_string(kMaxNameLength) + " characters";
    if (leagueName(value) != value)
      return "ends in blanks";
    return "";
  }
  if (key == "members")
    return value.size() > kMaxMembersLength ? "is too long" : "";
  if (key == "board")
    return value.size() > kMaxMembersLength ? "is too long" : "";
  // Only a whole number from 1 to kMostBadDays passes: "30" does, while "0" and "3651" do not.
  if (key == "bad_days") {
    const std::optional<std::uint64_t> days = parseDigits(value, 4);
    return days && *days >= 1 && *days <= LeagueConfig::kMostBadDays
               ? ""
               : "must be a whole number of days from 1 to " +
                     std::to_string(LeagueConfig::kMostBadDays);
  }
  // The value must parse whole as zone:net/node, with a zone other than 0.
  if (key == "address" || key == "hub")
    return parseFtnAddress(value) ? "" : "\"" + value + "\" is not an address zone:net/node";
  // Every other key is a path: it must be nonempty and short enough, and only outbound and inbound
  // must start at the root.
  if (value.size() > kMaxPathLength)
    return "is longer than " + std::to_string(kMaxPathLength) + " characters";
  if ((key == "outbound" || key == "inbound") && value.front() != '/')
    return "must be an absolute path";
  return "";
}

// One of an address's three numbers; anything above 65535, or anything parseDigits refuses, gives
// nullopt.
std::optional<unsigned> addressPart(std::string_view text) {
  std::optional<std::uint64_t> value = parseDigits(text, 5);
  if (!value || *value > 65535)
    return std::nullopt;
  return static_cast<unsigned>(*value);
}

}  // namespace

// Looks in order at this board's own address, then the roster names in file order. It falls back
// to the address text, so an unnamed member shows as, for example, "2:5020/2".
std::string LeagueConfig::boardName(const FtnAddress& board) const {
  if (board == address)
    return bbs;
  for (const auto& [named, name] : boardNames) {
    if (named == board)
      return name;
  }
  return board.text();
}

std::string leagueConfigFault(const LeagueConfigRead& read, const std::string& dataDirectory) {
  const std::string path = directoryOf(dataDirectory) + "/" + kLeagueConfigName;
  if (read.state == LeagueConfigRead::State::kAbsent)
    return "no " + path + ": this board is in no league";
  std::string where = path;
  if (read.line > 0)
    where += " line " + std::to_string(read.line);
  if (!read.key.empty())
    where += ": " + read.key;
  return where + " " + read.problem;
}

std::string FtnAddress::text() const {
  return std::to_string(zone) + ":" + std::to_string(net) + "/" + std::to_string(node);
}

// "2:5020/1" puts the colon at 1 and the slash at 6, giving zone "2", net "5020" and node "1".
// "5020/1:2" fails, because its slash comes before its colon.
std::optional<FtnAddress> parseFtnAddress(std::string_view text) {
  const std::size_t colon = text.find(':');
  const std::size_t slash = text.find('/');
  if (colon == std::string_view::npos || slash == std::string_view::npos || slash < colon)
    return std::nullopt;
  auto zone = addressPart(text.substr(0, colon));
  auto net = addressPart(text.substr(colon + 1, slash - colon - 1));
  auto node = addressPart(text.substr(slash + 1));
  if (!zone || !net || !node || *zone == 0)
    return std::nullopt;
  return FtnAddress{*zone, *net, *node};
}

LeagueConfigRead readLeagueConfig(const std::string& dataDirectory) {
  const std::string path = directoryOf(dataDirectory) + "/" + kLeagueConfigName;
  FileRead file = readFile(path, kMaxConfigSize);
  if (file.status == ReadStatus::kNotOpened && file.error == ENOENT)
    return {};
  if (file.status == ReadStatus::kTooLarge)
    return malformed({0, "", "is larger than " + std::to_string(kMaxConfigSize) + " bytes"});
  if (!file.ok())
    return malformed({0, "", std::string("cannot be read: ") + std::strerror(file.error)});

  // The line is kept next to each value so that a repeated key, and the checks after the loop, can
  // point at the line where the value was set.
  std::map<std::string, std::pair<std::string, int>> values;  // key: value, line
  std::vector<std::pair<std::string, int>> boards;            // every "board" line
  const std::vector<std::string> lines = splitLines(file.contents);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    // A TAB is a blank, as editors write them between a key and its value.
    std::string blanked = lines[i];
    std::replace(blanked.begin(), blanked.end(), '\t', ' ');
    const std::string line = trimBlanks(blanked);
    if (line.empty() || line.front() == '#')
      continue;
    const std::size_t equals = line.find('=');
    // The key is cut before the '=' test so the control-byte fault can name it; without an '=',
    // npos makes the key the whole line.
    const std::string key = trimBlanks(line.substr(0, equals));
    if (hasControlBytes(line))
      return malformed({number, key, "holds a control byte"});
    if (equals == std::string::npos)
      return malformed({number, "", "is not a line key = value"});
    // Any key outside this list stops the read, even when its value would be fine.
    static const char* const kKeys[] = {"league",        "address",        "bbs",     "hub",
                                        "outbound",      "inbound",        "members", "board",
                                        "bulletin_ansi", "bulletin_plain", "bad_days"};
    if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys))
      return malformed({number, key, "is not a setting of league.cfg"});
    // The roster names each member on a line of its own.
    if (key == "board") {
      const std::string value = trimBlanks(line.substr(equals + 1));
      if (std::string problem = checkValue(key, value); !problem.empty())
        return malformed({number, key, problem});
      boards.emplace_back(value, number);
      continue;
    }
    // The second setting is the one reported, and the message names the line of the first.
    if (values.count(key) != 0)
      return malformed(
          {number, key, "is set twice (first on line " + std::to_string(values[key].second) + ")"});
    const std::string value = trimBlanks(line.substr(equals + 1));
    if (std::string problem = checkValue(key, value); !problem.empty())
      return malformed({number, key, problem});
    values[key] = {value, number};
  }

  // These are checked only after every line is read, so a fault on a line is reported before a
  // missing key.
  for (const char* required : {"league", "address", "bbs", "hub", "outbound", "inbound"}) {
    if (values.count(required) == 0)
      return malformed({0, required, "is missing"});
  }
  LeagueConfigRead read;
  read.state = LeagueConfigRead::State::kOk;
  LeagueConfig& config = read.config;
  config.league = values["league"].first;
  // The dereference holds because checkValue already accepted this value as an address; the same
  // goes for hub below and for bad_days.
  config.address = *parseFtnAddress(values["address"].first);
  config.bbs = values["bbs"].first;
  config.hub = *parseFtnAddress(values["hub"].first);
  config.outbound = values["outbound"].first;
  config.inbound = values["inbound"].first;
  if (values.count("bulletin_ansi") != 0)
    config.bulletinAnsi = values["bulletin_ansi"].first;
  if (values.count("bulletin_plain") != 0)
    config.bulletinPlain = values["bulletin_plain"].first;
  if (values.count("bad_days") != 0)
    config.badDays = static_cast<int>(*parseDigits(values["bad_days"].first, 4));

  // A member may set neither members nor board, and must share its zone with the hub.
  if (!config.isHub()) {
    if (values.count("members") != 0)
      return malformed({values["members"].second, "members", "is for the hub only"});
    if (!boards.empty())
      return malformed({boards.front().second, "board", "is for the hub only"});
    if (config.hub.zone != config.address.zone)
      return malformed({values["hub"].second, "hub", "is in another zone than address"});
    return read;
  }
  if (values.count("members") == 0)
    return malformed({0, "members", "is missing (the hub needs its members)"});
  const int membersLine = values["members"].second;
  // Runs of blanks give empty words, and these are skipped. Each member must be in this board's
  // zone, must not be the hub, and must not repeat.
  for (std::string_view word : splitAt(values["members"].first, ' ')) {
    if (word.empty())
      continue;
    std::optional<FtnAddress> member = parseFtnAddress(word);
    if (!member)
      return malformed({membersLine, "members",
                        "\"" + std::string(word) + "\" is not an address zone:net/node"});
    if (member->zone != config.address.zone)
      return malformed({membersLine, "members", member->text() + " is in another zone"});
    if (*member == config.hub)
      return malformed({membersLine, "members", member->text() + " is the hub itself"});
    if (std::find(config.members.begin(), config.members.end(), *member) != config.members.end())
      return malformed({membersLine, "members", member->text() + " is named twice"});
    config.members.push_back(*member);
  }
  // Board lines are checked only after members, so a board line may come before the members line
  // in the file.
  for (const auto& [value, number] : boards) {
    const std::size_t blank = value.find(' ');
    std::optional<FtnAddress> board = parseFtnAddress(value.substr(0, blank));
    if (!board)
      return malformed({number, "board", "does not start with a member's address zone:net/node"});
    if (std::find(config.members.begin(), config.members.end(), *board) == config.members.end())
      return malformed({number, "board", board->text() + " is not a member"});
    const std::string name = blank == std::string::npos ? "" : trimBlanks(value.substr(blank + 1));
    if (name.empty())
      return malformed({number, "board", "names no board after " + board->text()});
    if (std::string problem = checkValue("bbs", name); !problem.empty())
      return malformed({number, "board", "the name " + problem});
    // A member the roster has not yet named gets its address text back from boardName; anything
    // else means an earlier board line already named it.
    if (config.boardName(*board) != board->text())
      return malformed({number, "board", board->text() + " is named twice"});
    config.boardNames.emplace_back(*board, name);
  }
  return read;
}

}  // namespace quorvan
