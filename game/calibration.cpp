#include "game/calibration.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "display/display.h"
#include "door/visit_wait.h"
#include "game/game.h"
#include "session/session.h"

namespace quorvan {

namespace {

constexpr std::int32_t kCountStep = 5000;
const std::string kMessage = "Calibrating Screen Speed...";

void showMessage(Session& session, const std::string& text) {
  DisplayArgs args{.text = text,
                   .foreground = 12,
                   .background = 0,
                   .blink = true,
                   .bell = true,
                   .row = 21,
                   .column = 1,
                   .lineEnd = true,
                   .centre = true,
                   .textCase = TextCase::kAsIs,
                   .markers = false};
  displayText(session.output, args);
}

int secondsOf(const std::string& clock) {
  return std::atoi(clock.substr(clock.size() >= 2 ? clock.size() - 2 : 0).c_str());
}

// Waits on the clock until the time of day has passed its next whole second.
void waitForNextSecond(Session& session) {
  Clock& clock = session.platform.clock;
  WallTime now = clock.wallNow();
  auto rest = std::chrono::milliseconds(1000 - now.millisecond);
  waitUntil(session, clock.monoNow() + rest + std::chrono::milliseconds(1));
}

}  // namespace

std::int32_t delayCountFrom(std::int32_t count, const std::string& start, const std::string& end) {
  int s1 = secondsOf(start);
  int s2 = secondsOf(end);
  if (s1 > s2)
    s2 += 60;
  if (s1 == s2)
    return 0;
  return static_cast<std::int32_t>(std::floor(static_cast<double>(count) / (s2 - s1) * 6));
}

void calibrate(Game& game) {
  Session& session = game.session;
  showMessage(session, kMessage);
  game.delayCount = kCountStep;
  game.out.foreground = 15;
  game.out.background = 0;
  for (;;) {
    std::string start = clockText(session.platform.clock.wallNow());
    waitForNextSecond(session);
    std::string end = clockText(session.platform.clock.wallNow());
    std::int32_t measured = delayCountFrom(game.delayCount, start, end);
    if (measured != 0) {
      game.delayCount = measured;
      break;
    }
    game.delayCount += kCountStep;
  }
  showMessage(session, std::string(kMessage.size(), ' '));
}

}  // namespace quorvan
