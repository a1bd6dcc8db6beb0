// A caller whose name from the drop file carries the 8-bit CSI (0x9B, ESC [ to a terminal
// that takes 8-bit controls) plays a game: the control reaches neither the score table,
// nor the bulletins, nor the caller's screen, nor the sysop's status line, and the caller
// record keeps the name as the BBS wrote it for the drop file's write-back.
#include <gtest/gtest.h>

#include <string>

#include "game/game.h"
#include "game/high_scores.h"
#include "game/round.h"
#include "game/visit.h"
#include "tests/game/game_fixture.h"
#include "tests/support/rig.h"

namespace quorvan {
namespace {

TEST(CallerName, AnEightBitControlInTheNameReachesNoFileAndNoScreen) {
  const std::string kName =
      "EVIL\x9b"
      "2J\xff";  // clear the screen
  testing::Rig rig;
  testing::startRemoteVisit(rig);
  rig.caller().userName = kName;
  drawStatusLine(rig.s());
  Game game{rig.s()};
  game.settings.ansiBulletinPath = "TOPSCORE.ANS";
  game.settings.plainBulletinPath = "TOPSCORE.TXT";
  startNewGame(game);
  rig.line.type("Q");
  playGame(game);
  rig.line.type("\r");
  showBulletin(game);

  EXPECT_EQ(rig.dir.read("VESKAR.PLR"), "EVILc2J\r\n0\r\nNOBODY YET\r\n0\r\n");
  for (const char* file : {"VESKAR.PLR", "TOPSCORE.ANS", "TOPSCORE.TXT"}) {
    SCOPED_TRACE(file);
    const std::string bytes = rig.dir.read(file);
    EXPECT_EQ(bytes.find('\x9b'), std::string::npos);
    EXPECT_EQ(bytes.find('\xff'), std::string::npos);
  }
  const std::string& sent = rig.line.sent();
  EXPECT_EQ(sent.find('\x9b'), std::string::npos);
  EXPECT_EQ(sent.find('\xff'), std::string::npos);
  EXPECT_EQ(rig.callerScreen().rowText(5).substr(2, 28), "  [1]      0 EVILc2J        ");
  EXPECT_NE(rig.s().output.local().rowText(24).find("(2400) EVILc2J "), std::string::npos)
      << rig.s().output.local().rowText(24);
  EXPECT_EQ(rig.caller().userName, kName);
}

}  // namespace
}  // namespace quorvan
