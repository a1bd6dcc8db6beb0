// The fixed screens as the caller sees them, and the output helpers they are built on.
#include "game/screens.h"

#include <gtest/gtest.h>

#include <string>

#include "game/game.h"
#include "tests/game/game_fixture.h"
#include "tests/support/rig.h"

namespace quorvan {
namespace {

// Each test gets a rig and a Game built from its session. rig is declared first so it exists when
// game takes rig.s(), and the constructor body, which starts the remote visit, runs only after
// both members are built.
class ScreensTest : public ::testing::Test {
 protected:
  ScreensTest() { testing::startRemoteVisit(rig); }
  testing::Rig rig;
  Game game{rig.s()};
};

// showInPlace keeps row and column for the next write but clears blink and text. showLine also
// clears row and column and leaves the colours and markers alone.
TEST_F(ScreensTest, HelpersResetTheOneShotFieldsAndShowHereKeepsItsPlace) {
  PendingDisplay& out = game.out;
  out.foreground = 12;
  out.markers = true;
  out.row = 5;
  out.column = 10;
  out.blink = true;
  out.text = "AB";
  showInPlace(rig.s().output, out);
  EXPECT_EQ(out.row, 5);
  EXPECT_EQ(out.column, 10);
  EXPECT_EQ(out.blink, 0);
  EXPECT_TRUE(out.text.empty());
  out.text = "C";
  showInPlace(rig.s().output, out);  // over the A
  // Rows come back as 0-based strings while columns count from 1, so substr(9, 2) is columns 10
  // and 11: the C replaced the A, and the B stayed.
  EXPECT_EQ(rig.callerScreen().rowText(5).substr(9, 2), "CB");
  out.text = "line";
  showLine(rig.s().output, out);
  EXPECT_EQ(out.row, 0);
  EXPECT_EQ(out.column, 0);
  EXPECT_EQ(out.foreground, 12);  // colours and markers stay
  EXPECT_EQ(out.markers, 1);
  // The line ended with a line break, so the session's cursor went from row 5 to the first column
  // of row 6.
  EXPECT_EQ(rig.s().output.row(), 6);
  EXPECT_EQ(rig.s().output.column(), 1);
}

TEST_F(ScreensTest, TitleScreenShowsTheBannerAndTheControlKeys) {
  // Two ENTER keys are queued before the call so that key reads during the title screen find input
  // waiting.
  rig.line.type("\r\r");
  showTitleScreen(game);
  LocalScreen& screen = rig.callerScreen();
  for (int row = 1; row <= 12; ++row) {
    std::string text = screen.rowText(row).substr(0, 51);
    for (char c : text) {
      auto code = static_cast<unsigned char>(c);
      EXPECT_TRUE(c == ' ' || (code >= 185 && code <= 188) || code == 200 || code == 201 ||
                  code == 204 || code == 205)
          << row << ": " << int(code);
    }
    // Columns 52 to 59 stay blank, the gap between the banner and the key help that starts at
    // column 60.
    EXPECT_EQ(screen.rowText(row).substr(51, 8), std::string(8, ' ')) << row;
  }
  EXPECT_EQ(screen.rowText(13).substr(0, 51),
            "  * * * *      AN ON-LINE ARCADE GAME     * * * *  ");
  EXPECT_EQ(screen.cell(13, 12).attr, 0x4F);  // white on red
  EXPECT_EQ(screen.cell(13, 1).attr, 0x1E);   // yellow on blue
  EXPECT_EQ(screen.rowText(5).substr(59, 18), "To Operate Turret:");
  EXPECT_EQ(screen.rowText(7).substr(59, 14), "    [<] = Left");
  EXPECT_EQ(screen.rowText(8).substr(59, 15), "    [>] = Right");
  EXPECT_EQ(screen.rowText(9).substr(59, 14), "[SPACE] = Fire");
  EXPECT_EQ(screen.rowText(10).substr(59, 14), "    [Q] = Quit");
  // Index 65 of the row text and cell 66 are the same closing bracket. Cell 65 is the key just
  // before it, and cell 70 is the first letter of the action.
  for (int row = 7; row <= 10; ++row) {
    EXPECT_EQ(screen.rowText(row)[65], ']') << row;          // the closing brackets line up
    EXPECT_EQ(screen.cell(row, 65).attr & 0x0F, 14) << row;  // the key in yellow
    EXPECT_EQ(screen.cell(row, 66).attr & 0x0F, 6) << row;   // brackets in brown
    EXPECT_EQ(screen.cell(row, 70).attr & 0x0F, 15) << row;  // the action in white
  }
}

TEST_F(ScreensTest, InstructionsFillRowsOneToThirteen) {
  rig.line.type("\r");
  showInstructions(game);
  LocalScreen& screen = rig.callerScreen();
  EXPECT_EQ(screen.rowText(1).substr(0, 7), "QUORVAN");
  EXPECT_EQ(screen.rowText(3), std::string(80, ' '));
  EXPECT_EQ(screen.rowText(10).substr(0, 12), "On the left,");
  EXPECT_EQ(screen.rowText(13).substr(0, 24), "** GOOD LUCK, CAPTAIN **");
  // The low four bits of an attribute are its foreground, so only the text colour of each
  // paragraph's first cell is checked.
  EXPECT_EQ(screen.cell(1, 1).attr & 0x0F, 15);
  EXPECT_EQ(screen.cell(4, 1).attr & 0x0F, 10);
  EXPECT_EQ(screen.cell(7, 1).attr & 0x0F, 13);
  EXPECT_EQ(screen.cell(10, 1).attr & 0x0F, 14);
  EXPECT_EQ(screen.cell(13, 1).attr & 0x0F, 12);
}

TEST_F(ScreensTest, ClosingLinesNameTheGameTheBbsAndTheSupportNumber) {
  rig.config().bbsName = "THE PIT";
  game.settings.supportPhone = "(555) 555-0142";
  showClosingLines(game);
  LocalScreen& screen = rig.callerScreen();
  EXPECT_EQ(screen.rowText(20).substr(0, 55),
            "\xAE Closing Quorvan V1.1a and Returning You To: THE PIT \xAF");
  EXPECT_EQ(screen.rowText(21).substr(0, 69),
            "\xAE For Support Call NARWENDE BBS: (555) 555-0142 2400-14.4k 24 Hours \xAF");
  // Column 47 is the first letter of the configured BBS name. Column 20 on the next row is the
  // first letter of the fixed support board's name.
  EXPECT_EQ(screen.cell(20, 47).attr & 0x0F, 12);  // the BBS name in light red
  EXPECT_EQ(screen.cell(21, 20).attr & 0x0F, 14);
}

}  // namespace
}  // namespace quorvan
