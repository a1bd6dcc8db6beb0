#pragma once
// The file test, on a name cut at its first NUL and at 79 characters.
#include <string>

namespace quorvan {

// Whether the file can be opened for reading; never prompts.
bool fileExists(const std::string& name);

}  // namespace quorvan
