#pragma once
// The machine's clocks: the local wall clock (time of day and date) for everything the
// door reckons in minutes and seconds since midnight, and a monotonic clock for frame
// deadlines and waits. Every wait in the door goes through here, so tests run on a fake.
#include <chrono>
#include <cstdint>
#include <span>
#include <string>

namespace quorvan {

struct WallTime {
  int year = 1994;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;  // 0-999, for waits to the next whole second
};

// Monotonic time since an arbitrary origin.
using MonoTime = std::chrono::nanoseconds;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual WallTime wallNow() = 0;
  virtual MonoTime monoNow() = 0;
  // Seconds since 1970 UTC, for records other machines read. A clock that knows no time
  // zone (a test's) takes its wall time as UTC.
  virtual std::int64_t unixNow();
  // Waits until the deadline; nothing else is looked at meanwhile.
  virtual void sleepUntil(MonoTime deadline) = 0;
  // Blocks until one of the descriptors is readable (or hung up) or the deadline passes.
  // Descriptors below 0 are ignored. May return early; callers re-check their sources.
  virtual void waitReadable(std::span<const int> fds, MonoTime deadline) = 0;
};

// Seconds since 1970 of `t` read as UTC.
std::int64_t secondsSinceEpochAsUtc(const WallTime& t);

// "hh:mm:ss", the clock text.
std::string clockText(const WallTime& t);
// "mm-dd-yyyy", the date text.
std::string dateText(const WallTime& t);
// hour x 3600 + minute x 60 + second.
std::int32_t secondsOfDay(const WallTime& t);
// hour x 60 + minute.
int minuteOfDay(const WallTime& t);

class SystemClock final : public Clock {
 public:
  WallTime wallNow() override;
  MonoTime monoNow() override;
  std::int64_t unixNow() override;
  void sleepUntil(MonoTime deadline) override;
  void waitReadable(std::span<const int> fds, MonoTime deadline) override;
};

}  // namespace quorvan
