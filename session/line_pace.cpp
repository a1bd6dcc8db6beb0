/*
 * Reckons how much the caller's line can take now, from the connect speed's drain and what the
 * line says it still holds. Each byte sent raises a running total stamped with the time it was
 * sent, and the total falls linearly at the rate until asked. A rate of 0 turns the reckoning off,
 * leaving only the fixed limit and the line's own count.
 */
#include "session/line_pace.h"

#include <algorithm>
#include <charconv>
#include <chrono>

namespace quorvan {

std::uint32_t LinePace::bytesPerSecondOf(std::string_view connectSpeed) {
  // The digits the speed starts with: "2400", "14400 BAUD", "38400" (ARQ or other words
  // after it are the modem's); anything else names no speed.
  std::size_t begin = connectSpeed.find_first_not_of(' ');
  if (begin == std::string_view::npos)
    return 0;
  std::uint64_t bits = 0;
  const char* first = connectSpeed.data() + begin;
  const char* last = connectSpeed.data() + connectSpeed.size();
  auto [end, error] = std::from_chars(first, last, bits);
  // Only speeds from 300 up to below 38400 count: "14400 BAUD" gives 1440 bytes a second, "38400"
  // or "110" give 0.
  if (error != std::errc() || end == first || bits < 300 || bits >= kPortSpeeds)
    return 0;
  return static_cast<std::uint32_t>(bits / 10);
}

LinePace::LinePace(std::uint32_t bytesPerSecond, MonoTime horizon, std::size_t unnamedLimit)
    : rate_(bytesPerSecond), horizon_(horizon), unnamedLimit_(unnamedLimit) {}

std::size_t LinePace::draining(MonoTime now) const {
  if (rate_ == 0 || now <= at_)
    return static_cast<std::size_t>(draining_);
  const double seconds = std::chrono::duration<double>(now - at_).count();
  // Linear drain, never below zero: 300 bytes pending, 0.1 s later at 960 bytes a second, leave
  // 204.
  return static_cast<std::size_t>(std::max(0.0, draining_ - seconds * rate_));
}

void LinePace::noteSent(std::size_t bytes, MonoTime now) {
  if (rate_ == 0)
    return;
  // A clock reading earlier than at_ never rewinds the stamp.
  draining_ = static_cast<double>(draining(std::max(now, at_))) + static_cast<double>(bytes);
  at_ = std::max(now, at_);
}

std::size_t LinePace::limit() const {
  if (rate_ == 0)
    return unnamedLimit_;
  const double seconds = std::chrono::duration<double>(horizon_).count();
  // At least 1: at 240 bytes a second a 150 ms horizon allows 36.
  return std::max<std::size_t>(1, static_cast<std::size_t>(seconds * rate_));
}

std::size_t LinePace::room(MonoTime now, std::optional<std::size_t> lineQueued) const {
  std::size_t waiting = draining(now);
  if (lineQueued)
    waiting = std::max(waiting, *lineQueued);
  const std::size_t most = limit();
  return waiting >= most ? 0 : most - waiting;
}

}  // namespace quorvan
