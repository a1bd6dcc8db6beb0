#pragma once
// The league's files, shared by the users of one group: the door (any user of the group,
// under any umask), the league's tool (another user of it) and the mailer's user, who
// reads the packets and flow files through the group. The writes are platform/files.h's
// for the group (writeGroupFile and the like): what they make is group-readable and
// group-writable whatever the umask, and a file another member of the group made is
// replaced by a new file of the writer's, not refused; a new one takes the group of the
// directory it is made in, so the group's users can go on with what root made. Here only
// what those writes do not cover: the league's lock file, which is opened, not written.
#include <string>
#include <string_view>

#include "platform/files.h"

namespace quorvan {

// Opens a file of ours already open on `fd` (the league's lock file) to the group: its
// group may read and write it, and a file of root's takes the group of `directory`.
void openFileToTheGroup(int fd, const std::string& directory, FileSystem& files = machineFiles());

}  // namespace quorvan
