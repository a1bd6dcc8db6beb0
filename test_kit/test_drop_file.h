#pragma once
// The drop file and configuration file a test kit visit starts from, made from the
// caller the test describes.
#include <string>
#include <vector>

#include "quorvan/test_kit.h"

namespace quorvan::kit {

// The drop file's name as a BBS writes it, and its bytes.
std::string dropFileName(const TestCaller& caller);
std::string dropFileBytes(const TestCaller& caller);
// The configuration file naming the drop file at `dropPath`, the BBS and the sysop, then
// the door's own lines.
std::string configurationBytes(const TestCaller& caller, const std::string& dropPath,
                               const std::vector<std::string>& doorLines);

}  // namespace quorvan::kit
