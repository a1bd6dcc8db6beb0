#pragma once
// A league's season: the standings count the games played from its start until the hub's
// sysop starts the next one. A season is known by its start (seconds since 1970 UTC, on the
// hub's clock), so a season the hub starts is always newer than every one before it; its
// number and name are for people. Standings from before seasons are of season 1, begun at 0.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvan {

struct Season {
  std::uint64_t number = 1;
  std::int64_t start = 0;
  std::string name;  // cleaned as the league cleans names; may be empty
  bool operator==(const Season&) const = default;
};

// The most characters of a season's name.
inline constexpr std::size_t kMaxSeasonName = 36;

// "<number> <start>" and, when it has one, " <name>": as the standings file and the
// standings packets hold it.
std::string seasonFields(const Season& season);
// The season of such fields, its name cleaned; nullopt when they are not one.
std::optional<Season> parseSeasonFields(std::string_view text);

// The season as the tool and the log show it: "season 3" or "season 3 (Winter Cup)".
std::string seasonTitle(const Season& season);

// Where the final standings of `season` are kept beside the bulletin at `bulletinPath`:
// its name with "-<number>" and the name's letters and digits ("-Winter-Cup") before the
// extension: "/bbs/LEAGUE.ANS" becomes "/bbs/LEAGUE-3-Winter-Cup.ANS". Only the number
// and the letters and digits of the name reach the file name, whoever chose it.
std::string seasonArchivePath(const std::string& bulletinPath, const Season& season);

}  // namespace quorvan
