#include "game/calibration.h"

#include <chrono>
#include <string>

#include "display/display.h"
#include "visit/visit_wait.h"
#include "game/game.h"
#include "session/session.h"

namespace quorvan {

namespace {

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

// Waits on the clock until the time of day has passed its next whole second.
void waitForNextSecond(Session& session) {
  Clock& clock = session.platform.clock;
  WallTime now = clock.wallNow();
  auto rest = std::chrono::milliseconds(1000 - now.millisecond);
  waitUntil(session, clock.monoNow() + rest + std::chrono::milliseconds(1));
}

}  // namespace

void calibrate(Game& game) {
  Session& session = game.session;
  showMessage(session, kMessage);
  game.out.foreground = 15;
  game.out.background = 0;
  // The pause lasts until a wait for the next whole second sees the seconds of the time
  // of day move on (a wall clock that lags behind is waited for again).
  Clock& clock = session.platform.clock;
  int startSecond = 0;
  do {
    startSecond = clock.wallNow().second;
    waitForNextSecond(session);
  } while (clock.wallNow().second == startSecond);
  showMessage(session, std::string(kMessage.size(), ' '));
}

}  // namespace quorvan
