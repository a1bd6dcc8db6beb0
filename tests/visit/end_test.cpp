/*
 * Checks how a visit says goodbye: goodbyePadding's centring figure for one line of text, and what
 * endVisit sends to a plain and to an ANSI caller whose cursor sits on row 5.
 */
#include "visit/end.h"

#include <gtest/gtest.h>

#include "session/session_end.h"
#include "tests/visit/visit_fixture.h"

namespace quorvan::testing {
namespace {

TEST(GoodbyePadding, HalfTheRoomWithHalvesToEven) {
  struct Case {
    std::string text;
    int padding;
  };
  // The padding is half of 80 less the text's length, a half rounded to the even number; text
  // longer than 78 counts as 78. So the 79-long line leaves 2 and pads 1, and empty text pads 40.
  const Case cases[] = {
      {"THANK YOU FOR USING " + std::string(21, 't'), 20},  // 39 / 2 = 19.5 -> 20
      {"THANK YOU FOR USING " + std::string(23, 't'), 18},  // 37 / 2 = 18.5 -> 18
      {"THANK YOU FOR USING Quorvan V1.1a", 24},            // 47 / 2 = 23.5 -> 24
      {std::string(40, 'x'), 20},
      {"PLEASE WAIT WHILE " + std::string(52, 'b') + " RELOADS.", 1},  // cut to 78
      {"", 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(goodbyePadding(c.text), c.padding);
  }
}

class DoorEndTest : public DoorTest {
 protected:
  // Left empty, so each test sets up its own caller through remote(ansi) in endWithGoodbye.
  void SetUp() override {}
  // Ends the session with the goodbye lines from row 5; the drop file of this type writes nothing.
  void endWithGoodbye(bool ansi) {
    remote(ansi);
    rig.config().gameTitle = std::string(21, 'T');
    // The spaces around the name must not reach the caller: the reload line expects "Test BBS"
    // alone.
    rig.config().bbsName = "  Test BBS  ";
    rig.caller().dropFormat = DropFormat::kGtUser;
    s().output.moveTo(5, 1);
    // Clears what start-up sent, so each test compares only the goodbye lines.
    rig.line.takeSent();
    EXPECT_TRUE(ends([&] { endVisit(s(), GoodbyeLines::kSay); }));
  }
};

TEST_F(DoorEndTest, PlainGoodbyeLinesArePaddedWithBlanks) {
  endWithGoodbye(false);
  const std::string thanks = "Thank you for using " + std::string(21, 'T');
  const std::string reload = "Please wait while Test BBS reloads.";
  // "PLEASE WAIT WHILE Test BBS RELOADS." is 35 long: 45 / 2 = 22.5 -> 22.
  EXPECT_EQ(rig.line.sent(), "\r\n" + std::string(20, ' ') + thanks + "\r\n\r\n" +
                                   std::string(22, ' ') + reload + " \r\n");
}

TEST_F(DoorEndTest, AnsiGoodbyeLinesAreCentredInTheMarkerColours) {
  endWithGoodbye(true);
  LocalScreen& caller = rig.callerScreen();
  const std::string thanks = "Thank you for using " + std::string(21, 'T');
  EXPECT_EQ(caller.rowText(6).find(thanks), caller.rowText(6).find_first_not_of(' '));
  EXPECT_NE(caller.rowText(6).find(thanks), std::string::npos);
  EXPECT_NE(caller.rowText(8).find("Please wait while Test BBS reloads. "), std::string::npos);
  // The ^ and | markers pick colours in the goodbye text and are never sent as characters.
  EXPECT_EQ(rig.line.sent().find('^'), std::string::npos);
  EXPECT_EQ(rig.line.sent().find('|'), std::string::npos);
  // The title in the ^ colour, not the line's yellow.
  int title = static_cast<int>(caller.rowText(6).find('T', caller.rowText(6).find("using"))) + 1;
  int thank = static_cast<int>(caller.rowText(6).find("Thank")) + 1;
  EXPECT_EQ(caller.cell(6, thank).attr, 0x0E);
  EXPECT_NE(caller.cell(6, title).attr, 0x0E);
}

}  // namespace
}  // namespace quorvan::testing
