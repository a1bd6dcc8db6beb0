#pragma once
// The screen-speed calibration shown once per visit before the instructions.
//
// The door paces play on the clock (see pacing.h), so nothing needs counting loop turns
// any more; the screen stays in its place in the visit with its message, bell and erase.
// The measurement waits on the clock for the next whole second of the time of day
// instead of spinning, and computes DelayCount from the seconds as the figure always
// was, for the record; pacing does not use it.
#include <cstdint>
#include <string>

namespace quorvan {

struct Game;

void calibrate(Game& game);
// The DelayCount of one measurement: `count` turns ran from the clock text `start` to
// `end` ("hh:mm:ss"). Zero when no second boundary fell inside (measure again).
std::int32_t delayCountFrom(std::int32_t count, const std::string& start, const std::string& end);

}  // namespace quorvan
