#include "kit/kit_start.h"

#include "display/clear.h"
#include "session/visit_start.h"
#include "visit/charset_probe.h"
#include "visit/start.h"
#include "visit/term_detect.h"

namespace quorvan::kit {

namespace {

// ANSI and colour go together for a kit door: its text is placed and coloured by the same
// escape sequences, so a terminal that takes either takes both.
void takeGraphics(VisitStart& start) {
  CallerRecord& caller = start.caller();
  const bool graphics = caller.ansiOn || caller.colourOn;
  caller.ansiOn = graphics;
  caller.colourOn = graphics;
}

}  // namespace

void clearTheScreen(Session& session) {
  clearScreen(session, 0);
  // Not every terminal puts the cursor home when it clears.
  if (session.caller.ansiOn && session.output.reachesCaller())
    session.output.send("\x1b[H");
}

void startKitVisit(Session& session, const std::vector<std::string>& words,
                   const std::string& title) {
  auto settings = [&](VisitConfig& config) {
    config.gameTitle = title;
    config.dropStarsOnHandedConnection = false;
  };
  auto lineOpen = [](VisitStart& start) {
    detectTerminal(start);
    takeGraphics(start);
    chooseCharacterSet(start);
    start.session().output.setFlowingText(true);
    clearTheScreen(start.session());
  };
  startVisit(session, words, {.settings = settings, .lineOpen = lineOpen});
}

}  // namespace quorvan::kit
