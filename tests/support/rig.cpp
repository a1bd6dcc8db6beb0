/*
 * Builds the rig's Session over its fake clock, console, line, environment, log and file system,
 * with settings on the temp directory; the helpers fill the caller record as a start would, then
 * have the session take it with recordComplete. callerScreen feeds its screen only what the line
 * has sent since the last call.
 */
#include "tests/support/rig.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "visit/carrier.h"
#include "visit/start.h"

namespace quorvan::testing {

Rig::Rig(WallTime start) : clock(start) {
  session = std::make_unique<Session>(Platform{clock, console, line, environment, log, files});
  VisitConfig& settings = config();
  settings.workDirectory = dir.path();
  settings.gameTitle = "Quorvan V1.1a";
  settings.inactivityLimit = 300;
}

void Rig::remoteCaller(bool ansi, bool colour) {
  auto& c = caller();
  c.userName = "JOHN DOE";
  c.firstName = "JOHN";
  c.connectSpeed = "2400";
  c.comPort = 1;
  c.nodeNumber = 1;
  c.minutesAllowed = 60;
  c.localMode = false;
  c.localDisplay = true;
  c.ansiOn = ansi;
  c.colourOn = colour;
  config().bbsName = "Test BBS";
  session->recordComplete();
  line.open(LineOptions{.comPort = 1});
}

void Rig::visitChangedTheRecord() {
  session->recordComplete();
  const CallerRecord& c = session->caller;
  session->visitClock.noteShown(
      TimeFigures{c.minuteNow, c.minutesInDoor, c.minutesOn, c.minutesLeft});
}

void Rig::localSession() {
  setUpLocalSession(caller(), config(), clock.wallNow());
  session->recordComplete();
}

LocalScreen& Rig::callerScreen() {
  const std::string& sent = line.sent();
  // If the line's sent text is shorter than what was replayed, as after it is cleared, replay
  // starts again from its first byte: with 100 replayed and 40 now sent, all 40 are replayed.
  if (sent.size() < replayed_)
    replayed_ = 0;
  callerScreen_.write(std::string_view(sent).substr(replayed_));
  replayed_ = sent.size();
  return callerScreen_;
}

}  // namespace quorvan::testing
