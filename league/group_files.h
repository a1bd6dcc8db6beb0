#pragma once
// The league's files, shared by the users of one group: the door (any user of the group,
// under any umask), the league's tool (another user of it) and the mailer's user, who
// reads the packets and flow files through the group.
// - What these make is group-readable and group-writable whatever the umask.
// - A regular file is replaced by a new file of the writer's, renamed over it, so a file
//   another member of the group made is replaced, not refused (as VESKAR.PLR is); a
//   device or a FIFO is written in place, as writeWholeFile does.
// - Run by root, a new file or directory takes the group of the directory it is made in,
//   so the group's users can go on with it.
#include <string>
#include <string_view>

#include "platform/files.h"

namespace quorvan {

// Makes `contents` the whole of the file at `path`, as above. Where the directory takes no
// new file but the file itself may be written (a bulletin in the BBS's directory), it is
// rewritten in place, as writeWholeFile does.
WriteResult writeGroupShared(const std::string& path, std::string_view contents);
// Appends `bytes` to the file at `path`, making it group-writable when it is made.
WriteResult appendGroupShared(const std::string& path, std::string_view bytes);
// Opens a file of ours already open on `fd` (the league's lock file) to the group: its
// group may read and write it, and a file of root's takes the group of `directory`.
void openFileToTheGroup(int fd, const std::string& directory);
// Makes the directory group-readable, -writable and -searchable (a setgid bit it takes
// from its parent stays); 0 when it is made or was there already as a directory.
int makeGroupDirectory(const std::string& path);

}  // namespace quorvan
