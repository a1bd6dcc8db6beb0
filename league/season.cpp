/*
 * Turns a Season into the text forms the league uses, and back. seasonFields and parseSeasonFields
 * serve the standings file and packets, and seasonTitle serves people. seasonArchivePath gives the
 * file names of a season's final bulletins. Names read back are cleaned with leagueName and held
 * to kMaxSeasonName.
 */
#include "league/season.h"

#include "league/league_text.h"

namespace quorvan {

namespace {

bool isLetterOrDigit(char c) {
  // Only ASCII letters and digits pass, so an archive file name never gains a byte above 127 or a
  // path separator.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The name's letters and digits, each run of anything else one '-', none at either end.
std::string fileNamePart(std::string_view name) {
  std::string part;
  bool gap = false;
  for (char c : name) {
    if (!isLetterOrDigit(c)) {
      gap = true;
      continue;
    }
    // A gap before the first kept character adds no dash, and a trailing gap is never followed by
    // a character, so "  Winter  Cup! " gives "Winter-Cup".
    if (gap && !part.empty())
      part += '-';
    gap = false;
    part += c;
  }
  return part;
}

}  // namespace

std::string seasonFields(const Season& season) {
  std::string text = std::to_string(season.number) + " " + std::to_string(season.start);
  if (!season.name.empty())
    text += " " + season.name;
  return text;
}

std::optional<Season> parseSeasonFields(std::string_view text) {
  const std::size_t first = text.find(' ');
  if (first == std::string_view::npos)
    return std::nullopt;
  const std::size_t second = text.find(' ', first + 1);
  const auto number = parseDigits(text.substr(0, first));
  // With no third field the start runs to the end of the text, so "3 100" is season 3, begun at
  // 100, with no name.
  const auto start = parseDigits(text.substr(
      first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1));
  // Number 0 is refused, since seasons are numbered from 1.
  if (!number || *number == 0 || !start)
    return std::nullopt;
  // parseDigits gives at most 18 digits, so the cast to int64 cannot overflow.
  Season season{.number = *number, .start = static_cast<std::int64_t>(*start), .name = {}};
  if (second != std::string_view::npos) {
    // A third field that cleans to nothing or is longer than kMaxSeasonName makes the whole text
    // invalid.
    season.name = leagueName(text.substr(second + 1));
    if (season.name.empty() || season.name.size() > kMaxSeasonName)
      return std::nullopt;
  }
  return season;
}

std::string seasonTitle(const Season& season) {
  std::string title = "season " + std::to_string(season.number);
  if (!season.name.empty())
    title += " (" + season.name + ")";
  return title;
}

std::string seasonArchivePath(const std::string& bulletinPath, const Season& season) {
  const std::size_t slash = bulletinPath.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = bulletinPath.rfind('.');
  // A dot that starts the name ("/bbs/.league") or is in a directory's name is no extension.
  if (dot == std::string::npos || dot <= nameStart)
    dot = bulletinPath.size();
  std::string tag = "-" + std::to_string(season.number);
  // A name with no letters or digits adds nothing, which leaves just "-<number>".
  if (const std::string part = fileNamePart(season.name); !part.empty())
    tag += "-" + part;
  return bulletinPath.substr(0, dot) + tag + bulletinPath.substr(dot);
}

}  // namespace quorvan
