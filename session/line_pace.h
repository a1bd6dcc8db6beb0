#pragma once
// How much the caller's line can take now. Two sources: the connect speed the drop file
// names (on 8N1 at most speed / 10 bytes a second; what was sent drains at that rate), and
// what the line itself says it still holds, for the many BBSes that name the port's speed
// (38400, 115200) whatever the modem connected at. The output keeps at most `horizon` of
// its own bytes waiting on the line, so a frame loop never blocks on a slow line.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/clock.h"

namespace quorvan {

class LinePace {
 public:
  // Bytes a second the connect speed allows; 0 when the speed names none ("LOCAL", "",
  // a word) or names 38400 or more: what BBSes name for the port whatever the modem
  // connected at, and fast enough for every frame besides. Only the line's own count
  // tells then.
  static std::uint32_t bytesPerSecondOf(std::string_view connectSpeed);
  static constexpr std::uint64_t kPortSpeeds = 38400;

  // At most `horizon` of output waiting on the line; with no speed named, at most
  // `unnamedLimit` bytes.
  LinePace(std::uint32_t bytesPerSecond, MonoTime horizon, std::size_t unnamedLimit);

  // `bytes` went onto the line at `now`, as they cross it (after any encoding).
  void noteSent(std::size_t bytes, MonoTime now);
  // Bytes still on their way by the speed's reckoning.
  std::size_t draining(MonoTime now) const;
  // Bytes that may be sent now, given what the line says it holds (none: it cannot tell).
  std::size_t room(MonoTime now, std::optional<std::size_t> lineQueued) const;

  std::uint32_t bytesPerSecond() const { return rate_; }
  // The most the output keeps waiting on the line: `horizon` at the named speed.
  std::size_t limit() const;

 private:
  std::uint32_t rate_;
  MonoTime horizon_;
  std::size_t unnamedLimit_;
  // What was on its way at `at_`.
  double draining_ = 0;
  MonoTime at_{};
};

}  // namespace quorvan
