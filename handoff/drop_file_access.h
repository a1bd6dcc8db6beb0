#pragma once
// The drop files' file access, shared by every format: the bounded read of a text file,
// the write-back's replacement of a drop file, and the one place where a fault a parser or
// a file step returned ends the program in the error trap.
#include <string>
#include <vector>

#include "dropformats/drop_fault.h"
#include "platform/trusted_path.h"

namespace quorvan {

class Session;

// The links a file the door writes back (a drop file, a BBS's record file) may be reached
// through: besides the rule for shared directories, another user's link only to that
// user's own file, so that no one can point the write-back at a file they could not
// write themselves. The file is read by the same rule, so the door never takes a caller
// record from a file it would refuse to write back.
inline constexpr LinkRule kWrittenBackLinks = LinkRule::kOwnersOfTheirFiles;

// The error code of a file that could not be opened: 70 when a link on its path was
// refused, else 53.
int openFaultCode(int error);

// Ends in the error trap with the fault's code and location, naming `path`, the file the
// fault was found in ("" when none).
[[noreturn]] void endInFault(Session& session, const DropFault& fault,
                             const std::string& path = {});

// The value, or the end in the error trap with its fault, found in the file at `path`.
template <typename Value>
Value valueOrEnd(Session& session, Parsed<Value> parsed, const std::string& path = {}) {
  if (!parsed.ok())
    endInFault(session, parsed.fault(), path);
  return std::move(parsed).value();
}

// The bytes of a text file as far as its first `count` lines need (at most
// textReadLimit). A file that cannot be opened is a fault (openFaultCode) at `location`;
// one that opens but cannot be read (a directory) is code 57.
Parsed<std::string> readTextBytes(const std::string& path, std::size_t count, int location,
                                  LinkRule rule = LinkRule::kTrustedOwners);

// Makes `contents` the drop file at `path` (replaced atomically when it is a regular
// file, with its owner, group and mode kept; reached by kWrittenBackLinks); a failure ends
// in the error trap (code 75) at `location`.
void replaceDropFile(Session& session, const std::string& path, const std::string& contents,
                     int location);

// Keeps a text drop file's lines as read, with its path, for the write-back.
void keepForWriteBack(Session& session, std::vector<std::string> lines);

}  // namespace quorvan
