#include "league/league_standings.h"

#include <algorithm>
#include <array>

#include "league/league_files.h"

namespace quorvan {

namespace {

constexpr char kShade = '\xB0';
const std::string kEsc = "\x1b";
const std::string kLineEnd = "\r\n";
const std::string kTitle = "QUORVAN - THE LEAGUE'S TOP MAURADERS";
// The places a bulletin shows: one line each, as many as the high-score bulletin has rows.
constexpr std::size_t kBulletinPlaces = 10;

std::string shades(std::size_t count) {
  return std::string(count, kShade);
}
std::string blanks(std::size_t count) {
  return std::string(count, ' ');
}
// `text` filled with blanks, or cut, to `width`.
std::string fitted(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// The score's column: 9 wide, wider for the longest score shown (up to the 18 digits a
// packet carries), so no digit is ever cut; the board's column gives way.
constexpr std::size_t kScoreWidth = 9;
constexpr std::size_t kBoardWidth = 22;

// One place, 71 columns: "[ 1]", the score right-aligned in `scoreWidth`, the caller in 30
// and the board in the rest, two blanks between. An empty place is blank after its number.
std::string placeText(std::size_t place, const StandingsEntry* entry, std::size_t scoreWidth) {
  std::string number = std::to_string(place);
  std::string text = "[" + blanks(2 - number.size()) + number + "]";
  if (entry == nullptr)
    return fitted(text, 71);
  std::string score = std::to_string(entry->score);
  if (score.size() < scoreWidth)
    score = blanks(scoreWidth - score.size()) + score;
  return text + "  " + score + "  " + fitted(entry->name, 30) + "  " +
         fitted(entry->board, kBoardWidth + kScoreWidth - scoreWidth);
}

enum class Style { kAnsi, kPlain };

std::string bulletin(const std::vector<StandingsEntry>& standings, Style style) {
  const bool ansi = style == Style::kAnsi;
  const std::string white = ansi ? kEsc + "[1;37m" : "";
  const std::string brown = ansi ? kEsc + "[0;33m" : "";
  const std::size_t titleLeft = (67 - kTitle.size()) / 2;
  const std::size_t titleRight = 67 - kTitle.size() - titleLeft;
  std::size_t scoreWidth = kScoreWidth;
  for (std::size_t i = 0; i < kBulletinPlaces && i < standings.size(); ++i)
    scoreWidth = std::max(scoreWidth, std::to_string(standings[i].score).size());
  std::string out;
  if (ansi) {
    out += kEsc + "[40m" + kEsc + "[2J" + kEsc + "[0;33m" + shades(79) + kLineEnd;
    out += shades(6) + kEsc + "[67C" + shades(6) + kLineEnd;
    out += shades(6) + kEsc + "[" + std::to_string(titleLeft) + "C" + kEsc + "[1m" + kTitle + kEsc +
           "[" + std::to_string(titleRight) + "C" + kEsc + "[0;33m" + shades(6) + kLineEnd;
    out += shades(2) + kEsc + "[75C" + shades(2) + kLineEnd;
  } else {
    out += kEsc + "[2J" + shades(79) + kLineEnd;
    out += shades(6) + blanks(67) + shades(6) + kLineEnd;
    out += shades(6) + blanks(titleLeft) + kTitle + blanks(titleRight) + shades(6) + kLineEnd;
    out += shades(2) + blanks(75) + shades(2) + kLineEnd;
  }
  for (std::size_t i = 0; i < kBulletinPlaces; ++i) {
    const StandingsEntry* entry = i < standings.size() ? &standings[i] : nullptr;
    out += shades(2) + blanks(2) + white + placeText(i + 1, entry, scoreWidth) + blanks(2) + brown +
           shades(2) + kLineEnd;
  }
  out += shades(79) + kEsc + "[0m" + kLineEnd;
  return out;
}

}  // namespace

std::vector<StandingsEntry> standingsEntries(const std::vector<LeagueGame>& games) {
  std::vector<StandingsEntry> standings;
  for (const LeagueGame& game : games)
    standings.push_back({game.name, game.score, game.board, game.address.text()});
  return standings;
}

std::vector<StandingsEntry> readLeagueStandings(const std::string& dataDirectory,
                                                FileSystem& files) {
  Loaded<StandingsState> loaded = loadStandings(dataDirectory, files);
  if (!loaded.ok())
    return {};
  return standingsEntries(loaded.state.entries);
}

std::string leagueAnsiBulletin(const std::vector<StandingsEntry>& standings) {
  return bulletin(standings, Style::kAnsi);
}

std::string leaguePlainBulletin(const std::vector<StandingsEntry>& standings) {
  return bulletin(standings, Style::kPlain);
}

}  // namespace quorvan
