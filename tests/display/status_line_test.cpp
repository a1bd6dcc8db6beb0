// The sysop's rows 24 and 25: golden rows, colours, the time figures and the help toggle.
#include "display/status_line.h"

#include <gtest/gtest.h>

#include <string>

#include "session/session.h"
#include "tests/support/rig.h"

namespace quorvan {
namespace {

// The caller record is filled and marked complete. The visit clock starts at minute 600 (10:00)
// and the cursor is parked at 12,34, so tests can see that drawing puts it back.
struct StatusLineTest : ::testing::Test {
  explicit StatusLineTest(WallTime now = WallTime{1994, 12, 13, 10, 0, 0}) : rig(now) {
    rig.remoteCaller();
    CallerRecord& c = rig.caller();
    c.nodeNumber = 1;
    c.connectSpeed = "2400";
    c.errorCorrecting = true;
    c.userName = "JOHN DOE";
    c.dropFormat = DropFormat::kDoorSys;
    c.logonTime = "09:55";
    c.logonMinute = 9 * 60 + 55;
    c.lastCallDate = "12-01-94";
    c.securityLevel = 100;
    c.timesOn = 7;
    c.uploads = 3;
    c.downloads = 12;
    c.minutesAllowed = 60;
    rig.s().recordComplete();
    rig.s().visitClock.startAt(600);
    rig.s().output.moveTo(12, 34);
  }
  std::string row(int r) { return rig.s().output.local().rowText(r); }
  testing::Rig rig;
};

TEST_F(StatusLineTest, RemoteCallerGoldenRows) {
  drawStatusLine(rig.s());
  // The right end of row 24 shows 5 minutes on (600 − 595) and the logon time. Row 25 ends with 60
  // minutes left and the current time.
  EXPECT_EQ(row(24),
            "1 (2400E) JOHN DOE              Quorvan V1.1a                           5 09:55 ");
  EXPECT_EQ(row(25),
            "G (12-01-94)  Sec(0)=100  Times On= 7   Up:Dn=3:12         HOME=Help   60 10:00 ");
  EXPECT_EQ(rig.line.sent(), "");  // never for the caller
}

TEST_F(StatusLineTest, ColoursAndWhatIsLeftBehind) {
  // Drawing the status line clears a shown help flag. It restores the text window to rows 1–23,
  // attribute 0x0F and the cursor at 12,34, and leaves the cursor visible.
  rig.s().sysop.showHelp(true);
  drawStatusLine(rig.s());
  LocalScreen& screen = rig.s().output.local();
  EXPECT_EQ(screen.cell(24, 1).attr, 0x4E);  // node: yellow on red
  EXPECT_EQ(screen.cell(24, 2).attr, 0x4E);  // and its blank
  EXPECT_EQ(screen.cell(24, 3).attr, 0x70);
  EXPECT_EQ(screen.cell(25, 80).attr, 0x70);
  EXPECT_EQ(screen.cell(24, 74).attr, 0x70);  // no next-call mark outside PCBoard
  EXPECT_FALSE(rig.s().sysop.helpShown());
  EXPECT_EQ(screen.textTop(), 1);
  EXPECT_EQ(screen.textBottom(), 23);
  EXPECT_EQ(screen.attribute(), 0x0F);
  EXPECT_EQ(screen.cursorRow(), 12);
  EXPECT_EQ(screen.cursorColumn(), 34);
  EXPECT_TRUE(screen.cursorVisible());
}

TEST_F(StatusLineTest, PcBoardLocalCallerGoldenRows) {
  CallerRecord& c = rig.caller();
  c.dropFormat = DropFormat::kPcbSys;
  c.sysopNext = "N";
  c.nodeNumber = 12;
  c.localMode = true;  // no "E" in local mode, whatever the drop file said
  c.connectSpeed = "LOCAL";
  c.ansiOn = false;
  c.userName = "ALEXANDRA QUINTESSENTIAL-VANDERBILT";
  c.logonTime = "17:20";
  c.logonMinute = 17 * 60 + 20;  // yesterday: 1000 minutes on
  c.lastCallDate = "11-30-94";
  c.securityLevel = 110;
  c.timesOn = 12345;
  c.uploads = 1024;
  c.downloads = 77777;
  c.minutesAllowed = 1300;
  // Minutes left are 1300 − 66 = 1234 with none spent yet. Minutes on wrap past midnight: 600 +
  // 1440 − 1040 = 1000.
  rig.s().visitClock.addSysopMinutes(66);
  rig.s().recordComplete();
  drawStatusLine(rig.s());
  // The long name pushes the title right. The four-digit minutes on run straight into the
  // next-call mark N, and the times on are written with a thousands comma.
  EXPECT_EQ(row(24),
            "12(LOCAL) ALEXANDRA QUINTESSENTIAL-VANDERBILT  Quorvan V1.1a         1000N17:20 ");
  EXPECT_EQ(row(25),
            "A (11-30-94)  Sec(0)=110  Times On=12,345  Up:Dn=1024:77777HOME=Help 1234 10:00 ");
  EXPECT_EQ(rig.s().output.local().cell(24, 1).attr, 0x4E);
  EXPECT_EQ(rig.s().output.local().cell(24, 2).attr, 0x4E);
  EXPECT_EQ(rig.s().output.local().cell(24, 3).attr, 0x70);
  EXPECT_EQ(rig.s().output.local().cell(24, 74).attr, 0xF0);  // blinking black on light grey
  EXPECT_EQ(rig.s().visitClock.figuresNow().minutesOn, 1000);
  EXPECT_EQ(rig.s().visitClock.figuresNow().minutesLeft, 1234);
}

TEST_F(StatusLineTest, TitleFollowsANameThatReachesTheCentre) {
  // The name starts at column 10; the title's centred column is 33.
  struct Case {
    std::size_t nameLength;
    int titleColumn;
  };
  // "1 (2400) " fills 9 columns, so the name starts at column 10. A name ending before column 33
  // leaves the title at 33; a 24-character name ends at 33 and the title moves to 36.
  for (const Case& c : {Case{20, 33}, Case{23, 33}, Case{24, 36}}) {
    rig.caller().userName = std::string(c.nameLength, 'N');
    rig.caller().errorCorrecting = false;
    drawStatusLine(rig.s());
    EXPECT_EQ(row(24).find("Quorvan"), static_cast<std::size_t>(c.titleColumn - 1)) << c.nameLength;
  }
  // A name filling exactly up to the centred column is followed by the title at once.
  rig.caller().userName = std::string(23, 'N');
  drawStatusLine(rig.s());
  EXPECT_EQ(row(24).substr(29, 6), "NNNQuo");
}

TEST_F(StatusLineTest, TitleSuffixIsCentredWithTheTitle) {
  rig.config().titleSuffix = " [reg]";
  drawStatusLine(rig.s());
  // The suffix is centred together with the title: the 19 characters start at index (79 − 19) / 2
  // − 1 = 29, which is column 30.
  EXPECT_EQ(row(24).find("Quorvan V1.1a [reg]"), static_cast<std::size_t>((79 - 19) / 2 - 1));
}

TEST_F(StatusLineTest, MinutesOnForms) {
  struct Case {
    int logonMinute;
    int minutesOn;
    std::string columns70to73;
  };
  // Minutes on are 600 − logonMinute, plus 1440 when that is negative, right-aligned in four
  // columns: 1040 gives 1000 and 1041 gives 999.
  const Case cases[] = {
      {1040, 1000, "1000"},
      {1041, 999, " 999"},
      {595, 5, "   5"},
      {600, 0, "   0"},
  };
  for (const Case& c : cases) {
    rig.caller().logonMinute = static_cast<std::int16_t>(c.logonMinute);
    drawStatusLine(rig.s());
    EXPECT_EQ(rig.s().visitClock.figuresNow().minutesOn, c.minutesOn);
    EXPECT_EQ(row(24).substr(69, 4), c.columns70to73) << c.minutesOn;
  }
}

TEST_F(StatusLineTest, TimesOnForms) {
  struct Case {
    int timesOn;
    std::string shown;
  };
  // Counts below 10 get a leading space and three trailing spaces, other counts get two, and four
  // or more digits get thousands commas.
  const Case cases[] = {{7, "Times On= 7   Up:Dn="},        {12, "Times On=12  Up:Dn="},
                        {123, "Times On=123  Up:Dn="},      {1234, "Times On=1,234  Up:Dn="},
                        {12345, "Times On=12,345  Up:Dn="}, {0, "Times On= 0   Up:Dn="}};
  for (const Case& c : cases) {
    rig.caller().timesOn = static_cast<std::int16_t>(c.timesOn);
    drawStatusLine(rig.s());
    EXPECT_EQ(row(25).substr(26, c.shown.size()), c.shown) << c.timesOn;
  }
}

TEST_F(StatusLineTest, NodeNumbers) {
  // A one-digit node is followed by a space; two digits fill both columns.
  rig.caller().nodeNumber = 5;
  drawStatusLine(rig.s());
  EXPECT_EQ(row(24).substr(0, 3), "5 (");
  rig.caller().nodeNumber = 12;
  drawStatusLine(rig.s());
  EXPECT_EQ(row(24).substr(0, 3), "12(");
}

TEST_F(StatusLineTest, MinutesLeftNeverBelowZero) {
  // Minutes left are allowed minus sysop minutes minus minutes in the door: 30 + 10 − 45 = −5,
  // which is held at 0.
  rig.caller().minutesAllowed = 30;
  rig.s().visitClock.addSysopMinutes(-10);
  rig.s().visitClock.startAt(600 - 45);
  drawStatusLine(rig.s());
  EXPECT_EQ(rig.s().visitClock.figuresNow().minutesInDoor, 45);
  EXPECT_EQ(rig.s().visitClock.figuresNow().minutesLeft, 0);
  EXPECT_EQ(row(25).substr(69, 4), "   0");
}

TEST_F(StatusLineTest, SysopAdjustCountsAgainstTheCaller) {
  rig.s().visitClock.addSysopMinutes(15);
  // Advancing the clock 7 minutes moves the time shown to 10:07 and uses 7 minutes in the door.
  rig.clock.advance(std::chrono::minutes(7));
  drawStatusLine(rig.s());
  EXPECT_EQ(rig.s().visitClock.figuresNow().minutesInDoor, 7);
  EXPECT_EQ(rig.s().visitClock.figuresNow().minutesLeft, 60 - 15 - 7);
  EXPECT_EQ(row(25).substr(74, 5), "10:07");
}

TEST_F(StatusLineTest, LocalDisplayOffDrawsNothingButComputes) {
  // The figures are computed even when nothing is drawn: now is 603, so minutes on are 603 − 595 =
  // 8.
  rig.s().output.setLocalDisplay(false);
  rig.clock.advance(std::chrono::minutes(3));
  drawStatusLine(rig.s());
  EXPECT_EQ(row(24), std::string(80, ' '));
  EXPECT_EQ(row(25), std::string(80, ' '));
  EXPECT_EQ(rig.s().visitClock.figuresNow().minuteNow, 603);
  EXPECT_EQ(rig.s().visitClock.figuresNow().minutesInDoor, 3);
  EXPECT_EQ(rig.s().visitClock.figuresNow().minutesOn, 8);
  EXPECT_EQ(rig.s().visitClock.figuresNow().minutesLeft, 57);
}

struct MidnightTest : StatusLineTest {
  // At 00:10 the clock reports minute 1450 (1440 + 10), which keeps the differences positive: 20
  // in the door, 30 on and 60 − 20 = 40 left.
  MidnightTest() : StatusLineTest(WallTime{1994, 12, 14, 0, 10, 0}) {}
};

TEST_F(MidnightTest, VisitPastMidnight) {
  rig.s().visitClock.startAt(1430);
  rig.caller().logonMinute = 1420;
  rig.caller().logonTime = "23:40";
  drawStatusLine(rig.s());
  EXPECT_EQ(rig.s().visitClock.figuresNow().minuteNow, 1450);
  EXPECT_EQ(rig.s().visitClock.figuresNow().minutesInDoor, 20);
  EXPECT_EQ(rig.s().visitClock.figuresNow().minutesOn, 30);
  EXPECT_EQ(rig.s().visitClock.figuresNow().minutesLeft, 40);
  EXPECT_EQ(row(25).substr(74, 5), "00:10");
}

TEST_F(StatusLineTest, HelpLinesForOtherTypesThenBack) {
  // The printer and caller alarm toggles show as [Y]. The first drawHelpLine shows the help rows
  // and sets the flag, and the second restores the status rows.
  rig.s().sysop.togglePrinter();
  rig.s().sysop.toggleCallerAlarm();
  drawHelpLine(rig.s());
  EXPECT_TRUE(rig.s().sysop.helpShown());
  EXPECT_EQ(row(24),
            "1  \x18 = Add Time     \x19 = Subtract Time     \x1a = Add Level     "
            "\x1b = Subtract Level  ");
  EXPECT_EQ(row(25),
            "  F3=Print[Y]  F4=Page[N]  F5=Shell  F7=Alarm[Y]  F8=Dump  F9=Display  F10=Chat ");
  EXPECT_EQ(rig.s().output.local().cell(24, 1).attr, 0x4E);
  EXPECT_EQ(rig.s().output.local().cell(24, 4).attr, 0x70);
  EXPECT_EQ(rig.s().output.local().textBottom(), 23);
  EXPECT_TRUE(rig.s().output.local().cursorVisible());

  drawHelpLine(rig.s());
  EXPECT_FALSE(rig.s().sysop.helpShown());
  EXPECT_EQ(row(25).substr(59, 9), "HOME=Help");
  EXPECT_EQ(rig.line.sent(), "");
}

TEST_F(StatusLineTest, HelpLinesForPcBoard) {
  // This drop format gets a different first help row, with the ALT-N and ALT-X keys and shorter
  // arrow labels.
  rig.caller().dropFormat = DropFormat::kUsersSys;
  rig.caller().nodeNumber = 12;
  drawHelpLine(rig.s());
  EXPECT_EQ(row(24),
            "12ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   \x1a = Level+   "
            "\x1b = Level- ");
  EXPECT_EQ(row(25),
            "  F3=Print[N]  F4=Page[N]  F5=Shell  F7=Alarm[N]  F8=Dump  F9=Display  F10=Chat ");
}

TEST_F(StatusLineTest, HelpToggleWithTheLocalDisplayOff) {
  // The help flag still toggles with the local display off, but neither row is drawn.
  rig.s().output.setLocalDisplay(false);
  drawHelpLine(rig.s());
  EXPECT_TRUE(rig.s().sysop.helpShown());
  drawHelpLine(rig.s());
  EXPECT_FALSE(rig.s().sysop.helpShown());
  EXPECT_EQ(row(24), std::string(80, ' '));
}

}  // namespace
}  // namespace quorvan
