/*
 * Helpers shared by the text drop-file readers and writers: 1-based substrings, number checks that
 * send out-of-range values to the error trap, a bounded line reader, CR LF joining, clock text,
 * and keeping a file's lines. A reader calls readTextLines, fills the caller from the lines, then
 * calls keepForWriteBack. The matching writer later calls linesForWriteBack, overwrites the lines
 * it owns, joins them and hands them to replaceDropFile, so lines it does not touch go back as
 * read.
 */
#include "dropfiles/text_reader.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "door/error_trap.h"
#include "platform/ascii.h"
#include "platform/files.h"
#include "session/session.h"

namespace quorvan {

// first counts from 1, so mid("08:30", 1, 2) is "08"; a first of 0 or past the end gives an empty
// text, and substr cuts count at the end.
std::string mid(std::string_view text, std::size_t first, std::size_t count) {
  if (first < 1 || first > text.size())
    return "";
  return std::string(text.substr(first - 1, count));
}

// A count at or past the length returns the whole text, so right("5", 2) is "5".
std::string right(std::string_view text, std::size_t count) {
  if (count >= text.size())
    return std::string(text);
  return std::string(text.substr(text.size() - count));
}

bool endsWith(std::string_view text, std::string_view tail) {
  return text.ends_with(tail);
}

namespace {

template <typename Field>
Field checkedNumber(Session& session, std::string_view text, int location) {
  auto value = leadingNumber(text);
  // A text with no leading number, or one outside Field's range (40000 for a 16-bit field), goes
  // to the overflow trap.
  if (!value || *value < std::numeric_limits<Field>::min() ||
      *value > std::numeric_limits<Field>::max()) {
    endInErrorTrap(session, error_code::kOverflow, location);
  }
  return static_cast<Field>(*value);
}

}  // namespace

std::int16_t number16(Session& session, std::string_view text, int location) {
  return checkedNumber<std::int16_t>(session, text, location);
}

std::int32_t number32(Session& session, std::string_view text, int location) {
  return checkedNumber<std::int32_t>(session, text, location);
}

std::vector<std::string> readTextLines(Session& session, const std::string& path, std::size_t count,
                                       Trim trim, int location, std::size_t* linesInFile) {
  // Lines no longer than the limit, each with its CR LF, all fit in this many bytes; if
  // the file holds more before its `count`th line ends, one of its lines is too long.
  const std::size_t limit = count * (kMaxLineLength + 2) + 1;
  // A CR LF pair counts twice, so twice the count of line ends is always enough.
  auto hasTheLines = [count, scanned = std::size_t{0},
                      lineEnds = std::size_t{0}](std::string_view text) mutable {
    // Only the part added since the last call is counted, so text already seen is not scanned
    // again.
    std::string_view fresh = text.substr(scanned);
    scanned = text.size();
    lineEnds += static_cast<std::size_t>(std::count(fresh.begin(), fresh.end(), '\n') +
                                         std::count(fresh.begin(), fresh.end(), '\r'));
    return lineEnds > 2 * count;
  };
  FileRead read = readFile(path, limit, hasTheLines);
  switch (read.status) {
    case ReadStatus::kNotOpened:
      endInErrorTrap(session, error_code::kFileNotFound, location);
    case ReadStatus::kNotRead:
      endInErrorTrap(session, error_code::kDeviceIoError, location);
    case ReadStatus::kRead:
    case ReadStatus::kTooLarge:  // a line too long, found below
      break;
  }
  std::string_view text = read.contents;
  // End marks are dropped only when the whole file was read, since a cut read does not end at the
  // file's end.
  if (read.reachedEnd)
    text = withoutTrailingEndMarks(text);
  std::vector<std::string> lines = splitLines(text);
  if (linesInFile != nullptr)
    *linesInFile = std::min(lines.size(), count);
  lines.resize(count);
  for (auto& line : lines) {
    // After kTooLarge the read was cut at limit, so a kept line runs past kMaxLineLength and is
    // caught here; lines past count are not checked.
    if (line.size() > kMaxLineLength)
      endInErrorTrap(session, 14, location);  // Out of String Space
    if (trim == Trim::Blanks)
      line = trimBlanks(line);
  }
  return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

std::string decimal(std::int64_t value) {
  return std::to_string(value);
}

std::string decimalWithSign(std::int64_t value) {
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

std::string clockHourMinute(Session& session) {
  return clockText(session.platform.clock.wallNow()).substr(0, 5);
}

std::int16_t minuteOfText(std::string_view hourMinute) {
  auto hours = leadingNumber(mid(hourMinute, 1, 2)).value_or(0);
  auto minutes = leadingNumber(right(hourMinute, 2)).value_or(0);
  // "08:30" gives 8 x 60 + 30 = 510; a part with no number counts as 0.
  return static_cast<std::int16_t>(hours * 60 + minutes);
}

void replaceDropFile(Session& session, const std::string& path, const std::string& contents,
                     int location) {
  if (!writeWholeFile(path, contents).ok()) {
    endInErrorTrap(session, error_code::kPathFileAccessError, location);
  }
}

void keepForWriteBack(Session& session, std::vector<std::string> lines) {
  // The path is the configured drop file, so the writer replaces the file that was read.
  session.drop.path = session.config.dropFilePath;
  session.drop.lines = std::move(lines);
}

std::vector<std::string> linesForWriteBack(const Session& session, std::size_t count) {
  std::vector<std::string> lines = session.drop.lines;
  // Padding lets a writer assign any line up to count even when the file had fewer.
  lines.resize(count);
  return lines;
}

}  // namespace quorvan
