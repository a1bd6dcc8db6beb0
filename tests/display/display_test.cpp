// displayText and newLines: the bytes the caller receives, the marker language, the cursor
// model and the two local grids.
#include "display/display.h"

#include <gtest/gtest.h>

#include <string>

#include "session/session.h"
#include "session/session_end.h"
#include "tests/support/rig.h"
#include "visit/carrier.h"

namespace quorvan {
namespace {

// E is the escape byte that opens every ANSI control sequence, and kReset is SGR 0, which the code
// under test sends after each coloured span and once more at the end of each call.
const std::string E = "\x1b";
const std::string kReset = E + "[0m";
// The colour halves as the caller's terminal receives them.
std::string sgr(const std::string& body) {
  // Wraps an SGR parameter list as ESC [ body m; for example, sgr("1;36;40") is bold cyan on black
  // and sgr("0;37;40") is plain white on black.
  return E + "[" + body + "m";
}

// Each test gets a fresh rig set up as a remote caller. ANSI and colour are on unless a test turns
// them off on the caller record.
class DisplayTest : public ::testing::Test {
 protected:
  DisplayTest() { rig.remoteCaller(); }

  // Shows `text` and returns what the caller received.
  std::string show(DisplayArgs args) {
    // Drains anything sent earlier, so the returned string holds only the bytes of this one
    // displayText call.
    rig.line.takeSent();
    displayText(rig.s().output, args);
    return rig.line.takeSent();
  }

  testing::Rig rig;
};

TEST_F(DisplayTest, ScoreExampleByteForByte) {
  // Trace: the position ESC[5;10f goes first, then the base colour 0;37;40 from foreground 7 and
  // background 0, then "Score: ". A reset and 1;36;40 follow for the @ run, then another reset,
  // the base colour again and the closing reset. The @ markers themselves are never sent.
  std::string sent = show({.text = "Score: @100@",
                           .foreground = 7,
                           .background = 0,
                           .row = 5,
                           .column = 10,
                           .markers = true});
  EXPECT_EQ(sent, E + "[5;10f" + sgr("0;37;40") + "Score: " + kReset + sgr("1;36;40") + "100" +
                      kReset + sgr("0;37;40") + kReset);
  // The cursor model counts only the plain form: column 10 plus the 10 characters of "Score: 100"
  // gives column 20.
  EXPECT_EQ(rig.s().output.row(), 5);
  EXPECT_EQ(rig.s().output.column(), 20);

  // The local screen shows the same text in the same colours.
  EXPECT_EQ(rig.s().output.local().rowText(5).substr(9, 10), "Score: 100");
  // Cell attributes mirror the SGR codes: 0x07 stands for 0;37;40 on the 'S' at column 10, and
  // 0x0B for 1;36;40 on the '1' at column 17 (10 + 7).
  EXPECT_EQ(rig.s().output.local().cell(5, 10).attr, 0x07);
  EXPECT_EQ(rig.s().output.local().cell(5, 17).attr, 0x0B);
  EXPECT_EQ(rig.s().output.local().attribute(), 0x0F);  // later direct output is white on black
}

TEST_F(DisplayTest, PlainCallerGetsTheTextAlone) {
  // Without ANSI, no position, colour or reset is sent, and the markers are stripped, leaving just
  // the plain form.
  rig.caller().ansiOn = false;
  EXPECT_EQ(show({.text = "Score: @100@", .row = 5, .column = 10, .markers = true}), "Score: 100");
}

TEST_F(DisplayTest, NoColourSendsPositionPlainFormAndReset) {
  // With ANSI on but colour off, the position and the closing reset still go out, but no SGR
  // colour does, and the text is the plain form.
  rig.caller().colourOn = false;
  EXPECT_EQ(show({.text = "Score: @100@", .row = 5, .column = 10, .markers = true}),
            E + "[5;10fScore: 100" + kReset);
}

TEST_F(DisplayTest, BlinkBrightForegroundKeepsBoldAndAddsBlink) {
  // Foreground 14 is bright (8 or above), so the bold sequence comes first. A second sequence with
  // 5 adds blink and keeps colour 33.
  std::string sent = show({.text = "Hi", .foreground = 14, .blink = true, .row = 1, .column = 1});
  EXPECT_EQ(sent, E + "[1;1f" + sgr("1;33;40") + sgr("5;33;40") + "Hi" + kReset);
}

TEST_F(DisplayTest, BlinkDimForegroundReplacesTheIntensity) {
  // A dim foreground needs only one sequence: 5 takes the place of the 0 intensity, so foreground
  // 2 becomes 5;32;40.
  std::string sent = show({.text = "Hi", .foreground = 2, .blink = true, .row = 1, .column = 1});
  EXPECT_EQ(sent, E + "[1;1f" + sgr("5;32;40") + "Hi" + kReset);
}

TEST_F(DisplayTest, EmptyTextIsAPureCursorMove) {
  // Empty text still sends the position, the base colour and the reset. The column stays at 33
  // because nothing printed.
  EXPECT_EQ(show({.text = "", .foreground = 7, .row = 12, .column = 33}),
            E + "[12;33f" + sgr("0;37;40") + kReset);
  EXPECT_EQ(rig.s().output.column(), 33);
}

TEST_F(DisplayTest, RowsAndColumnsAreClamped) {
  struct Case {
    int row, column;
    std::string position;
  };
  // Rows above 23 clamp to 23, so rows 24 and 25 are never addressed; columns above 80 clamp to
  // 80, and negative values clamp to 1.
  for (const Case& c : {Case{24, 95, "[23;80f"}, Case{25, 1, "[23;1f"}, Case{-4, -9, "[1;1f"}}) {
    std::string sent = show({.text = "", .row = c.row, .column = c.column});
    // The expected position omits ESC, so the compared prefix is one byte longer to cover it.
    EXPECT_EQ(sent.substr(0, c.position.size() + 1), E + c.position) << c.row << "," << c.column;
  }
}

TEST_F(DisplayTest, ZeroRowAndColumnKeepTheCursor) {
  // A row and column left at 0 keep the current cursor, so the position sent is 7;30 and the two
  // letters move the column to 32.
  rig.s().output.moveTo(7, 30);
  EXPECT_EQ(show({.text = "ab"}).substr(0, 7), E + "[7;30f");
  EXPECT_EQ(rig.s().output.column(), 32);
}

TEST_F(DisplayTest, CentringUsesThePlainForm) {
  struct Case {
    std::string text;
    int expected;
  };
  // Centring measures the plain form. 70 characters give column 5, and the marked case with 68
  // plain characters gives 6. Lengths 79 and 80 give column 1, while 81 is too long, so the given
  // column 7 is kept.
  const Case cases[] = {
      {std::string(70, 'x'), 5},
      {std::string(79, 'x'), 1},
      {std::string(80, 'x'), 1},
      {std::string(81, 'x'), 7},  // too long: the given column stands
      {"@" + std::string(68, 'x') + "@", 6},
  };
  for (const Case& c : cases) {
    std::string sent =
        show({.text = c.text, .row = 3, .column = 7, .centre = true, .markers = true});
    // The position prefix is ESC [ 3 ; followed by the column digits and f, which is 5 bytes plus
    // the digit count.
    EXPECT_EQ(sent.substr(0, 5 + std::to_string(c.expected).size()),
              E + "[3;" + std::to_string(c.expected) + "f")
        << c.text.size();
  }
  // Not asked for: the given column stands.
  std::string sent = show({.text = std::string(70, 'x'), .row = 3, .column = 7, .centre = false});
  EXPECT_EQ(sent.substr(0, 6), E + "[3;7f");
}

TEST_F(DisplayTest, LongTextLeavesTheColumnAt80) {
  // 100 characters from column 1 would overrun. The model stops the column at 80 and never wraps
  // to the next row.
  show({.text = std::string(100, 'y'), .row = 4, .column = 1});
  EXPECT_EQ(rig.s().output.row(), 4);
  EXPECT_EQ(rig.s().output.column(), 80);
}

TEST_F(DisplayTest, BellGoesToTheCallerOnly) {
  std::string sent = show({.text = "x", .bell = true, .row = 2, .column = 1});
  // The bell byte 0x07 follows the closing reset. The local row is checked to show that the bell
  // is never written there.
  EXPECT_EQ(sent, E + "[2;1f" + sgr("0;37;40") + "x" + kReset + "\x07");
  EXPECT_EQ(rig.s().output.local().rowText(2).find('\x07'), std::string::npos);
}

TEST_F(DisplayTest, SuppressionShowsMarkersForOneCall) {
  // The as-typed flag lasts for one call only. The first call sends the markers literally and
  // clears the flag, and the second call translates them again.
  rig.s().output.showNextAsTyped();
  EXPECT_EQ(show({.text = "@x@", .row = 1, .column = 1, .markers = true}),
            E + "[1;1f" + sgr("0;37;40") + "@x@" + kReset);
  EXPECT_FALSE(rig.s().output.showsNextAsTyped());
  EXPECT_EQ(show({.text = "@x@", .row = 1, .column = 1, .markers = true}),
            E + "[1;1f" + sgr("0;37;40") + kReset + sgr("1;36;40") + "x" + kReset + sgr("0;37;40") +
                kReset);
}

TEST_F(DisplayTest, CaseConversionIsShownAndReturned) {
  struct Case {
    std::string text;
    TextCase textCase;
    std::string shown;  // only ASCII letters change case
  };
  // Bytes 0x84 and 0x8E pass through unchanged, while A–Z and a–z convert. kAsIs leaves the text
  // alone.
  const Case cases[] = {{"ab\x84z-Q", TextCase::kUpper, "AB\x84Z-Q"},
                        {"AB\x8eZ-q", TextCase::kLower, "ab\x8ez-q"},
                        {"aB", TextCase::kAsIs, "aB"}};
  for (const Case& c : cases) {
    rig.line.takeSent();
    EXPECT_EQ(displayText(rig.s().output,
                          {.text = c.text, .row = 1, .column = 1, .textCase = c.textCase}),
              c.shown);
    // The converted text is both the value returned and what goes on the line.
    EXPECT_NE(rig.line.takeSent().find(c.shown), std::string::npos) << c.text;
  }
}

TEST_F(DisplayTest, LocalModeSendsNothing) {
  // In local mode nothing at all is sent, bell and line end included, yet the local screen still
  // receives the text.
  rig.caller().localMode = true;
  EXPECT_EQ(show({.text = "hello", .bell = true, .row = 3, .column = 1, .lineEnd = true}), "");
  EXPECT_EQ(rig.s().output.local().rowText(3).substr(0, 5), "hello");
}

TEST_F(DisplayTest, LocalDisplayOffStillFeedsTheShadow) {
  // With the local display off, the visible grid stays blank, but the shadow grid still takes the
  // plain text and its attributes (0x0B for the cyan run).
  rig.s().output.setLocalDisplay(false);
  show({.text = "@hit@", .row = 6, .column = 40, .markers = true});
  EXPECT_EQ(rig.s().output.local().rowText(6).substr(39, 3), "   ");
  EXPECT_EQ(rig.s().output.shadow().rowText(6).substr(39, 3), "hit");
  EXPECT_EQ(rig.s().output.shadow().cell(6, 40).attr, 0x0B);
}

TEST_F(DisplayTest, NestedRunReturnsToTheBaseColour) {
  // The @ opens a cyan run, and the first { switches to yellow. The second { closes back to the
  // base colour, not to cyan, so 'c' gets 0x07. The final @ adds no text, only the base colour
  // again before the closing reset.
  DisplayArgs args{.text = "@a{b{c@", .foreground = 7, .row = 1, .column = 1, .markers = true};
  rig.line.takeSent();
  displayText(rig.s().output, args);
  const std::string sent = rig.line.sent();
  EXPECT_EQ(sent, E + "[1;1f" + sgr("0;37;40") + kReset + sgr("1;36;40") + "a" + kReset +
                      sgr("1;33;40") + "b" + kReset + sgr("0;37;40") + "c" + kReset +
                      sgr("0;37;40") + kReset);
  LocalScreen& seen = rig.callerScreen();
  EXPECT_EQ(seen.rowText(1).substr(0, 3), "abc");
  EXPECT_EQ(seen.cell(1, 1).attr, 0x0B);
  EXPECT_EQ(seen.cell(1, 2).attr, 0x0E);
  EXPECT_EQ(seen.cell(1, 3).attr, 0x07);
  // The column is 1 plus the 3 plain characters, so the markers are not counted.
  EXPECT_EQ(rig.s().output.column(), 4);
}

TEST_F(DisplayTest, UnpartneredPrefixedMarkerDiffersBetweenAnsiAndPlain) {
  // An asterisk and @ with no partner are sent as typed to an ANSI caller. The column, however,
  // counts the plain form "Press  now", which is 10 characters, giving 1 + 10 = 11.
  std::string ansi = show({.text = "Press *@ now", .row = 1, .column = 1, .markers = true});
  EXPECT_EQ(ansi, E + "[1;1f" + sgr("0;37;40") + "Press *@ now" + kReset);
  EXPECT_EQ(rig.s().output.column(), 11);  // the column counts the plain form

  rig.caller().ansiOn = false;
  // A plain caller gets the prefix and the lone marker dropped, leaving two spaces.
  EXPECT_EQ(show({.text = "Press *@ now", .row = 1, .column = 1, .markers = true}), "Press  now");
}

TEST_F(DisplayTest, NewlineOnRow22SendsTheExtraLineEnd) {
  // From row 22, without a preceding bare ENTER, two new lines send three CR LF pairs. The row is
  // 22 + 2 clamped to 23, and the column returns to 1.
  rig.s().output.moveTo(22, 40);
  rig.s().output.setAfterBareEnter(false);
  rig.line.takeSent();
  newLines(rig.s().output, 2);
  EXPECT_EQ(rig.line.takeSent(), "\r\n\r\n\r\n");
  EXPECT_EQ(rig.s().output.row(), 23);
  EXPECT_EQ(rig.s().output.column(), 1);
}

TEST_F(DisplayTest, NewlineAfterABareEnterSendsNoExtraLineEnd) {
  // After a bare ENTER the extra CR LF is not sent, so only the requested two go out.
  rig.s().output.moveTo(22, rig.s().output.column());
  rig.s().output.setAfterBareEnter(true);  // the last key read was a bare ENTER
  rig.line.takeSent();
  newLines(rig.s().output, 2);
  EXPECT_EQ(rig.line.takeSent(), "\r\n\r\n");
  EXPECT_EQ(rig.s().output.row(), 23);
}

TEST_F(DisplayTest, NewlineCountZeroChangesNothing) {
  // Counts of zero or below return before sending or moving anything.
  rig.s().output.moveTo(9, 17);
  rig.line.takeSent();
  newLines(rig.s().output, 0);
  newLines(rig.s().output, -3);
  EXPECT_EQ(rig.line.sent(), "");
  EXPECT_EQ(rig.s().output.row(), 9);
  EXPECT_EQ(rig.s().output.column(), 17);
}

TEST_F(DisplayTest, LineEndArgumentEndsTheLineOnBothScreens) {
  // lineEnd adds CR LF after the closing reset. Both the session cursor and the local screen
  // cursor move to column 1 of the next row.
  std::string sent = show({.text = "x", .row = 4, .column = 5, .lineEnd = true});
  EXPECT_EQ(sent, E + "[4;5f" + sgr("0;37;40") + "x" + kReset + "\r\n");
  EXPECT_EQ(rig.s().output.row(), 5);
  EXPECT_EQ(rig.s().output.column(), 1);
  EXPECT_EQ(rig.s().output.local().cursorRow(), 5);
}

TEST_F(DisplayTest, ScrollingAtRow23KeepsTheSysopRows) {
  // Marks placed on rows 24 and 25 show that 30 scrolls at row 23 move only rows 1–23. The line
  // last written on row 23 has scrolled up to row 22.
  rig.s().output.local().putCell(24, 1, 'S', 0x70);
  rig.s().output.local().putCell(25, 80, 'T', 0x70);
  for (int i = 0; i < 30; ++i)
    show({.text = "line", .row = 23, .column = 1, .lineEnd = true});
  EXPECT_EQ(rig.s().output.local().cell(24, 1), (Cell{'S', 0x70}));
  EXPECT_EQ(rig.s().output.local().cell(25, 80), (Cell{'T', 0x70}));
  EXPECT_EQ(rig.s().output.local().rowText(22).substr(0, 4), "line");
  EXPECT_EQ(rig.s().output.row(), 23);
}

// Output never ends the visit from inside a send: the text is drawn whole, and the next
// check point (after a wait, a key read) ends the visit.
TEST_F(DisplayTest, CarrierLostWhileSendingEndsTheSessionAtTheNextCheckPoint) {
  // The line is set to drop carrier partway through the send. The call still returns normally and
  // the local row holds the whole text. The carrier handler runs only when checkPoint throws
  // SessionEnd.
  rig.s().life.armCarrierWatch();
  rig.line.dropCarrierAfter(3);
  DisplayArgs args{.text = "Score: @100@", .row = 5, .column = 10, .markers = true};
  EXPECT_NO_THROW(displayText(rig.s().output, args));
  EXPECT_EQ(rig.s().output.local().rowText(5).substr(9, 10), "Score: 100");
  EXPECT_FALSE(rig.s().life.carrierHandlerRunning());
  EXPECT_THROW(checkPoint(rig.s()), SessionEnd);
  EXPECT_TRUE(rig.s().life.carrierHandlerRunning());
}

// The pure translation, for the marker cases that need no session output.
class MarkerTest : public ::testing::Test {
 protected:
  MarkerTest() { rig.remoteCaller(); }
  // Calls translateMarkers with only the foreground, the blink flag and the marker handling set;
  // the expected strings show a black background (40).
  MarkedText translate(const std::string& text, int foreground = 7, bool blink = false,
                       bool suppressed = false) {
    return translateMarkers(
        rig.caller(), text,
        {.foreground = foreground,
         .blink = blink,
         .markers = suppressed ? MarkerHandling::kAsTyped : MarkerHandling::kTranslated});
  }
  testing::Rig rig;
};

TEST_F(MarkerTest, RunsDoNotBlinkUnlessPrefixed) {
  // Blink on the base colour (5;37;40) does not carry into a plain @ run, which stays 1;36;40.
  MarkedText plainRun = translate("a@b@c", 7, true);
  EXPECT_EQ(plainRun.coloured,
            sgr("5;37;40") + "a" + kReset + sgr("1;36;40") + "b" + kReset + sgr("5;37;40") + "c");
  // A % directly before the opening @ makes the run blink: bold cyan is sent first, then 5;36;40.
  MarkedText blinkRun = translate("a%@b@c", 7, true);
  EXPECT_EQ(blinkRun.coloured, sgr("5;37;40") + "a" + kReset + sgr("1;36;40") + sgr("5;36;40") +
                                   "b" + kReset + sgr("5;37;40") + "c");
  EXPECT_EQ(blinkRun.plain, "abc");
}

TEST_F(MarkerTest, DimAndBlinkPrefixesInEitherOrder) {
  // An asterisk makes the run dim, so with % the run uses a single 5 sequence. Either order of the
  // two prefixes gives the same result.
  MarkedText cyan = translate("%*@x@");
  EXPECT_EQ(cyan.coloured,
            sgr("0;37;40") + kReset + sgr("5;36;40") + "x" + kReset + sgr("0;37;40"));
  EXPECT_EQ(cyan.plain, "x");
  MarkedText red = translate("*%^x^");
  EXPECT_EQ(red.coloured, sgr("0;37;40") + kReset + sgr("5;31;40") + "x" + kReset + sgr("0;37;40"));
  EXPECT_EQ(red.plain, "x");
  // Dim white with no blink is 0;37;40, the same as the base colour.
  MarkedText grey = translate("*}x}");
  EXPECT_EQ(grey.coloured,
            sgr("0;37;40") + kReset + sgr("0;37;40") + "x" + kReset + sgr("0;37;40"));
}

TEST_F(MarkerTest, LoneMarkersAndStrayPrefixesAreText) {
  // A marker with no partner stays as text in both forms. A % or * that is not directly before a
  // marker is also plain text.
  EXPECT_EQ(translate("a@b").coloured, sgr("0;37;40") + "a@b");
  EXPECT_EQ(translate("a@b").plain, "a@b");
  EXPECT_EQ(translate("5% * 3").plain, "5% * 3");
  EXPECT_EQ(translate("5% * 3").coloured, sgr("0;37;40") + "5% * 3");
}

TEST_F(MarkerTest, EveryMarkerHasItsColour) {
  struct Case {
    char marker;
    std::string colour;
  };
  // Every marker gives a bold colour on black.
  const Case cases[] = {{'@', "1;36;40"}, {'^', "1;31;40"}, {'|', "1;35;40"}, {'{', "1;33;40"},
                        {'}', "1;37;40"}, {'~', "1;34;40"}, {'`', "1;32;40"}};
  for (const Case& c : cases) {
    std::string text = std::string("<") + c.marker + "x" + c.marker + ">";
    // Foreground 2 makes the base 0;32;40, which is restored after the run.
    MarkedText out = translate(text, 2);
    EXPECT_EQ(out.coloured,
              sgr("0;32;40") + "<" + kReset + sgr(c.colour) + "x" + kReset + sgr("0;32;40") + ">")
        << c.marker;
    EXPECT_EQ(out.plain, "<x>");
  }
}

TEST_F(MarkerTest, ProgramPromptsTranslate) {
  MarkedText enter = translate(" Press (%}ENTER}) to Continue ", 7);
  EXPECT_EQ(enter.plain, " Press (ENTER) to Continue ");
  // "%}" makes ENTER blink in white: bold white is sent, then 5;37;40.
  EXPECT_EQ(enter.coloured, sgr("0;37;40") + " Press (" + kReset + sgr("1;37;40") + sgr("5;37;40") +
                                "ENTER" + kReset + sgr("0;37;40") + ") to Continue ");
  MarkedText left = translate("    [{<{] = }Left}", 7);
  // The "{<{" run shows a literal '<' in yellow, and "}Left}" is a bright white run.
  EXPECT_EQ(left.plain, "    [<] = Left");
}

TEST_F(MarkerTest, SuppressedLeavesTheColouredFormAlone) {
  // As-typed handling still opens with the base colour but keeps every marker.
  MarkedText out = translate("@x@", 7, false, true);
  EXPECT_EQ(out.coloured, sgr("0;37;40") + "@x@");
  EXPECT_EQ(out.plain, "@x@");
}

TEST_F(MarkerTest, MarkersOffTranslatesNothing) {
  // With markers off, both the asterisk prefix and the markers stay in place. The default
  // arguments give the 0;37;40 base.
  MarkedText out = translateMarkers(rig.caller(), "*@x@", {.markers = MarkerHandling::kOff});
  EXPECT_EQ(out.coloured, sgr("0;37;40") + "*@x@");
  EXPECT_EQ(out.plain, "*@x@");
}

TEST_F(MarkerTest, RunsSideBySide) {
  // The markers pair from the left: the first two enclose 'a' and the last two enclose 'c', so 'b'
  // sits between the runs in the base colour.
  MarkedText out = translate("@a@b@c@");
  EXPECT_EQ(out.plain, "abc");
  EXPECT_EQ(out.coloured, sgr("0;37;40") + kReset + sgr("1;36;40") + "a" + kReset + sgr("0;37;40") +
                              "b" + kReset + sgr("1;36;40") + "c" + kReset + sgr("0;37;40"));
}

}  // namespace
}  // namespace quorvan
