#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/visit/visit_fixture.h"
#include "visit/check_time.h"
#include "visit/continue_prompt.h"
#include "visit/frame_keys.h"
#include "visit/line_editor.h"
#include "visit/read_key.h"

namespace quorvan::testing {
namespace {

using InputTest = DoorTest;

// What the caller types (all at once, one byte taken per pass) and what the entry ends as.
struct TypedCase {
  const char* name;
  std::string typed;
  int maxLength;
  int autoEnter;
  bool inheritedConnection;  // handed over with /FD
  std::string result;
};

TEST_F(InputTest, EditsWhatTheCallerTypes) {
  const TypedCase cases[] = {
      {"enter on an empty entry", "\r", 0, 0, 0, ""},
      {"backspace on an empty entry", "\b\bab\r", 0, 0, 0, "ab"},
      {"backspace erases the last character", "abc\b\bd\r", 0, 0, 0, "ad"},
      {"a terminal's DEL is its backspace",
       "abc\x7f"
       "d\r",
       0, 0, 0, "abd"},
      {"characters above 127 are refused",
       "a\xe9\xff"
       "b\r",
       0, 0, 0, "ab"},
      {"control characters are ignored", "a\x01\x1b[b\r", 0, 0, 0, "a[b"},
      {"a NUL is no key", std::string("a\0b\r", 4), 0, 0, 0, "ab"},
      {"a serial port takes a star", "a*b\r", 0, 0, 0, "a*b"},
      {"a connection handed over with /FD drops a star", "a*b\r", 0, 0, 1, "ab"},
      {"maxLength refuses more and waits for Enter", "abcd\r", 3, 0, 0, "abc"},
      {"auto-enter ends at maxLength", "abcd", 3, 1, 0, "abc"},
      {"markers are typed as they are", "@x@\r", 0, 0, 0, "@x@"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rig.line.takeSent();
    rig.config().lineKind =
        c.inheritedConnection ? LineKind::kInheritedConnection : LineKind::kSerialPort;
    s().input.keyboard.setLastText("stale");
    rig.line.type(c.typed);
    InputArgs args = question();
    args.maxLength = c.maxLength;
    args.autoEnter = c.autoEnter;
    EXPECT_EQ(input(args), c.result);
    while (rig.line.hasInput())
      rig.line.read();
  }
}

TEST_F(InputTest, MaxLengthOneWithAutoEnterReturnsOnTheFirstKey) {
  rig.line.type("yn");
  EXPECT_EQ(input(question()), "y");
  EXPECT_TRUE(rig.line.sent().ends_with("\r\n"));  // the line is ended
  EXPECT_TRUE(rig.line.hasInput());                // "n" is left for the next prompt
  EXPECT_EQ(elapsed(), 0.0);
}

TEST_F(InputTest, FullEntryBeepsAtTheCallerOnly) {
  rig.line.type("abc\r");
  InputArgs args = question();
  args.maxLength = 2;
  args.autoEnter = false;
  EXPECT_EQ(input(args), "ab");
  EXPECT_NE(rig.line.sent().find('\a'), std::string::npos);
  EXPECT_EQ(rig.console.beeps, 0);
  EXPECT_EQ(rig.callerScreen().rowText(1).substr(0, 3), "ab ");
}

TEST_F(InputTest, SkipFinalNewlineEndsWithoutLineEnd) {
  s().input.skipFinalNewline = true;
  rig.line.type("a\r");
  EXPECT_EQ(input(question()), "a");
  EXPECT_FALSE(rig.line.sent().ends_with("\r\n"));
  EXPECT_FALSE(s().input.skipFinalNewline);
}

TEST_F(InputTest, LocalKeyWinsAPassWithKeysFromBothSides) {
  rig.console.type("L");
  rig.line.type("R");
  InputArgs args = question();
  args.maxLength = 0;
  at(milliseconds(1500), [&] { rig.console.press(Key::enter()); });
  EXPECT_EQ(input(args), "L");
}

TEST_F(InputTest, LocalEnterEndsTheEntryToo) {
  rig.line.type("ok");
  at(milliseconds(1500), [&] { rig.console.press(Key::enter()); });
  InputArgs args = question();
  args.maxLength = 0;
  EXPECT_EQ(input(args), "ok");
}

TEST_F(InputTest, KeysFromTheCallerNeverActAsSysopKeys) {
  // An arrow key from the caller's terminal, and the two bytes of a PC extended key.
  rig.line.type("\x1b[A");
  rig.line.type(std::string("\0H", 2));
  rig.line.type("\r");
  InputArgs args = question();
  args.maxLength = 0;
  EXPECT_EQ(input(args), "[AH");
  EXPECT_EQ(s().visitClock.sysopMinutes(), 0);
}

TEST_F(InputTest, EchoAndEraseReachTheCallerWithLocalDisplayOff) {
  rig.s().output.setLocalDisplay(false);
  rig.line.type("ab\b\r");
  InputArgs args = question();
  args.maxLength = 0;
  EXPECT_EQ(input(args), "a");
  const std::string& sent = rig.line.sent();
  EXPECT_NE(sent.find("b"), std::string::npos);
  EXPECT_NE(sent.find("\b \b"), std::string::npos);
  EXPECT_EQ(rig.callerScreen().rowText(1).substr(0, 2), "a ");
  // The grid the screen save repaints from matches the caller's screen.
  EXPECT_EQ(s().output.shadow().rowText(1).substr(0, 2), "a ");
  for (int row = 1; row <= 23; ++row) {
    EXPECT_EQ(s().output.local().rowText(row), std::string(80, ' ')) << row;
  }
}

TEST_F(InputTest, UnseenEntryIsNotWipedOffTheScreen) {
  InputArgs args = question();
  args.maxLength = 0;
  args.echo = false;
  rig.line.type("ab\b\r");
  EXPECT_EQ(input(args), "a");
  EXPECT_EQ(rig.line.sent().find('\b'), std::string::npos);
}

TEST_F(InputTest, LongChatLineWrapsAtTheLastBlankBeforeColumn80) {
  std::string line;
  while (line.size() < 100)
    line += "word" + std::to_string(line.size() % 7) + " ";
  line.resize(100);
  rig.line.type(line + "\r");
  s().output.moveTo(3, 1);
  EXPECT_EQ(input(chatLine()), line);

  // The first row ends with the last blank before column 80, the rest is on the next.
  auto blank = line.rfind(' ', 78);
  std::string first = line.substr(0, blank + 1);
  std::string rest = line.substr(blank + 1);
  LocalScreen& caller = rig.callerScreen();
  EXPECT_EQ(caller.rowText(3), first + std::string(80 - first.size(), ' '));
  EXPECT_EQ(caller.rowText(4).substr(0, rest.size()), rest);
  EXPECT_EQ(s().output.local().rowText(3), caller.rowText(3));
  EXPECT_EQ(s().output.row(), 5);
}

TEST_F(InputTest, LineWithoutBlanksStaysAtColumn80) {
  std::string line(90, 'x');
  rig.line.type(line + "\r");
  EXPECT_EQ(input(chatLine()), line);
}

TEST_F(InputTest, BackspaceCrossesBackOntoTheWrappedLine) {
  std::string head = std::string(70, 'a') + " " + std::string(7, 'b') + " ";  // 79 characters
  rig.line.type(head + "cd");
  // The blank at column 79 is the break: "cd" is alone on the next row.
  rig.line.type("\b\b\b");  // c, d and then the blank that ended the first line
  rig.line.type("x\r");
  s().output.moveTo(5, 1);
  EXPECT_EQ(input(chatLine()), head.substr(0, 78) + "x");
  // Back on row 5 the "x" lands in column 79, which breaks the line again after the "a"s.
  LocalScreen& caller = rig.callerScreen();
  EXPECT_EQ(caller.rowText(5), std::string(70, 'a') + std::string(10, ' '));
  EXPECT_EQ(caller.rowText(6).substr(0, 9), "bbbbbbbx ");
}

TEST_F(InputTest, TwentyFirstWrapEndsTheEntry) {
  std::string typed;
  while (typed.size() < 2000)
    typed += "abcd ";
  rig.line.type(typed);
  s().output.moveTo(s().output.row(), 1);
  // Each row breaks after 15 words (75 characters) with "abcd" carried on; the row that
  // would need a 21st stored line ends the entry with everything typed so far.
  std::string result = input(chatLine());
  EXPECT_EQ(result, typed.substr(0, 20 * 75 + 79));
  EXPECT_TRUE(rig.line.hasInput());
}

TEST(InputMidnight, PromptTimesOutAcrossMidnight) {
  Rig rig(WallTime{1994, 12, 13, 23, 59, 58});
  rig.remoteCaller();
  rig.s().visitClock.startAt(23 * 60 + 59);
  drawStatusLine(rig.s());
  InputArgs args{.maxLength = 1, .timeout = 5, .prompt = ""};
  LineEntry entry = inputLine(rig.s(), args);
  EXPECT_TRUE(entry.timedOut);
  EXPECT_EQ(entry.text, "");
  EXPECT_EQ(rig.clock.monoNow(), std::chrono::seconds(6));
}

TEST_F(InputTest, TimesOutAfterTheGivenSeconds) {
  for (std::int32_t timeout : {5, -5}) {
    InputArgs args = question();
    args.timeout = timeout;
    double before = elapsed();
    EXPECT_EQ(input(args), "");
    EXPECT_TRUE(timedOut());
    EXPECT_EQ(elapsed() - before, 6.0) << timeout;  // more than 5 seconds have passed
    EXPECT_FALSE(rig.line.sent().ends_with("\r\n"));
  }
}

TEST_F(InputTest, TypingDoesNotPostponeThePromptsTimeOut) {
  InputArgs args = question();
  args.maxLength = 0;
  args.timeout = 10;
  for (int i = 1; i <= 20; ++i) {
    at(milliseconds(i * 700), [&] { rig.line.type("a"); });
  }
  EXPECT_EQ(input(args), "");
  EXPECT_TRUE(timedOut());
  EXPECT_LE(elapsed(), 11.0);
}

TEST_F(InputTest, WaitsBlockUntilTheNextWholeSecond) {
  InputArgs args = question();
  args.timeout = 120;
  input(args);
  // One pass a second (plus the few a port refresh adds), never a spin.
  EXPECT_LE(rig.console.presents, 125);
  EXPECT_GE(rig.console.presents, 100);
  EXPECT_EQ(rig.clock.waited(), rig.clock.monoNow());
}

TEST_F(InputTest, StatusLineIsRedrawnOnceAtEachHalfMinute) {
  // The minutes left as the sysop's row 25 shows them.
  auto shownLeft = [&] { return std::stoi(s().output.local().rowText(25).substr(70, 3)); };
  drawStatusLine(s());
  const int left = shownLeft();
  // A change of the figures shows only when the status line is drawn again; the visit's
  // clock has it at once.
  at(milliseconds(10'000), [&] { s().visitClock.addSysopMinutes(-10); });
  at(milliseconds(29'900), [&] {
    EXPECT_EQ(shownLeft(), left);
    EXPECT_EQ(s().visitClock.minutesLeft(), left + 10);
  });
  // Half way through second 30, after its redraw: a second pass in the same second
  // (a key arrives) does not draw again.
  at(milliseconds(30'400), [&] {
    EXPECT_EQ(shownLeft(), left + 10);
    s().visitClock.addSysopMinutes(-10);
    rig.line.type("a");
  });
  at(milliseconds(30'900), [&] { EXPECT_EQ(shownLeft(), left + 10); });
  at(milliseconds(59'900), [&] { EXPECT_EQ(shownLeft(), left + 10); });
  at(milliseconds(60'100), [&] {
    EXPECT_EQ(shownLeft(), left + 20 - 1);  // a minute in the door
    rig.line.type("\r");
  });
  InputArgs args = question();
  args.maxLength = 0;
  EXPECT_EQ(input(args), "a");
}

// The caller's ENTER, as it arrives in one or more reads: CR, a lone LF, or CR LF as one
// key; on a plain and on a UTF-8 line alike.
TEST(CallersEnter, CrLoneLfAndCrLfAreEachOneEnter) {
  struct Case {
    const char* name;
    std::vector<std::string> arrivals;
    std::string keys;
  };
  const Case cases[] = {
      {"CR", {"\r"}, "\r"},
      {"a lone LF", {"\n"}, "\r"},
      {"CR LF", {"\r\n"}, "\r"},
      {"CR LF split across reads", {"\r", "\n"}, "\r"},
      {"CR NUL", {std::string("\r\0", 2)}, "\r"},
      {"LF CR", {"\n\r"}, "\r\r"},
      {"CR CR", {"\r\r"}, "\r\r"},
      {"LF LF", {"\n\n"}, "\r\r"},
      {"CR LF LF", {"\r\n\n"}, "\r\r"},
      {"CR LF CR LF", {"\r\n", "\r", "\n"}, "\r\r"},
      {"a key between CR and LF", {"\rx\n"}, "\rx\r"},
  };
  for (bool utf8 : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (utf8 ? " (UTF-8)" : ""));
      Rig rig;
      rig.remoteCaller();
      rig.caller().utf8 = utf8;
      std::string keys;
      for (const auto& arrival : c.arrivals) {
        rig.line.type(arrival);
        for (int i = 0; i < 8; ++i)
          keys += readOneKey(rig.s()).text();
      }
      EXPECT_EQ(keys, c.keys);
    }
  }
}

// A NUL the caller sends is a byte of the line, of which no key is made: it is taken (it
// does not end an intake as "nothing waits" does), and the keys after it arrive.
TEST_F(InputTest, ANulIsAByteOfNoKeyAndTheKeysAfterItArrive) {
  Keyboard& keyboard = s().input.keyboard;
  const MonoTime now = rig.clock.monoNow();
  rig.line.type(std::string("\0a", 2));
  EXPECT_TRUE(keyboard.takeCallerByte(rig.line, now, {}));
  EXPECT_FALSE(keyboard.hasKey());
  EXPECT_TRUE(keyboard.takeCallerByte(rig.line, now, {}));
  EXPECT_EQ(keyboard.next(now), Key::character('a'));
  EXPECT_FALSE(keyboard.takeCallerByte(rig.line, now, {}));  // nothing waits

  // The game's per-frame intake takes past NULs in one pass.
  rig.line.type(std::string("x\0\0y", 4));
  takeWaitingKeys(s(), 8);
  EXPECT_FALSE(rig.line.hasInput());
  EXPECT_EQ(nextWaitingKey(s()), Key::character('x'));
  EXPECT_EQ(nextWaitingKey(s()), Key::character('y'));
  // And a prompt.
  InputArgs line = question();
  line.maxLength = 0;
  line.autoEnter = false;
  rig.line.type(std::string("o\0k\r", 4));
  EXPECT_EQ(input(line), "ok");
}

// Prompts and the continue prompt take a raw client's LF as ENTER, and its CR LF as one.
TEST_F(InputTest, LineEndsOfARawClientAnswerPrompts) {
  InputArgs line = question();
  line.maxLength = 0;
  line.autoEnter = false;
  rig.line.type("ab\ncd\r\n\n");
  EXPECT_EQ(input(line), "ab");
  EXPECT_EQ(input(line), "cd");
  pauseForKey(s());  // the last LF
  EXPECT_FALSE(rig.line.hasInput());
  EXPECT_EQ(s().input.keyboard.lastKey(), Key::enter());
}

// A UTF-8 caller streaming lead bytes that never complete a character: each read decodes
// at most one character's bytes and says "no key yet", so the waits around it keep their
// pace; what the caller types after the flood still arrives.
TEST_F(InputTest, Utf8FloodIsTakenAFewBytesAtATime) {
  rig.caller().utf8 = true;
  std::string flood;
  for (int i = 0; i < 1000; ++i)
    flood += "\xf0\x90\x80";
  rig.line.type(flood + "x");
  EXPECT_EQ(readOneKey(s()), Key{});
  EXPECT_TRUE(rig.line.hasInput()) << "one read took the whole flood";
  int reads = 1;
  Key key;
  while (!key && reads < 5000) {
    key = readOneKey(s());
    ++reads;
  }
  EXPECT_EQ(key, Key::character('x'));
  EXPECT_GE(reads, 750);

  InputArgs line = question();
  line.maxLength = 0;
  line.autoEnter = false;
  rig.line.type(flood + "ok\r");
  EXPECT_EQ(input(line), "ok");
}

TEST_F(InputTest, CarrierLossEndsTheWait) {
  at(milliseconds(2500), [&] { rig.line.dropCarrier(); });
  auto lost = whenTrue(
      [&] { return s().output.shadow().rowText(10).find("Carrier lost ...") != std::string::npos; },
      10);
  EXPECT_TRUE(ends([&] { input(question()); }));
  EXPECT_GE(*lost, 2.5);
  EXPECT_LE(*lost, 2.75);
}

TEST_F(InputTest, GetKeyReadsOnlyTheCallerInARemoteSession) {
  rig.console.type("L");
  EXPECT_EQ(readOneKey(s()), Key{});
  rig.line.type("R");
  EXPECT_EQ(readOneKey(s()), Key::character('R'));
  EXPECT_EQ(s().input.keyboard.lastKey(), Key::character('R'));
  rig.config().lineKind = LineKind::kInheritedConnection;
  rig.line.type("*");
  EXPECT_EQ(readOneKey(s()), Key{});
  rig.line.dropCarrier();
  EXPECT_TRUE(ends([&] { readOneKey(s()); }));
}

// The game's reads: a sequence split across arrivals (and across reads, which take a few
// bytes each) comes whole; an ESC that nothing follows is the ESC key once its wait is
// over, on the session's clock.
TEST_F(InputTest, ReadOneKeyDecodesSequencesAcrossArrivals) {
  rig.line.type("\x1b[2");
  EXPECT_EQ(readOneKey(s()), Key{});
  rig.line.type("4;80R\x1b[D");
  EXPECT_EQ(readOneKey(s()), Key{});  // "4;80" so far
  EXPECT_EQ(readOneKey(s()), Key::cursorReport(24, 80));
  EXPECT_EQ(readOneKey(s()), Key::named(Key::Kind::kLeft));
  rig.line.type("\x1b");
  EXPECT_EQ(readOneKey(s()), Key{});
  rig.clock.advance(CallerKeyDecoder::kEscapeWait);
  EXPECT_EQ(readOneKey(s()), Key::escape());
  EXPECT_EQ(readOneKey(s()), Key{});
}

TEST_F(InputTest, GetKeyReadsOnlyTheLocalKeyboardInALocalSession) {
  local();
  rig.line.type("R");
  rig.console.type("L");
  EXPECT_EQ(readOneKey(s()), Key::character('L'));
  EXPECT_EQ(readOneKey(s()), Key{});
}

TEST_F(InputTest, LocalSessionNeverAsksTheLine) {
  local();
  rig.line.type("R");
  rig.line.dropCarrier();
  at(milliseconds(500), [&] { rig.console.press(Key::enter()); });
  InputArgs args = question();
  args.maxLength = 0;
  EXPECT_EQ(input(args), "");
  EXPECT_TRUE(rig.line.hasInput());
}

TEST_F(InputTest, ActiveEntryIsTheInnermostCallsAndGoneAfter) {
  EXPECT_EQ(activeEntry(s().input), nullptr);
  at(milliseconds(1500), [&] {
    ASSERT_NE(activeEntry(s().input), nullptr);
    EXPECT_EQ(activeEntry(s().input)->text, "ab");
    rig.line.type("\r");
  });
  rig.line.type("ab");
  InputArgs args = question();
  args.maxLength = 0;
  input(args);
  EXPECT_EQ(activeEntry(s().input), nullptr);
}

// The continue prompt.
TEST_F(InputTest, PausePlainPrintsOnANewLineAndErasesNothing) {
  remote(false);
  s().output.moveTo(10, 5);
  rig.line.takeSent();
  rig.line.type("x\r");
  pauseForKey(s());
  EXPECT_EQ(rig.line.sent(), "\r\n" + std::string(27, ' ') + " Press (ENTER) to Continue ");
  EXPECT_EQ(s().input.keyboard.lastText(), "x");
}

TEST_F(InputTest, PauseAnsiShowsThePromptOnRow23AndWipesIt) {
  s().output.moveTo(10, 7);
  at(milliseconds(1500), [&] {
    std::string row = rig.callerScreen().rowText(23);
    EXPECT_NE(row.find(" Press (ENTER) to Continue "), std::string::npos) << row;
    EXPECT_EQ(row.find('%'), std::string::npos);
    EXPECT_NE(s().output.local().rowText(23).find("Press (ENTER)"), std::string::npos);
    rig.console.press(Key::enter());  // the sysop's Enter continues as well
  });
  pauseForKey(s());
  const std::string& sent = rig.line.sent();
  // Centred on row 23 in light red, ENTER blinking white.
  EXPECT_NE(sent.find("\x1b[23;26f\x1b[1;31;40m Press (\x1b[0m\x1b[1;37;40m\x1b[5;37;40mENTER"
                      "\x1b[0m\x1b[1;31;40m) to Continue \x1b[0m"),
            std::string::npos)
      << sent;
  // Wiped afterwards, with no line end after the Enter.
  EXPECT_TRUE(
      sent.ends_with("\x1b[23;1f\x1b[0;30;40m\x1b[0m\x1b[1;37;40m\x1b[0K"
                     "\x1b[23;1f\x1b[0;30;40m\x1b[0m"))
      << sent;
  EXPECT_EQ(rig.callerScreen().rowText(23), std::string(80, ' '));
  EXPECT_EQ(s().output.row(), 10);
  EXPECT_EQ(s().output.column(), 7);
  EXPECT_FALSE(s().input.skipFinalNewline);
}

TEST_F(InputTest, PauseOnRow23MovesOnALineFirst) {
  remote(false);
  s().output.moveTo(23, s().output.column());
  rig.line.takeSent();
  rig.line.type("\r");
  pauseForKey(s());
  // The line end on row 23 scrolls the caller's screen with one more CR LF.
  EXPECT_TRUE(rig.line.sent().starts_with("\r\n\r\n" + std::string(27, ' ') + " Press"));
}

TEST_F(InputTest, IdleCallerAtAPauseIsPutOut) {
  auto timeout = whenSent("Keyboard timeout after 5.0 minutes . . .", 310);
  EXPECT_TRUE(ends([&] { pauseForKey(s()); }));
  EXPECT_GE(*timeout, 301.0);
  EXPECT_LE(*timeout, 302.0);
}

}  // namespace
}  // namespace quorvan::testing
