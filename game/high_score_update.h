#pragma once
// The game's side of the high-score update: the finished game's score and the caller's
// name go into the table. A fault (a file that cannot be written, a lock another node
// never lets go) is logged and the table left as it was: the visit goes on, and the drop
// file still goes back to the BBS. When the lock never came free, the score waits for the
// next update and the caller is told so below the final score.
#include <string>
#include <string_view>

namespace quorvan {

inline constexpr std::string_view kScoreKeptNotice =
    "High scores busy: your score is kept and joins them after the next game.";
inline constexpr int kScoreKeptRow = 10;

struct Game;
class Session;
struct VisitConfig;

void recordHighScore(Game& game);
// A configured bulletin path as the update uses it: "" stays "", an absolute path as
// written, a relative one relative to the door's working directory.
std::string bulletinPath(const VisitConfig& config, const std::string& configured);

}  // namespace quorvan
