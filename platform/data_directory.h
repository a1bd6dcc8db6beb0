#pragma once
// Where the board's shared files are looked for: the directory QUORVAN_DATA names, else the
// working directory. A tool that finds nothing in the working directory because QUORVAN_DATA
// was not set says where it looked and how to point it at the package's directory.
#include <string>

namespace quorvan {

// The directory the Debian package makes for the files every node shares.
inline constexpr const char* kPackageDataDirectory = "/var/games/quorvan";

// The line a tool adds when QUORVAN_DATA was not set and nothing was found in the working
// directory; `rerun` is the command as the sysop would type it again ("quorvan --scores").
std::string dataDirectoryHint(const std::string& rerun);

}  // namespace quorvan
