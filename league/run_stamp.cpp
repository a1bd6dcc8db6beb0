/*
 * Writes and reads LEAGUE.RUN, the one-line record of the last import or export. stampLeagueRun
 * replaces the file with formatRunStamp's line. readRunStamp reads it back through parseRunStamp,
 * which accepts only lines of that form, and sorts the result into never run, read, damaged or
 * unreadable.
 */
#include "league/run_stamp.h"

#include <cerrno>

#include "league/league_files.h"
#include "league/league_text.h"

namespace quorvan {

namespace {

// A stamp is one short line; a longer file is not one.
constexpr std::size_t kMaxStampSize = 1024;
// Cuts the escaped problem so the whole line stays well under kMaxStampSize.
constexpr std::size_t kMaxProblemLength = 400;
constexpr std::string_view kFailed = "failed: ";

}  // namespace

std::string formatRunStamp(const RunStamp& stamp) {
  std::string line = std::to_string(stamp.time) + " " + stamp.command;
  if (stamp.ok())
    return line + " ok\r\n";
  // The problem may name a file from the inbound: shown escaped, one line, bounded.
  return line + " " + std::string(kFailed) + shownName(stamp.problem).substr(0, kMaxProblemLength) +
         "\r\n";
}

bool parseRunStamp(std::string_view text, RunStamp& stamp) {
  // The text must hold exactly one line of printable ASCII; raw control bytes can only mean
  // damage, since formatRunStamp escapes the problem.
  const std::vector<std::string> lines = splitLines(text);
  if (lines.size() != 1 || !isPrintableAscii(lines[0]))
    return false;
  const std::string_view line = lines[0];
  const std::size_t first = line.find(' ');
  // second stays npos when there is no first blank, so one test covers both missing blanks.
  const std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
  if (second == std::string_view::npos)
    return false;
  const std::optional<std::uint64_t> time = parseDigits(line.substr(0, first));
  const std::string_view command = line.substr(first + 1, second - first - 1);
  const std::string_view outcome = line.substr(second + 1);
  // Only import and export are accepted, the two commands runLeagueTool stamps.
  if (!time || (command != "import" && command != "export"))
    return false;
  RunStamp read{static_cast<std::int64_t>(*time), std::string(command), ""};
  if (outcome != "ok") {
    // "failed: " with nothing after it is refused, because formatRunStamp writes "ok" for an empty
    // problem.
    if (outcome.substr(0, kFailed.size()) != kFailed || outcome.size() == kFailed.size())
      return false;
    read.problem = outcome.substr(kFailed.size());
  }
  // stamp is changed only when the whole line has parsed.
  stamp = read;
  return true;
}

WriteResult stampLeagueRun(const std::string& dataDirectory, const RunStamp& stamp,
                           FileSystem& files) {
  return writeGroupFile(leaguePath(dataDirectory, kRunStampName), formatRunStamp(stamp),
                        LinkRule::kTrustedOwners, files);
}

RunStampRead readRunStamp(const std::string& dataDirectory) {
  RunStampRead result;
  const FileRead file = readFile(leaguePath(dataDirectory, kRunStampName), kMaxStampSize);
  // A missing file is no error: it leaves the state kNever, as the exchange has not run here yet.
  if (file.status == ReadStatus::kNotOpened && file.error == ENOENT)
    return result;
  if (file.status == ReadStatus::kTooLarge) {
    result.state = RunStampRead::State::kDamaged;
  } else if (!file.ok()) {
    result.state = RunStampRead::State::kUnreadable;
    // A read that failed without an errno reports EIO, so error is never 0 in the kUnreadable
    // state.
    result.error = file.error != 0 ? file.error : EIO;
  } else {
    result.state = parseRunStamp(file.contents, result.stamp) ? RunStampRead::State::kRead
                                                              : RunStampRead::State::kDamaged;
  }
  return result;
}

}  // namespace quorvan
