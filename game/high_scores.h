#pragma once
// The table of the 20 best scores: the VESKAR.PLR text format, the update of the table
// by one finished game, and the two bulletins written from it. Pure functions on
// strings; the file handling is in high_score_file.h.
//
// VESKAR.PLR holds records of two lines each (name, score in digits), CR LF line ends,
// in order of descending score; a record with score 0 ("NOBODY YET") ends the table.
// A file damaged by hand is read up to the damage: a record whose score line is missing
// or is not a whole number in digits ends the table there, as if the file ended before
// it, so the valid records before it are kept. Names are read and written as cleanName
// leaves them, so that no name carries a control onto another caller's screen: an escape
// sequence needs ESC (a C0 control) or the 8-bit CSI 0x9B, and both are gone.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/printable_name.h"

namespace quorvan {

constexpr std::size_t kPlaces = 20;
constexpr std::size_t kMaxScoreDigits = 9;

struct HighScoreRecord {
  std::string name;
  std::string score;  // digits as stored
  bool operator==(const HighScoreRecord&) const = default;
};

inline const HighScoreRecord kEndRecord{"NOBODY YET", "0"};
inline const HighScoreRecord kFillerRecord{"VASKORIN", "0000"};

// Names are cleaned by cleanName (terminal/printable_name.h): no C0 control or DEL; the
// code page's letters at 0x80-0x9F as their ASCII look-alikes, upper case in a name whose
// ASCII letters are (the door upper-cases the caller's name); 0xFF a blank; cut to
// kMaxNameLength, trailing blanks removed.

// The records of a VESKAR.PLR text, read as the table is read: at most kPlaces records,
// ending after the first record with score 0, at the end of the text or at damage.
struct TableRead {
  std::vector<HighScoreRecord> records;
  bool reachedEnd = false;  // stopped at the end of the text or at damage
};
TableRead readTable(std::string_view contents);

// The rebuilt VESKAR.PLR after a game with `score` by `name`: the table read from the
// old contents, followed by the end record where the old table ended early, with the new
// record in front of the first record whose score is equal or lower. A score lower than
// 20 records is not entered.
std::string rebuildTable(std::string_view oldContents, std::string_view name, long long score);

// Places 1-20 for the bulletins: the table of `contents`, the rest filled with the filler.
std::array<HighScoreRecord, kPlaces> bulletinPlaces(std::string_view contents);

// The bulletins: 15 lines of 79 columns, each ending in CR LF.
std::string ansiBulletin(const std::array<HighScoreRecord, kPlaces>& places);
std::string plainBulletin(const std::array<HighScoreRecord, kPlaces>& places);

}  // namespace quorvan
