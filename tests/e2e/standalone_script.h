#pragma once
// The stand-alone service's script (dist/quorvan-standalone.in) as the package installs it,
// except that the settings file and the door it names are a test's own.
#include <string>

#include "tests/support/rig.h"

namespace quorvan::e2e {

// Writes the script into `dir` as quorvan-standalone, executable, reading `settings` and
// starting `program`; its path, or "" when the source lacks a name it should have.
std::string installStandaloneScript(const testing::TempDir& dir, const std::string& settings,
                                    const std::string& program);

}  // namespace quorvan::e2e
