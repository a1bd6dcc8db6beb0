#pragma once
// The handoff's file access, shared by every format: the bounded read of a text file, the
// check that a drop file can be opened, and the write-back's replacement of a drop file.
// Each returns its fault as a value.
#include <string>
#include <vector>

#include "dropformats/drop_fault.h"
#include "dropformats/pass_through.h"
#include "handoff/handoff_fault.h"
#include "platform/trusted_path.h"

namespace quorvan {

// The links a file the door writes back (a drop file, a BBS's record file) may be reached
// through: besides the rule for shared directories, another user's link only to that
// user's own file, so that no one can point the write-back at a file they could not
// write themselves. The file is read by the same rule, so the door never takes a caller
// record from a file it would refuse to write back.
inline constexpr LinkRule kWrittenBackLinks = LinkRule::kOwnersOfTheirFiles;

// The error code of a file that could not be opened: 70 when a link on its path was
// refused, else 53.
int openFaultCode(int error);

// The bytes of a text file as far as its first `count` lines need (at most
// textReadLimit). A file that cannot be opened is a fault (openFaultCode) at `location`;
// one that opens but cannot be read (a directory) is code 57.
Parsed<std::string> readTextBytes(const std::string& path, std::size_t count, int location,
                                  LinkRule rule = LinkRule::kTrustedOwners);

// A drop file that cannot be opened for reading is a kUnreadableDropFile fault
// (openFaultCode at `location`). The whole path is tested: a Linux path may be longer than
// the 79 characters the file test looks at, and a drop file deep in a directory tree is
// still there to be read.
HandoffResult requireReadableDropFile(const std::string& path, int location);

// Makes `contents` the drop file at `path` (replaced atomically when it is a regular
// file, with its owner, group and mode kept; reached by kWrittenBackLinks); a failure is
// code 75 at `location`.
HandoffResult replaceDropFile(const std::string& path, const std::string& contents, int location);

// Keeps a text drop file's lines as read, with its path, for the write-back.
void keepForWriteBack(DropFilePassThrough& drop, const std::string& path,
                      std::vector<std::string> lines);

}  // namespace quorvan
