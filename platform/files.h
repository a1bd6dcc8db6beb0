#pragma once
// File access for the door: bounded reads, whole-file writes of files that others read
// (drop files, the high-score file, bulletins), appends for the error log, and the
// case-insensitive look-up of files derived from another file's name.
//
// Every change and read goes through a FileSystem (platform/file_system.h), the machine's
// unless a test hands in one that fails.
//
// Every path comes from a sysop's configuration or a BBS, so a path may name a device, a
// FIFO or a link to one. Reads never block and never take more than the caller's limit;
// only regular files are ever replaced. Every path is walked by the rule of
// platform/trusted_path.h: a link that someone who may write a shared directory planted
// there is not followed (the error is kUntrustedLinkError).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/trusted_path.h"

namespace quorvan {

enum class ReadStatus { kRead, kNotOpened, kNotRead, kTooLarge };

struct FileRead {
  ReadStatus status = ReadStatus::kNotOpened;
  std::string contents;
  bool reachedEnd = false;  // the file ended inside `contents`
  int error = 0;            // errno when not opened or not read
  bool ok() const { return status == ReadStatus::kRead; }
};

// Reads the file from its start until it ends, `enough` (given what has been read so far)
// says the caller has what it needs, or more than `limit` bytes are in: then kTooLarge,
// with what was read. Opened without blocking: a FIFO with no writer reads as empty, one
// whose writer sends nothing is kNotRead.
FileRead readFile(const std::string& path, std::size_t limit,
                  const std::function<bool(std::string_view)>& enough = {},
                  LinkRule rule = LinkRule::kTrustedOwners, FileSystem& files = machineFiles());

// Up to `count` bytes of the file from `offset` on (fewer at its end), read in place
// without blocking: a FIFO or a device that cannot seek is kNotRead.
FileRead readFileAt(const std::string& path, std::uint64_t offset, std::size_t count,
                    LinkRule rule = LinkRule::kTrustedOwners, FileSystem& files = machineFiles());

// True when the file can be opened for reading.
bool canOpenForReading(const std::string& path, LinkRule rule = LinkRule::kTrustedOwners);
// 0 when the file can be opened for reading, else the errno of the failure.
int openForReadingError(const std::string& path, LinkRule rule = LinkRule::kTrustedOwners);

enum class FileKind { kMissing, kRegular, kDirectory, kOther };
// What `path` names, following links; kOther is a device, a FIFO or a socket.
// A path refused for a link on it is kMissing.
FileKind fileKind(const std::string& path, LinkRule rule = LinkRule::kTrustedOwners);

// The mode a file the door makes is opened with: the umask decides, so a group that
// shares the data directory (umask 002) can update what another member wrote.
inline constexpr unsigned kNewFileMode = 0666;

// Whom a file the door makes is for.
enum class NewFile {
  // The umask decides its mode: the BBS's files and the bulletins.
  kUmask,
  // The users of one group share it (the door's and the league tool's files in the data
  // directory and the outbound, which doors and tools of different users of the games group
  // update): group read and write whatever the umask, and a new file the group of the
  // directory it is made in (where the writer may give it: root, or a member), as a
  // set-group-id directory would give it.
  kGroupShared,
};

// The mode of a new kGroupShared file: kNewFileMode less the umask, with group read and
// write added.
unsigned groupSharedMode();

struct WriteResult {
  int error = 0;  // errno of the failure, 0 on success
  bool ok() const { return error == 0; }
};

// Makes `contents` the whole of the file at `path`.
// - A regular file (or a link to one, which keeps pointing at it) or a new file is
//   replaced atomically: a temporary file beside it with the old file's owner, group and
//   mode, flushed, renamed over it, so readers see the old file or the new one. Where the
//   door may not give the new file that owner or group (the old file is another user's),
//   or its directory takes no new file, it is rewritten in place instead; where it may
//   not write the file either, the file stays as it was (EPERM or EACCES).
// - A character device or a FIFO is written in place, never replaced; a FIFO with no
//   reader, or one that takes nothing for a while, is a failure.
// - A directory, a block device or a socket is left alone: a failure.
// Temporary files this function left behind in the directory (a process killed
// mid-write) are removed once they are old.
WriteResult writeWholeFile(const std::string& path, std::string_view contents,
                           LinkRule rule = LinkRule::kTrustedOwners,
                           FileSystem& files = machineFiles());

// Makes `contents` the whole of a file that the users of one group share. A regular file,
// or a new one, is replaced atomically by a new file of the writer's (its group the old
// file's when the writer is in it, else the directory's) with groupSharedMode(): a file
// another member of the group made is replaced, not refused, since a replacement needs
// only the directory. Where the directory takes no new file, a file we may write is
// rewritten in place. A link, a device, a FIFO or a directory as writeWholeFile.
WriteResult writeGroupFile(const std::string& path, std::string_view contents,
                           LinkRule rule = LinkRule::kTrustedOwners,
                           FileSystem& files = machineFiles());

// Makes a new file of `contents` at `path` for the group (groupSharedMode()), never
// replacing anything already there (EEXIST): written whole and flushed under a temporary
// name, then linked to its own, so no reader sees it half-written.
WriteResult writeNewGroupFile(const std::string& path, std::string_view contents,
                              LinkRule rule = LinkRule::kTrustedOwners,
                              FileSystem& files = machineFiles());

// Writes `bytes` into the existing file at `offset`, in place, with one write, and flushes
// it (a device that cannot be flushed has nothing to flush). Never creates the file and
// never waits for a FIFO's reader.
WriteResult writeFileAt(const std::string& path, std::uint64_t offset, std::string_view bytes,
                        LinkRule rule = LinkRule::kTrustedOwners,
                        FileSystem& files = machineFiles());

// Writes every byte to an open descriptor; while a non-blocking one is full it waits, at
// most two seconds in all. False (errno set) on failure.
bool writeAll(int fd, std::string_view bytes, FileSystem& files = machineFiles());

// Appends `bytes` to the file, creating it (with the mode `newFile` asks for); never
// truncates, never blocks on a FIFO.
WriteResult appendToFile(const std::string& path, std::string_view bytes,
                         NewFile newFile = NewFile::kUmask, FileSystem& files = machineFiles());

// The file in the same directory as `path` whose name equals `path`'s last component
// ignoring case: `path` itself when it exists, else the first case-insensitive match,
// else `path` unchanged.
std::string findCaseInsensitive(const std::string& path);

// The names in `directory` that start with `prefix` (links and all), in no order, and
// the errno when the directory could not be read (0 when it was).
struct DirectoryNames {
  std::vector<std::string> names;
  int error = 0;
};
DirectoryNames listNamesStartingWith(const std::string& directory, std::string_view prefix,
                                     FileSystem& files = machineFiles());
// The same names; none where the directory could not be read.
std::vector<std::string> namesStartingWith(const std::string& directory, std::string_view prefix,
                                           FileSystem& files = machineFiles());

// Splits text into lines at CR LF, a lone LF or a lone CR; a trailing line end does not
// make an extra empty line.
std::vector<std::string> splitLines(std::string_view text);
// A file's text without the end-of-file marks (1Ah) that old editors leave at its very
// end; a 1Ah anywhere else is an ordinary byte.
std::string_view withoutTrailingEndMarks(std::string_view text);
// The text before its first end-of-file mark, as a screen shows a file.
std::string_view beforeEndMark(std::string_view text);

// The prefix of the temporary files writeWholeFile makes.
inline constexpr std::string_view kTemporaryPrefix = ".quorvan-tmp-";

}  // namespace quorvan
