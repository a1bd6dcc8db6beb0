/*
 * Parses the VESKAR.PLR text and renders the bulletins from it. readTable is the one parser:
 * rebuildTable reads the old text through it before writing the new record list, and
 * bulletinPlaces reads through it and pads the result for bulletin. Both bulletin styles build the
 * same lines. No state is kept between calls.
 */
#include "game/high_scores.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/text.h"
#include "terminal/printable_name.h"

namespace quorvan {

namespace {

// The score's digits, or "" when the line is not a whole number in digits (blanks
// around it are allowed, as the old reader skipped them).
std::string scoreDigits(std::string_view line) {
  // An empty or all-blank line gives no digits, so the caller ends the table there.
  std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos)
    return "";
  std::size_t last = line.find_last_not_of(' ');
  std::string_view digits = line.substr(first, last - first + 1);
  // At most 9 digits keeps scoreValue's stoll below 10^9, so it cannot overflow.
  if (digits.size() > kMaxScoreDigits)
    return "";
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return "";
  }
  return std::string(digits);
}

long long scoreValue(const std::string& digits) {
  return digits.empty() ? 0 : std::stoll(digits);
}

constexpr char kShade = '\xB0';
const std::string kEsc = "\x1b";
const std::string kLineEnd = "\r\n";
const std::string kTitle = "QUORVAN - TOP SCORING MAURADERS";

std::string shades(int count) {
  return std::string(static_cast<std::size_t>(count), kShade);
}
std::string blanks(int count) {
  return std::string(static_cast<std::size_t>(count), ' ');
}

// One place: the score right-aligned in 6 columns, a blank and the name filled to
// `nameWidth`. A score of more than 6 digits takes its room from the name, so the line
// keeps its width.
std::string placeText(const HighScoreRecord& record, int nameWidth) {
  // With nameWidth 25 the place is 32 columns. Score "1234" becomes "  1234", then a blank and the
  // name, padded to 32. Score "1234567" leaves the name 24 columns.
  const int width = 6 + 1 + nameWidth;
  std::string score = record.score;
  if (score.size() < 6)
    score = blanks(6 - static_cast<int>(score.size())) + score;
  std::string text = score + " " + record.name;
  if (static_cast<int>(text.size()) > width)
    text.resize(static_cast<std::size_t>(width));
  return text + blanks(width - static_cast<int>(text.size()));
}

enum class Style { kAnsi, kPlain };

// A numbered line adds up to 79 columns: 2 shades, 2 blanks, "[n] " (4), a 32-column place, " [nn]
// " (6), a 31-column place and 2 shades. In the ANSI header, cursor-forward sequences take the
// place of the plain style's blanks.
std::string bulletin(const std::array<HighScoreRecord, kPlaces>& places, Style style) {
  const bool ansi = style == Style::kAnsi;
  const std::string white = ansi ? kEsc + "[1;37m" : "";
  const std::string brown = ansi ? kEsc + "[0;33m" : "";
  std::string out;
  if (ansi) {
    out += kEsc + "[40m" + kEsc + "[2J" + kEsc + "[0;33m" + shades(79) + kLineEnd;
    out += shades(6) + kEsc + "[67C" + shades(6) + kLineEnd;
    out += shades(6) + kEsc + "[15C" + kEsc + "[1m" + kTitle + kEsc + "[21C" + kEsc + "[0;33m" +
           shades(6) + kLineEnd;
    out += shades(2) + kEsc + "[75C" + shades(2) + kLineEnd;
  } else {
    out += kEsc + "[2J" + shades(79) + kLineEnd;
    out += shades(6) + blanks(67) + shades(6) + kLineEnd;
    out += shades(6) + blanks(15) + kTitle + blanks(21) + shades(6) + kLineEnd;
    out += shades(2) + blanks(75) + shades(2) + kLineEnd;
  }
  // Line i shows places i and i+10 side by side, so places 1-10 run down the left column and 11-20
  // down the right.
  for (int i = 1; i <= 9; ++i) {
    out += shades(2) + blanks(2) + white + "[" + std::to_string(i) + "] " +
           placeText(places[static_cast<std::size_t>(i - 1)], 25) + " [" + std::to_string(i + 10) +
           "] " + placeText(places[static_cast<std::size_t>(i) + 9], 24) + brown + shades(2) +
           kLineEnd;
  }
  // Places 10 and 20: the wider place number takes one of the leading blanks.
  if (ansi) {
    // Both styles spend 8 columns before place 10, which keeps this line at 79 columns.
    out += shades(2) + blanks(1) + white + "[10] ";
  } else {
    out += shades(2) + blanks(2) + "[10]";
  }
  out += placeText(places[9], 25) + " [20] " + placeText(places[19], 24) + brown + shades(2) +
         kLineEnd;
  out += shades(79) + kEsc + "[0m" + kLineEnd;
  return out;
}

}  // namespace

TableRead readTable(std::string_view contents) {
  TableRead table;
  std::vector<std::string> lines = splitLines(withoutTrailingEndMarks(contents));
  // Records are pairs of lines, name then score. A text that runs out, or a bad score line, sets
  // reachedEnd. A record with score 0 is kept but stops the loop with reachedEnd false.
  for (std::size_t i = 0; table.records.size() < kPlaces; i += 2) {
    if (i + 1 >= lines.size()) {
      table.reachedEnd = true;
      break;
    }
    std::string digits = scoreDigits(trimTrailing(lines[i + 1]));
    if (digits.empty()) {
      table.reachedEnd = true;
      break;
    }
    table.records.push_back({cleanName(lines[i]), digits});
    if (scoreValue(digits) == 0)
      break;
  }
  return table;
}

std::string rebuildTable(std::string_view oldContents, std::string_view name, long long score) {
  TableRead table = readTable(oldContents);
  // Where the old table ran out early, the end record follows it.
  if (table.reachedEnd && table.records.size() < kPlaces)
    table.records.push_back(kEndRecord);
  // The stored digits are clamped to 0, but the comparison below uses the raw score, so a negative
  // score is never inserted.
  const HighScoreRecord entry{cleanName(name), std::to_string(std::max(score, 0LL))};
  std::string out;
  bool inserted = false;
  for (const HighScoreRecord& record : table.records) {
    // An equal score goes in front of the older one. Inserting into a full table writes kPlaces +
    // 1 records, and readTable reads back only the first kPlaces.
    if (!inserted && score >= scoreValue(record.score)) {
      out += entry.name + kLineEnd + entry.score + kLineEnd;
      inserted = true;
    }
    out += record.name + kLineEnd + record.score + kLineEnd;
  }
  return out;
}

std::array<HighScoreRecord, kPlaces> bulletinPlaces(std::string_view contents) {
  std::array<HighScoreRecord, kPlaces> places;
  // readTable returns at most kPlaces records, so the copy fits, and any place left over keeps the
  // filler.
  places.fill(kFillerRecord);
  TableRead table = readTable(contents);
  std::copy(table.records.begin(), table.records.end(), places.begin());
  return places;
}

std::string ansiBulletin(const std::array<HighScoreRecord, kPlaces>& places) {
  return bulletin(places, Style::kAnsi);
}

std::string plainBulletin(const std::array<HighScoreRecord, kPlaces>& places) {
  return bulletin(places, Style::kPlain);
}

}  // namespace quorvan
