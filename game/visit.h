#pragma once
// The flow of a visit after start-up: title, calibration, instructions, games until the
// caller declines another mission, the high-score offer and the closing lines.
#include <string>

namespace quorvan {

struct Game;

// Asks a yes/no question on row 8 until the answer is y or n (either case); returns
// "Y" or "N". Anything else, the time-out result "-1" included, asks again.
std::string askYesNo(Game& game, const std::string& question, int column);
// Shows the ANSI bulletin from row 1, line by line, then pauseForKey. Without a bulletin
// to show (none configured, or missing) the table is drawn from VESKAR.PLR instead.
void showBulletin(Game& game);
// Shows `bulletin` (ANSI text) from row 1 on a black screen, line by line, then
// pauseForKey.
void showBulletinText(Game& game, const std::string& bulletin);
// The visit from the title screen to the closing lines (endVisit is the caller's).
void playVisit(Game& game);

inline constexpr const char* kAnotherGameQuestion = "Accept Another Mission Y/n: ";
inline constexpr int kAnotherGameColumn = 30;
inline constexpr const char* kHighScoreQuestion = "Would You Like To See The High Scores: ";
inline constexpr int kHighScoreColumn = 25;

}  // namespace quorvan
