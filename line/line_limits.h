#pragma once
// What a real line allows: how long a send may wait for the caller to take anything (a
// stalled peer, or an XOFF never released) before the line counts as dead, and how many
// received bytes each layer keeps for the door.
#include <chrono>
#include <cstddef>

namespace quorvan {

struct LineLimits {
  std::chrono::milliseconds sendStall{30000};
  std::size_t receiveCapacity = 4096;
};

}  // namespace quorvan
