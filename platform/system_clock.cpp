#include <poll.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/clock.h"
#include "platform/signals.h"

namespace quorvan {

std::string clockText(const WallTime& t) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", t.hour % 100, t.minute % 100,
                t.second % 100);
  return buffer;
}

std::string dateText(const WallTime& t) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", t.month % 100, t.day % 100,
                t.year % 10000);
  return buffer;
}

std::int32_t secondsOfDay(const WallTime& t) {
  return t.hour * 3600 + t.minute * 60 + t.second;
}

int minuteOfDay(const WallTime& t) {
  return t.hour * 60 + t.minute;
}

std::int64_t secondsSinceEpochAsUtc(const WallTime& t) {
  using namespace std::chrono;
  const sys_days day = year{t.year} / month{static_cast<unsigned>(t.month)} /
                       std::chrono::day{static_cast<unsigned>(t.day)};
  return (day + hours{t.hour} + minutes{t.minute} + seconds{t.second}).time_since_epoch().count();
}

std::int64_t Clock::unixNow() {
  return secondsSinceEpochAsUtc(wallNow());
}

std::int64_t SystemClock::unixNow() {
  return static_cast<std::int64_t>(::time(nullptr));
}

WallTime SystemClock::wallNow() {
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  time_t now = ts.tv_sec;
  struct tm local {};
  localtime_r(&now, &local);
  return WallTime{local.tm_year + 1900,
                  local.tm_mon + 1,
                  local.tm_mday,
                  local.tm_hour,
                  local.tm_min,
                  local.tm_sec,
                  static_cast<int>(ts.tv_nsec / 1000000)};
}

MonoTime SystemClock::monoNow() {
  struct timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

void SystemClock::sleepUntil(MonoTime deadline) {
  struct timespec ts {};
  auto secs = std::chrono::duration_cast<std::chrono::seconds>(deadline);
  ts.tv_sec = secs.count();
  ts.tv_nsec = (deadline - secs).count();
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    // A hang-up cuts the sleep short: the front end kills the door moments after it
    // signals, so the check point after the wait must come at once. Other signals
    // only interrupt; the sleep goes on.
    if (hangupSignalled())
      return;
  }
}

void SystemClock::waitReadable(std::span<const int> fds, MonoTime deadline) {
  std::vector<pollfd> polled;
  for (int fd : fds) {
    if (fd >= 0)
      polled.push_back(pollfd{fd, POLLIN, 0});
  }
  // The hang-up wake-up pipe, so a signal that arrives just before the wait still ends it.
  if (hangupWakeFd() >= 0)
    polled.push_back(pollfd{hangupWakeFd(), POLLIN, 0});
  MonoTime left = deadline - monoNow();
  if (left <= MonoTime::zero())
    return;
  struct timespec ts {};
  auto secs = std::chrono::duration_cast<std::chrono::seconds>(left);
  ts.tv_sec = secs.count();
  ts.tv_nsec = (left - secs).count();
  // A signal ends the wait early (EINTR); the caller re-checks and waits again.
  ppoll(polled.data(), polled.size(), &ts, nullptr);
}

}  // namespace quorvan
