#pragma once
// The league's files, shared by the users of one group: the door (any user of the group,
// under any umask), the league's tool (another user of it) and the mailer's user, who
// reads the packets and flow files through the group. The writes are platform/files.h's
// for the group (writeGroupFile and the like): what they make is group-readable and
// group-writable whatever the umask, and a file another member of the group made is
// replaced by a new file of the writer's, not refused. Besides, run by root, a file or
// directory made anew takes the group of the directory it is made in, so the group's
// users can go on with it.
#include <string>
#include <string_view>

#include "platform/files.h"

namespace quorvan {

// Makes `contents` the whole of the file at `path` (writeGroupFile).
WriteResult writeGroupShared(const std::string& path, std::string_view contents,
                             FileSystem& files = machineFiles());
// Makes a new file of `contents` at `path`, never replacing one there (EEXIST).
WriteResult writeNewGroupShared(const std::string& path, std::string_view contents,
                                FileSystem& files = machineFiles());
// Appends `bytes` to the file at `path`, making it group-writable when it is made.
WriteResult appendGroupShared(const std::string& path, std::string_view bytes,
                              FileSystem& files = machineFiles());
// Makes the directory group-readable, -writable and -searchable (a setgid bit it takes
// from its parent stays); 0 when it is made or was there already as a directory.
int makeGroupDirectory(const std::string& path, FileSystem& files = machineFiles());
// Opens a file of ours already open on `fd` (the league's lock file) to the group: its
// group may read and write it, and a file of root's takes the group of `directory`.
void openFileToTheGroup(int fd, const std::string& directory, FileSystem& files = machineFiles());

}  // namespace quorvan
