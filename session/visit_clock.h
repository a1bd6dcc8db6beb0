#pragma once
// The visit's clock: when the door started, the minutes the sysop gave or took, the
// caller's last key, and from those and the wall clock the time figures (minutes on, in the
// door, left), computed whenever they are asked for, never kept: time left runs down
// whether or not anything is drawn.
#include <cstdint>
#include <optional>

#include "dropformats/caller_record.h"
#include "platform/clock.h"

namespace quorvan {

struct TimeFigures {
  std::int16_t minuteNow = 0;  // the minute of the day, past 1440 after midnight
  std::int16_t minutesInDoor = 0;
  std::int16_t minutesOn = 0;
  std::int16_t minutesLeft = 0;  // never below 0
};

class VisitClock {
 public:
  VisitClock(Clock& clock, const CallerRecord& caller) : clock_(clock), caller_(caller) {}
  VisitClock(const VisitClock&) = delete;
  VisitClock& operator=(const VisitClock&) = delete;

  // The door starts now: its first minute, no minutes from the sysop, a key just pressed.
  void start();
  // The door started at `minute` of the day.
  void startAt(int minute) { doorStartMinute_ = static_cast<std::int16_t>(minute); }

  // The time figures now, from the caller record's logon minute and minutes allowed.
  TimeFigures figuresNow() const;
  int minutesLeft() const { return figuresNow().minutesLeft; }

  // The figures the sysop's status line last computed (at every half minute, and when
  // the sysop changes the time, whether or not the local display shows them), which the
  // time check reads and the drop file's write-back records; none before the first.
  void noteShown(const TimeFigures& figures) { shown_ = figures; }
  const std::optional<TimeFigures>& shown() const { return shown_; }
  // The minutes left as last computed; as they are now before the first figures. The
  // visit ends on the figure the drop file then records, never on a newer one.
  int lastMinutesLeft() const { return shown_ ? shown_->minutesLeft : minutesLeft(); }

  // The sysop's change to the caller's minutes: minutes taken (+) or given back (-), held
  // within the 16-bit figure. The drop file's write-back records them as time used.
  void addSysopMinutes(int minutes);
  std::int16_t sysopMinutes() const { return sysopMinutes_; }

  // The caller (or the sysop) pressed a key now, or at `second` of the day.
  void noteKey();
  void noteKeyAt(std::int32_t second) { lastKeySecond_ = second; }
  // Seconds of the day at the last key.
  std::int32_t lastKeySecond() const { return lastKeySecond_; }
  // Seconds since the last key; an interval that passes midnight counts in full. Before any
  // key, the wait starts now.
  std::int32_t idleSeconds();

  // True once in each second of the day that falls on a half minute (:00 and :30), the
  // first time it is asked in that second.
  bool halfMinuteDue();

  // Seconds of the day on the wall clock now.
  std::int32_t secondOfDayNow() const;

 private:
  Clock& clock_;
  const CallerRecord& caller_;
  std::int16_t doorStartMinute_ = 0;
  std::int16_t sysopMinutes_ = 0;
  std::int32_t lastKeySecond_ = 0;
  std::int32_t lastHalfMinute_ = -1;
  std::optional<TimeFigures> shown_;
};

}  // namespace quorvan
