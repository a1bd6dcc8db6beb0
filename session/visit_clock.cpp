/*
 * Computes the time figures fresh from the wall clock on each call, measured from a few kept marks
 * (door start minute, sysop minutes, last key second, last half minute); counts that pass midnight
 * get a day added.
 */
#include "session/visit_clock.h"

#include <algorithm>

namespace quorvan {

namespace {

constexpr std::int32_t kSecondsPerDay = 86400;
constexpr int kMinutesPerDay = 1440;

// The figures are 16-bit; a drop file's extreme values must not wrap them round.
std::int16_t figure(int value) {
  return static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
}

}  // namespace

void VisitClock::start() {
  sysopMinutes_ = 0;
  startAt(minuteOfDay(clock_.wallNow()));
  noteKey();
}

TimeFigures VisitClock::figuresNow() const {
  int minuteNow = minuteOfDay(clock_.wallNow());
  if (minuteNow < doorStartMinute_)
    minuteNow += kMinutesPerDay;  // past midnight
  // Door started at minute 1430, now minute 5: minuteNow becomes 1445, so inDoor is 15.
  const int inDoor = minuteNow - doorStartMinute_;
  int on = minuteNow - caller_.logonMinute;
  if (on < 0)
    on += kMinutesPerDay;
  // 60 allowed, 10 taken by the sysop, 15 in the door: 35 left; a negative result is held at 0.
  const int left = std::max(0, caller_.minutesAllowed - sysopMinutes_ - inDoor);
  return TimeFigures{figure(minuteNow), figure(inDoor), figure(on), figure(left)};
}

void VisitClock::addSysopMinutes(int minutes) {
  sysopMinutes_ = figure(sysopMinutes_ + minutes);
}

void VisitClock::noteKey() {
  lastKeySecond_ = secondOfDayNow();
}

std::int32_t VisitClock::idleSeconds() {
  // A key noted at second 0 (midnight) also counts as no key yet.
  if (lastKeySecond_ < 1)
    lastKeySecond_ = secondOfDayNow();
  std::int32_t idle = secondOfDayNow() - lastKeySecond_;
  // Key at second 86390, now second 10: -86380 plus 86400 gives 20.
  return idle < 0 ? idle + kSecondsPerDay : idle;
}

bool VisitClock::halfMinuteDue() {
  const std::int32_t now = secondOfDayNow();
  if (now % 30 != 0) {
    // Clearing the mark off the half minute is what lets the same second of the next day fire
    // again.
    lastHalfMinute_ = -1;
    return false;
  }
  if (lastHalfMinute_ == now)
    return false;
  lastHalfMinute_ = now;
  return true;
}

std::int32_t VisitClock::secondOfDayNow() const {
  return secondsOfDay(clock_.wallNow());
}

}  // namespace quorvan
