#pragma once
// Lines as a DOS text file holds them: each ended with CR LF.
#include <string>
#include <vector>

namespace quorvan::testing {

inline std::string crlfLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines)
    bytes += line + "\r\n";
  return bytes;
}

}  // namespace quorvan::testing
