#pragma once
// The game's side of the high-score update: the finished game's score and the caller's
// name go into the table. A fault (a file that cannot be written, a lock another node
// never lets go, a caller who hung up while we waited) is logged and the table left as it
// was: the visit goes on, and the drop file still goes back to the BBS. A score that did
// not go into the table waits beside it for the next update, and the caller is told so
// below the final score; where it cannot be kept either, the caller is told that it could
// not be saved. Nothing a caller earned goes without a word on the screen and in the log.
#include <string>
#include <string_view>

namespace quorvan {

inline constexpr std::string_view kScoreKeptNotice =
    "High scores busy: your score is kept and joins them after the next game.";
inline constexpr std::string_view kScoreKeptAfterFaultNotice =
    "High scores not updated: your score is kept and joins them later.";
inline constexpr std::string_view kScoreNotSavedNotice =
    "Sorry, your score could not be saved. The sysop can see why in the log.";
inline constexpr int kScoreKeptRow = 10;

struct Game;
class Session;
struct VisitConfig;

void recordHighScore(Game& game);
// A configured bulletin path as the update uses it: "" stays "", an absolute path as
// written, a relative one relative to the door's working directory.
std::string bulletinPath(const VisitConfig& config, const std::string& configured);

}  // namespace quorvan
