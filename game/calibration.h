#pragma once
// The screen-speed calibration shown once per visit before the instructions.
//
// The door paces play on the clock (see pacing.h), so nothing is measured any more; the
// screen stays in its place in the visit with its message, bell and erase, and its pause
// waits on the clock until the time of day has passed a whole second.
namespace quorvan {

struct Game;

void calibrate(Game& game);

}  // namespace quorvan
