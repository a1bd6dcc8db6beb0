/*
 * Simulates time for tests. Monotonic time is the offset now_, and only sleeps, input waits and
 * advance move it. Each of these goes through advanceTo, which runs the events scheduled by at in
 * time order. Wall time is the start's wall time plus now_, with seconds carried into days and
 * days carried across month and year ends.
 */
#include "testing/fake_clock.h"

#include <stdexcept>

namespace quorvan {

namespace {

bool isLeap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // `month` runs from 1 to 12. February gets 29 days in a leap year such as 2000, but not in 1900.
  return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

}  // namespace

FakeClock::FakeClock(WallTime start) : start_(start) {}

WallTime FakeClock::wallNow() {
  WallTime t = start_;
  // Adding the start's seconds of the day lets one division carry into days. A start of 10:00:00
  // (36000 s) advanced by 50400 s gives 86400, which is the next day at 00:00:00.
  long long total =
      std::chrono::duration_cast<std::chrono::seconds>(now_).count() + secondsOfDay(start_);
  long long days = total / 86400;
  long long rest = total % 86400;
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  t.millisecond =
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now_).count() % 1000);
  // Steps one day at a time so that month lengths and leap years are honoured.
  for (; days > 0; --days) {
    if (++t.day > daysInMonth(t.year, t.month)) {
      t.day = 1;
      if (++t.month > 12) {
        t.month = 1;
        ++t.year;
      }
    }
  }
  return t;
}

bool FakeClock::advanceTo(MonoTime target, bool stopAtEvent) {
  bool ran = false;
  while (!events_.empty() && events_.begin()->first <= target) {
    // The event is taken out before it runs, so it can schedule further events, even at the same
    // time, without disturbing the loop.
    auto node = events_.extract(events_.begin());
    // An event scheduled in the past runs without moving time back.
    if (node.key() > now_) {
      waited_ += node.key() - now_;
      now_ = node.key();
    }
    node.mapped()();
    ran = true;
    // For an input wait, return after the first event so the caller re-checks its sources. Time
    // stays at that event and does not reach the deadline.
    if (stopAtEvent)
      return true;
  }
  if (target > now_) {
    waited_ += target - now_;
    now_ = target;
  }
  return ran;
}

void FakeClock::sleepUntil(MonoTime deadline) {
  advanceTo(deadline, false);
}

void FakeClock::waitReadable(std::span<const int>, MonoTime deadline) {
  advanceTo(deadline, true);
}

void FakeClock::advance(MonoTime by) {
  advanceTo(now_ + by, false);
}

void FakeClock::at(MonoTime at, std::function<void()> event) {
  events_.emplace(at, std::move(event));
}

}  // namespace quorvan
