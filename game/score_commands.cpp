#include "game/score_commands.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dropformats/configuration.h"
#include "game/high_score_file.h"
#include "game/high_score_update.h"
#include "game/high_scores.h"
#include "platform/data_directory.h"
#include "platform/files.h"
#include "platform/text.h"
#include "session/session.h"

namespace quorvan {

namespace {

// More than any configuration file holds.
constexpr std::size_t kMaxConfigSize = 256 * 1024;

CommandOutcome refused(int exitCode, const std::string& message) {
  return CommandOutcome{.exitCode = exitCode, .out = "", .err = "quorvan: " + message + "\n"};
}

bool isZeroScore(const HighScoreRecord& record) {
  return std::all_of(record.score.begin(), record.score.end(), [](char c) { return c == '0'; });
}

// The places, as the bulletins show them: every record read, a caller's score of 0 too,
// but for the record that marks the end of a table with room left ("NOBODY YET").
std::vector<HighScoreRecord> placesOf(const std::string& contents) {
  std::vector<HighScoreRecord> records = readTable(contents).records;
  if (!records.empty() && records.back() == kEndRecord)
    records.pop_back();
  return records;
}

bool isZeroScoreLine(const std::string& line) {
  const auto end = line.find_last_not_of(' ');
  return end != std::string::npos &&
         std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(end + 1),
                     [](char c) { return c == '0'; });
}

bool isBlank(const std::string& line) {
  return line.find_first_not_of(" \t") == std::string::npos;
}

// The table without place `place` (1-based): the rest move up, and the record that ends
// the table stays, or is written where the table had none and now has room.
std::string withoutPlace(const std::string& contents, std::size_t place) {
  std::vector<HighScoreRecord> records = readTable(contents).records;
  records.erase(records.begin() + static_cast<std::ptrdiff_t>(place - 1));
  if (records.size() < kPlaces && (records.empty() || !isZeroScore(records.back())))
    records.push_back(kEndRecord);
  std::string out;
  for (const HighScoreRecord& record : records)
    out += record.name + "\r\n" + record.score + "\r\n";
  return out;
}

// The place PLACE names, or 0 when it is not a whole number from 1 to `held`.
std::size_t placeNamed(const std::string& word, std::size_t held) {
  if (word.empty() || word.size() > 3 ||
      !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  const auto place = static_cast<std::size_t>(std::stoi(word));
  return place >= 1 && place <= held ? place : 0;
}

// The table's text, or the message that says why there is none to use.
struct TableText {
  std::string contents;
  std::string problem;
};

// The directory the table is looked for in, and whether it is the working directory because
// QUORVAN_DATA was not set.
struct TableWhere {
  std::string directory;
  bool inWorkingDirectory = false;
  std::string command;  // as the sysop typed it, to be typed again
};

// Root's tools follow a link of another user only to that user's own files: the group that
// may write the data directory must not send root's change into a file of root's.
LinkRule linksFollowed() {
  return ::geteuid() == 0 ? LinkRule::kOwnersOfTheirFiles : LinkRule::kTrustedOwners;
}

TableText readTableFile(const TableWhere& where) {
  const std::string path = where.directory + "/" + kHighScoreFileName;
  FileRead read = readFile(path, kMaxTableSize, {}, linksFollowed());
  if (read.status == ReadStatus::kTooLarge)
    return {.contents = "", .problem = path + ": larger than a high-score table can be"};
  if (!read.ok()) {
    if (read.error == ENOENT && where.inWorkingDirectory)
      return {.contents = "",
              .problem = "no high-score table at " + path +
                         "\nquorvan: " + dataDirectoryHint(where.command)};
    if (read.error == ENOENT)
      return {.contents = "", .problem = "no high-score table at " + path};
    return {.contents = "", .problem = path + ": " + std::strerror(read.error)};
  }
  if (std::string damage = tableDamage(read.contents); !damage.empty())
    return {.contents = "", .problem = path + ": " + damage + "; left as it is"};
  return {.contents = std::move(read.contents), .problem = ""};
}

CommandOutcome showScores(const TableWhere& where) {
  const std::string path = where.directory + "/" + kHighScoreFileName;
  TableText table = readTableFile(where);
  if (!table.problem.empty())
    return refused(kTableProblem, table.problem);
  std::string listing = scoreListing(table.contents);
  if (listing.empty())
    return CommandOutcome{.exitCode = 0, .out = "", .err = path + " holds no scores yet\n"};
  return CommandOutcome{.exitCode = 0, .out = std::move(listing), .err = ""};
}

struct BulletinPaths {
  std::string ansi;
  std::string plain;
  std::string problem;
};

// The bulletins a configuration file names: the two lines after the four start-up lines
// (and after GTUSER.BBS's port and node, when that is the drop file), each relative to
// the working directory as the door takes them.
BulletinPaths bulletinsOf(const std::string& configPath) {
  FileRead read = readFile(trimBlanks(configPath), kMaxConfigSize);
  if (!read.ok())
    return {.ansi = "",
            .plain = "",
            .problem = configPath + ": " + std::strerror(read.error != 0 ? read.error : EIO)};
  auto parsed = parseConfiguration(read.contents);
  if (!parsed.ok())
    return {.ansi = "", .plain = "", .problem = configPath + ": not a configuration file"};
  const std::vector<std::string>& lines = parsed.value();
  std::size_t first = formatOfName(trimBlanks(lines[0])) == DropFormat::kGtUser ? 6 : 4;
  auto line = [&lines](std::size_t index) {
    return index < lines.size() ? trimTrailing(lines[index]) : std::string();
  };
  const VisitConfig here;
  return {.ansi = bulletinPath(here, line(first)),
          .plain = bulletinPath(here, line(first + 1)),
          .problem = ""};
}

std::string failureText(const UpdateResult& result, const std::string& directory,
                        const BulletinPaths& bulletins) {
  const std::string error = std::strerror(result.error);
  switch (result.failedStep) {
    case UpdateStep::kLock:
      if (result.error == ETIMEDOUT)
        return directory + "/" + kLockFileName +
               ": the table is held by another program; nothing changed, try again";
      return directory + "/" + kLockFileName + ": " + error + "; nothing changed";
    case UpdateStep::kAnsiBulletin:
      return "the place is removed, but " + bulletins.ansi + ": " + error;
    case UpdateStep::kPlainBulletin:
      return "the place is removed, but " + bulletins.plain + ": " + error;
    default:
      return directory + "/" + kHighScoreFileName + ": " + error + "; nothing changed";
  }
}

// The table without the place, or nullopt with the reason in `why`. It is checked again
// under the lock: another node may have changed it since it was first read.
std::optional<std::string> withoutPlaceUnderLock(const StoredTable& table, const std::string& path,
                                                 const std::string& placeWord, std::string& why) {
  if (!table.present)
    why = "no high-score table at " + path;
  else if (std::string damage = tableDamage(table.contents); !damage.empty())
    why = path + ": " + damage;
  else if (placeNamed(placeWord, placesOf(table.contents).size()) == 0)
    why = "no place \"" + placeWord + "\" in " + path + " any more";
  if (!why.empty())
    return std::nullopt;
  return withoutPlace(table.contents, placeNamed(placeWord, kPlaces));
}

CommandOutcome removeScore(const TableWhere& where, const std::string& placeWord,
                           const std::string& configPath) {
  const std::string& directory = where.directory;
  const std::string path = directory + "/" + kHighScoreFileName;
  // Checked before the lock, so that a refused command makes no file (not even the lock).
  TableText before = readTableFile(where);
  if (!before.problem.empty())
    return refused(kTableProblem, before.problem);
  if (const std::size_t held = placesOf(before.contents).size(); placeNamed(placeWord, held) == 0) {
    return refused(kUsageProblem, held == 0
                                      ? path + " holds no places; nothing changed"
                                      : "PLACE must be a number from 1 to " + std::to_string(held) +
                                            ", the places " + path + " holds; nothing changed");
  }
  BulletinPaths bulletins;
  if (!configPath.empty())
    bulletins = bulletinsOf(configPath);
  if (!bulletins.problem.empty())
    return refused(kUsageProblem, bulletins.problem + "; nothing changed");

  std::string why;
  UpdateResult result =
      changeHighScores(TableChange{.directory = directory,
                                   .ansiBulletinPath = bulletins.ansi,
                                   .plainBulletinPath = bulletins.plain,
                                   .lockWait = {},
                                   .takePending = false,
                                   .links = linksFollowed(),
                                   .change = [&](const StoredTable& table) {
                                     return withoutPlaceUnderLock(table, path, placeWord, why);
                                   }});
  if (result.failedStep == UpdateStep::kEdit)
    return refused(kTableProblem, why + "; nothing changed");
  if (!result.ok())
    return refused(kTableProblem, failureText(result, directory, bulletins));
  return CommandOutcome{.exitCode = 0, .out = "", .err = ""};
}

const char* const kScoresUsage =
    "usage: quorvan --scores\n"
    "       quorvan --remove-score PLACE [CONFIG]";

}  // namespace

std::string scoreListing(const std::string& contents) {
  std::string out;
  std::size_t place = 0;
  for (const HighScoreRecord& record : placesOf(contents)) {
    char line[32];
    std::snprintf(line, sizeof line, "%2zu  %9s  ", ++place, record.score.c_str());
    out += line + record.name + "\n";
  }
  return out;
}

std::string tableDamage(const std::string& contents) {
  std::vector<std::string> lines = splitLines(withoutTrailingEndMarks(contents));
  while (!lines.empty() && isBlank(lines.back()))
    lines.pop_back();
  const TableRead table = readTable(contents);
  std::size_t used = 2 * table.records.size();
  // A game's score of 0 goes in front of the record that ended the table, which stays
  // behind it unread: records of score 0 after the end are the game's own.
  if (!table.reachedEnd && !table.records.empty() && isZeroScore(table.records.back())) {
    while (used + 1 < lines.size() && isZeroScoreLine(lines[used + 1]))
      used += 2;
  }
  if (used >= lines.size())
    return "";
  const std::string line = "line " + std::to_string(used + 1) + ": ";
  // A full table may be followed by one record more, which is never read (a new score
  // goes in front of the twentieth and the table is not cut).
  const bool full = table.records.size() == kPlaces && !isZeroScore(table.records.back());
  if (full && lines.size() <= used + 2)
    return "";
  if (!table.reachedEnd)
    return line + "text after the end of the table";
  if (used + 1 == lines.size())
    return line + "a name without its score";
  return "line " + std::to_string(used + 2) + ": \"" + cleanName(lines[used + 1]) +
         "\" is not a score";
}

std::optional<CommandOutcome> runScoreCommand(const std::vector<std::string>& words,
                                              const std::string& dataDirectory) {
  if (words.empty() || (words[0] != "--scores" && words[0] != "--remove-score"))
    return std::nullopt;
  // Without QUORVAN_DATA the working directory is the board's: most often that is the sysop's
  // shell, not the door's, and a missing table says where else to look.
  std::string command = "quorvan";
  for (const std::string& word : words)
    command += " " + word;
  const TableWhere where{.directory = dataDirectory.empty() ? "." : dataDirectory,
                         .inWorkingDirectory = dataDirectory.empty(),
                         .command = command};
  if (words[0] == "--scores" && words.size() == 1)
    return showScores(where);
  if (words[0] == "--remove-score" && (words.size() == 2 || words.size() == 3))
    return removeScore(where, words[1], words.size() == 3 ? words[2] : "");
  return refused(kUsageProblem, std::string("wrong words for ") + words[0] + "\n" + kScoresUsage);
}

}  // namespace quorvan
