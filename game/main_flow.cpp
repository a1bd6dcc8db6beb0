// The entry of a visit: the program settings, the session's start, the game's own
// configuration lines, terminal detection, then the visit and the session's end.
#include "game/main_flow.h"

#include <cctype>

#include "game/game.h"
#include "game/visit.h"
#include "platform/text.h"
#include "session/session.h"
#include "visit/charset_probe.h"
#include "visit/end.h"
#include "visit/start.h"
#include "visit/term_detect.h"
#include "visit/visit_wait.h"

namespace quorvan {

namespace {

// The support BBS's telephone number: QUORVAN_SUPPORT_PHONE when the sysop sets it.
// Control characters are dropped and the number is cut to 30 characters.
std::string supportPhone(const Session& session) {
  auto configured = session.platform.environment.get("QUORVAN_SUPPORT_PHONE");
  if (!configured)
    return kDefaultSupportPhone;
  std::string phone;
  for (char c : *configured) {
    if (static_cast<unsigned char>(c) >= 32 && c != 127)
      phone += c;
  }
  phone = trimTrailing(phone.substr(0, 30));
  return phone.empty() ? kDefaultSupportPhone : phone;
}

}  // namespace

void runVisit(Session& session, const std::vector<std::string>& words) {
  auto settings = [](VisitConfig& config) {
    config.gameTitle = "Quorvan " + std::string(kScreenVersion);
    config.titleSuffix = "";
    config.inactivityLimit = 300;
    config.ripProbe = true;
  };
  GameSettings gameSettings;
  auto lineOpen = [&](VisitStart& start) {
    // The two lines after the start-up lines name the bulletins; a local session has no
    // configuration file, so its paths stay empty and no bulletin is written.
    gameSettings.ansiBulletinPath = trimTrailing(session.configFile.take().value_or(""));
    gameSettings.plainBulletinPath = trimTrailing(session.configFile.take().value_or(""));
    session.configFile.close();
    gameSettings.supportPhone = supportPhone(session);
    detectTerminal(start);
    chooseCharacterSet(start);
    start.caller().userName = trimTrailing(asciiUpper(session.caller.userName));
    start.config().bbsName = asciiUpper(session.config.bbsName);
  };
  startVisit(session, words, {.settings = settings, .lineOpen = lineOpen});

  Game game(session);
  game.settings = std::move(gameSettings);
  playVisit(game);
  pause(session, pauseUnits(4));
  endVisit(session, GoodbyeLines::kSkip);
}

}  // namespace quorvan
