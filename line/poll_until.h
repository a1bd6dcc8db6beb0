#pragma once
// One blocking look at a real line's descriptors, and at the hang-up signal's wake-up,
// until one is ready or the deadline passes. It may return early: the caller looks at what
// it waits for again and calls once more.
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <span>

#include "platform/signals.h"

namespace quorvan {

// `fds` has one free entry at its end for the wake-up; `count` are in use before it.
inline void pollUntil(std::span<pollfd> fds, nfds_t count,
                      std::chrono::steady_clock::time_point deadline) {
  if (int wake = hangupWakeFd(); wake >= 0 && count < fds.size())
    fds[count++] = pollfd{wake, POLLIN, 0};
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  // At most a minute at once: a wait that long is looked at again anyway.
  const int timeout = static_cast<int>(std::clamp<long long>(left.count(), 0, 60'000));
  ::poll(fds.data(), count, timeout);
}

}  // namespace quorvan
