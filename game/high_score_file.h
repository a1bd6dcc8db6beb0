#pragma once
// The locked update of VESKAR.PLR and the bulletins. Nodes of a multi-line BBS share one
// high-score file, so the whole update (read, rebuild, replace, bulletins) runs under an
// exclusive lock on VESKAR.LCK beside it (not on VESKAR.PLR itself, whose inode the
// rename replaces). The rebuilt table is written in full to VESKAR.BAK, flushed to disk
// and renamed over VESKAR.PLR, so readers see the old table or the new one and a crash
// leaves no half-written file.
#include <string>

namespace quorvan {

inline constexpr const char* kHighScoreFileName = "VESKAR.PLR";
inline constexpr const char* kRebuildFileName = "VESKAR.BAK";
inline constexpr const char* kLockFileName = "VESKAR.LCK";

struct HighScoreUpdate {
  std::string directory;  // where VESKAR.PLR lives
  std::string name;       // the caller's name (cleaned before it is stored)
  long long score = 0;
  std::string ansiBulletinPath;   // "" = not written
  std::string plainBulletinPath;  // "" = not written
};

// What failed, for the error report; kNone on success.
enum class UpdateStep {
  kNone,
  kLock,
  kRead,
  kWriteRebuild,
  kReplace,
  kAnsiBulletin,
  kPlainBulletin
};

struct UpdateResult {
  UpdateStep failedStep = UpdateStep::kNone;
  int error = 0;  // errno of the failure
  bool ok() const { return failedStep == UpdateStep::kNone; }
};

UpdateResult updateHighScores(const HighScoreUpdate& update);

}  // namespace quorvan
