/*
 * Tests whether a named file can be opened for reading, after cutting the name at its first NUL
 * and at 79 characters.
 */
#include "display/file_exists.h"

#include "platform/files.h"

namespace quorvan {

bool fileExists(const std::string& name) {
  std::string path = name.substr(0, name.find('\0'));
  if (path.size() > 79)
    path.resize(79);
  if (path.empty())
    return false;
  return canOpenForReading(path);
}

}  // namespace quorvan
