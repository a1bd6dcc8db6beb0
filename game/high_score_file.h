#pragma once
// The locked update of VESKAR.PLR and the bulletins. Nodes of a multi-line BBS share one
// high-score file, so the whole update (read, rebuild, replace, bulletins) runs under an
// exclusive lock on VESKAR.LCK beside it (not on VESKAR.PLR itself, whose inode the
// rename replaces). The rebuilt table is written in full to VESKAR.BAK, flushed to disk
// and renamed over VESKAR.PLR, so readers see the old table or the new one and a crash
// leaves no half-written file. A VESKAR.PLR that is a link, a device or a FIFO is written
// through, never replaced.
//
// Another node holds the lock for milliseconds; the wait for it is bounded, and a hang-up
// ends it at once, so a node that never lets go cannot hold a caller. A score that could
// not go into the table (the lock not had in time, the caller gone during the wait, a
// fault reading or writing the table) is kept beside it, and the next update takes it in.
//
// The table and the files beside it are shared by the users of one group (doors of
// different users, the sysop's tools): each update writes them as their writer's, group
// readable and writable whatever the umask (platform/files.h).
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/trusted_path.h"

namespace quorvan {

inline constexpr const char* kHighScoreFileName = "VESKAR.PLR";
inline constexpr const char* kRebuildFileName = "VESKAR.BAK";
inline constexpr const char* kLockFileName = "VESKAR.LCK";

// How the update waits for the lock.
struct LockWait {
  Clock* clock = nullptr;  // nullptr: the system clock
  std::chrono::milliseconds limit{5000};
  std::function<bool()> abandon;  // true: the caller is gone, stop waiting
  // The wait between tries, up to a deadline; unset: the clock's own wait, which a hang-up
  // signal ends.
  std::function<void(MonoTime deadline)> wait;
};

// The largest VESKAR.PLR read: far more than twenty-one records can fill.
inline constexpr std::size_t kMaxTableSize = 64 * 1024;

struct HighScoreUpdate {
  std::string directory;  // where VESKAR.PLR lives
  std::string name;       // the caller's name (cleaned before it is stored)
  long long score = 0;
  std::string ansiBulletinPath;   // "" = not written
  std::string plainBulletinPath;  // "" = not written
  LockWait lockWait = {};
  FileSystem& files = machineFiles();
};

// What failed, for the error report; kNone on success.
enum class UpdateStep {
  kNone,
  kLock,
  kRead,
  kWriteRebuild,
  kReplace,
  kAnsiBulletin,
  kPlainBulletin,
  // The change was refused (the table it was given does not allow it). Last, so that the
  // steps above keep their location numbers in the error log.
  kEdit
};

// A file beside the table that the update left where it was, and why.
struct PendingFault {
  enum class Kind {
    kNotTaken,    // it holds no score the update could read: it waits for the sysop
    kNotRemoved,  // its score joined the table, but the file could not be removed
  };
  Kind kind = Kind::kNotTaken;
  std::string file;  // its name beside the table
  int error = 0;
};

struct UpdateResult {
  UpdateStep failedStep = UpdateStep::kNone;
  int error = 0;  // errno of the failure: ETIMEDOUT when the lock never came free,
                  // ECANCELED when the wait was abandoned
  // The score is in the table (true also when only a bulletin failed afterwards).
  bool scoreInTable = false;
  // The score did not go into the table and waits beside it for the next update
  // (game/pending_scores.h); when it could not be kept either, the errno of that.
  bool keptPending = false;
  int pendingError = 0;
  // Files beside the table that stay as they were.
  std::vector<PendingFault> pendingFaults;
  bool ok() const { return failedStep == UpdateStep::kNone; }
};

UpdateResult updateHighScores(const HighScoreUpdate& update);

// The directory the table is in: `directory`, or the working directory when it is "".
inline std::string tableDirectory(const std::string& directory) {
  return directory.empty() ? "." : directory;
}

// The table as the change is given it.
struct StoredTable {
  bool present = false;  // the file exists (an absent one reads as empty)
  std::string contents;
};

// One change of the table under the lock, the one way a game's score and a sysop's
// removal both go in: the lock, the read, the change, the replace and the bulletins.
struct TableChange {
  std::string directory;          // where VESKAR.PLR lives
  std::string ansiBulletinPath;   // "" = not written
  std::string plainBulletinPath;  // "" = not written
  LockWait lockWait = {};
  // The scores waiting beside the table join it before `change`, and their files go.
  bool takePending = false;
  // How links on the way to the table and the bulletins are followed: root's tools follow
  // another user's link only to that user's own files.
  LinkRule links = LinkRule::kTrustedOwners;
  FileSystem& files = machineFiles();
  // The new table, or nullopt to leave everything as it was (step kEdit).
  std::function<std::optional<std::string>(const StoredTable& table)> change;
};

UpdateResult changeHighScores(const TableChange& change);

}  // namespace quorvan
