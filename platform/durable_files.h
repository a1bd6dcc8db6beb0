#pragma once
// The steps of a replacement that survives a crash at any moment: a new file written and
// flushed, renamed over the old one, and the directory flushed so the rename stays.
// Failures are returned as the errno of the step (0 on success). Every step goes through a
// FileSystem (platform/file_system.h).
#include <string>
#include <string_view>

#include "platform/descriptor.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/trusted_path.h"

namespace quorvan {

// `prefix` and six random letters: a name no other writer in the directory will choose.
std::string randomName(std::string_view prefix);

// A new, empty file of ours (mode 0600) in `place`'s directory, named `prefix` and six
// random letters, that no one else had; an invalid descriptor with errno set on failure.
struct Temporary {
  Descriptor fd;
  std::string name;
};
Temporary makeTemporaryBeside(const PathPlace& place, std::string_view prefix,
                              FileSystem& files = machineFiles());

// Writes `contents` to a new file at `path`, which the users of its group share
// (groupSharedMode()), and flushes it; whatever is at `path` already (a file left by a run
// that was killed) is removed first.
int writeNewFileFlushed(const std::string& path, const std::string& contents,
                        FileSystem& files = machineFiles());
int renameFile(const std::string& from, const std::string& to, FileSystem& files = machineFiles());
// 0 when the file is gone (or was never there), else the errno of the failure.
int removeFile(const std::string& path, FileSystem& files = machineFiles());
// Makes the directory (mode 0777 less the umask; with kGroupShared, group read, write and
// search added whatever the umask); 0 when it is made or was there already as a directory.
int makeDirectory(const std::string& path, NewFile newFile = NewFile::kUmask,
                  FileSystem& files = machineFiles());
// Flushes the directory's entries; a failure changes nothing that a retry could mend.
void flushDirectory(const std::string& directory, FileSystem& files = machineFiles());
// Whether `path` is a plain file itself (not a link, device or FIFO), or names nothing.
bool isPlainFileOrMissing(const std::string& path);

}  // namespace quorvan
