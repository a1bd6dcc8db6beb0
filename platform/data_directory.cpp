/*
 * Builds the hint that shows where the tool looked. If getcwd fails, for example because the path
 * is too long or was removed, it names "." instead of the directory.
 */
#include "platform/data_directory.h"

#include <unistd.h>

#include <climits>

namespace quorvan {

std::string dataDirectoryHint(const std::string& rerun) {
  char here[PATH_MAX];
  const std::string workingDirectory =
      ::getcwd(here, sizeof here) != nullptr ? std::string(here) : std::string(".");
  return "QUORVAN_DATA is not set, so only the working directory (" + workingDirectory +
         ") was looked in; the package keeps the board's files in " + kPackageDataDirectory +
         ": QUORVAN_DATA=" + kPackageDataDirectory + " " + rerun;
}

}  // namespace quorvan
