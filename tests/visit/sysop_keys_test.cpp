#include "visit/sysop_keys.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "platform/headless_console.h"
#include "testing/fake_environment.h"
#include "testing/fake_system_log.h"
#include "tests/visit/visit_fixture.h"
#include "visit/carrier.h"
#include "visit/chat.h"
#include "visit/check_time.h"
#include "visit/continue_prompt.h"

namespace quorvan::testing {
namespace {

constexpr Key kUp = Key::named(Key::Kind::kUp);
constexpr Key kDown = Key::named(Key::Kind::kDown);
constexpr Key kLeft = Key::named(Key::Kind::kLeft);
constexpr Key kRight = Key::named(Key::Kind::kRight);
constexpr Key kHome = Key::named(Key::Kind::kHome);

class SysopKeysTest : public DoorTest {
 protected:
  // Presses the keys one a second from 0.5 s on, then ends the entry with the caller's
  // Enter; returns the entry.
  std::string pressThenEnter(const std::vector<Key>& keys, int enterAfter = 0) {
    int i = 0;
    for (const auto& key : keys) {
      at(milliseconds(500 + 1000 * i++), [this, key] { rig.console.press(key); });
    }
    int enterAt = std::max(enterAfter, i);
    at(milliseconds(500 + 1000 * enterAt), [this] { rig.line.type("\r"); });
    InputArgs args = question();
    args.maxLength = 0;
    args.timeout = 0;
    return input(args);
  }
};

TEST_F(SysopKeysTest, ArrowsChangeMinutesAndSecurity) {
  rig.caller().securityLevel = 50;
  rig.s().recordComplete();
  std::int16_t left = rig.s().visitClock.figuresNow().minutesLeft;
  pressThenEnter({kUp, kUp, kUp, kRight, kRight, kLeft});
  EXPECT_EQ(s().visitClock.sysopMinutes(), -15);
  EXPECT_EQ(rig.s().visitClock.figuresNow().minutesLeft, left + 15);
  EXPECT_EQ(rig.s().sysop.securityLevel(), 51);
  pressThenEnter({kDown});
  EXPECT_EQ(s().visitClock.sysopMinutes(), -10);
  EXPECT_EQ(rig.s().visitClock.figuresNow().minutesLeft, left + 10);
}

TEST_F(SysopKeysTest, DownArrowToNothingLeftEndsAtTheNextCheck) {
  rig.caller().minutesAllowed = 10;
  drawStatusLine(s());
  std::vector<Key> downs(2, kDown);
  auto expired = whenSent("Sorry, but your time has expired!", 10);
  EXPECT_TRUE(ends([&] { pressThenEnter(downs, 5); }));
  EXPECT_EQ(rig.s().visitClock.figuresNow().minutesLeft, 0);
  EXPECT_GE(*expired, 1.5);  // the pass after the second press
  EXPECT_LE(*expired, 1.75);
}

TEST_F(SysopKeysTest, SysopKeysResetTheIdleTime) {
  // A sysop key every 200 seconds keeps a silent caller in for longer than 300.
  for (int i = 1; i <= 3; ++i) {
    at(milliseconds(200'000 * i), [this] { rig.console.press(kHome); });
  }
  at(milliseconds(650'000), [this] { rig.line.type("\r"); });
  InputArgs args = question();
  args.maxLength = 0;
  args.timeout = 0;
  EXPECT_FALSE(ends([&] { input(args); }));
}

TEST_F(SysopKeysTest, SysopNextMarksOnlyForPcBoardDropFiles) {
  struct Case {
    DropFormat format;
    std::vector<Key> keys;
    std::string mark;
  };
  const Case cases[] = {
      {DropFormat::kDoorSys, {Key::alt('x')}, " "},
      {DropFormat::kUnknown, {Key::alt('n')}, " "},
      {DropFormat::kPcbSys, {Key::alt('x')}, "X"},
      {DropFormat::kPcbSys, {Key::alt('x'), Key::alt('n')}, "N"},
      {DropFormat::kUsersSys, {Key::alt('x'), Key::alt('n'), Key::alt('n')}, " "},
      {DropFormat::kPcbSys, {Key::alt('x'), Key::alt('x')}, " "},
  };
  for (const auto& c : cases) {
    rig.caller().dropFormat = c.format;
    rig.s().sysop.setSysopNext(" ");
    pressThenEnter(c.keys);
    EXPECT_EQ(rig.s().sysop.sysopNext(), c.mark)
        << static_cast<int>(c.format) << " " << c.keys.size();
    if (c.format == DropFormat::kPcbSys || c.format == DropFormat::kUsersSys) {
      EXPECT_EQ(s().output.local().cell(24, 74).ch, c.mark[0]);  // shown on the status line
    }
  }
}

TEST_F(SysopKeysTest, ToggleKeysFlipTheirMarksAndShowTheHelpLines) {
  auto& c = rig.caller();
  c.printerOn = false;
  c.pageBell = true;
  c.callerAlarm = false;
  s().recordComplete();
  pressThenEnter({Key::function(3), Key::function(4), Key::function(7)});
  EXPECT_TRUE(s().sysop.printerOn());
  EXPECT_FALSE(s().sysop.pageBell());
  EXPECT_TRUE(s().sysop.callerAlarm());
  EXPECT_TRUE(s().sysop.helpShown());
  pressThenEnter({Key::function(3)});
  EXPECT_FALSE(s().sysop.printerOn());
  EXPECT_TRUE(s().sysop.helpShown());
  EXPECT_EQ(s().output.local().cell(25, 12).ch, 'N');
}

// What the sysop changes during the visit goes back with the drop file; the record the
// visit started from stays as the drop file gave it (the visit holds it const: see
// VisitStart).
TEST_F(SysopKeysTest, TheSysopsChangesGoBackInTheWriteBackNotIntoTheRecord) {
  rig.caller().securityLevel = 20;
  s().recordComplete();
  pressThenEnter({Key::function(3), kRight, Key::function(9)});
  const CallerRecord back = s().recordToWriteBack();
  EXPECT_TRUE(back.printerOn);
  EXPECT_EQ(back.securityLevel, 21);
  EXPECT_FALSE(back.localDisplay);
  EXPECT_EQ(back.minutesLeft, s().visitClock.figuresNow().minutesLeft);
  EXPECT_FALSE(s().caller.printerOn);
  EXPECT_EQ(s().caller.securityLevel, 20);
  EXPECT_TRUE(s().caller.localDisplay);
  // The visit reaches the record and the settings only as const, and cannot make the
  // start that could change them.
  static_assert(std::is_const_v<std::remove_reference_t<decltype(s().caller)>>);
  static_assert(std::is_const_v<std::remove_reference_t<decltype(s().config)>>);
  static_assert(!std::is_constructible_v<VisitStart, Session&>);
  static_assert(!std::is_copy_constructible_v<VisitStart>);
}

TEST_F(SysopKeysTest, HomeSwitchesBetweenHelpAndStatusLines) {
  pressThenEnter({kHome});
  EXPECT_TRUE(s().sysop.helpShown());
  pressThenEnter({kHome});
  EXPECT_FALSE(s().sysop.helpShown());
}

TEST_F(SysopKeysTest, EscapeOutsideAChatIsNoKey) {
  EXPECT_EQ(pressThenEnter({Key::escape(), Key::character('a')}), "a");
}

TEST_F(SysopKeysTest, F8SendsTheCallerBackWithTheGoodbyeLines) {
  auto goodbye = whenSent("Thank you for using", 10);
  EXPECT_TRUE(ends([&] { pressThenEnter({Key::function(8)}, 10); }));
  EXPECT_GE(*goodbye, 0.5);
  EXPECT_LE(*goodbye, 0.75);
}

TEST_F(SysopKeysTest, F9SwitchesTheLocalDisplayOffAndOn) {
  s().output.moveTo(4, s().output.column());
  at(milliseconds(500), [this] { rig.console.press(Key::function(9)); });
  at(milliseconds(1500), [this] {
    EXPECT_FALSE(rig.s().output.localDisplayOn());
    rig.line.type("hid");
  });
  at(milliseconds(5500), [this] {
    EXPECT_EQ(s().output.local().rowText(4), std::string(80, ' '));
    EXPECT_EQ(s().output.local().rowText(24), std::string(80, ' '));
    EXPECT_EQ(rig.callerScreen().rowText(4).substr(0, 3), "hid");
    rig.console.press(Key::function(9));
  });
  at(milliseconds(6500), [this] { rig.line.type("\r"); });
  InputArgs args = question();
  args.maxLength = 0;
  EXPECT_EQ(input(args), "hid");
  EXPECT_TRUE(rig.s().output.localDisplayOn());
  EXPECT_EQ(s().output.local().textBottom(), 23);
  EXPECT_EQ(s().output.local().cell(25, 1).attr & 0x70, 0x70);     // the status line is back
  EXPECT_EQ(s().output.local().rowText(4), std::string(80, ' '));  // the past is not repainted
}

TEST(ChatMinutes, DifferenceAcrossMidnight) {
  EXPECT_EQ(chatMinutes(600, 603), 3);
  EXPECT_EQ(chatMinutes(600, 600), 0);
  EXPECT_EQ(chatMinutes(1439, 1), 2);
}

class ChatTest : public SysopKeysTest {
 protected:
  // The caller has typed "abc" at a prompt on row 10 when the sysop presses F10; the
  // chat runs; afterwards the caller ends the prompt with "d" and Enter.
  std::string chatDuring(const std::function<void()>& script) {
    s().output.moveTo(10, 1);
    rig.line.type("abc");
    at(milliseconds(3500), [this] { rig.console.press(Key::function(10)); });
    script();
    InputArgs args = chatLine();
    return input(args);
  }
  // Both sides type a line, the sysop ends the chat, either side continues.
  void usualChat(int escAtSecond = 20) {
    at(milliseconds(5500), [this] { rig.line.type("hello sysop\r"); });
    at(milliseconds(8500), [this] { rig.console.type("hi there\r"); });
    at(milliseconds(escAtSecond * 1000 + 500), [this] { rig.console.press(Key::escape()); });
    at(milliseconds(escAtSecond * 1000 + 2500), [this] { rig.line.type("\r"); });  // pauseForKey
    at(milliseconds(escAtSecond * 1000 + 4500), [this] { rig.line.type("d\r"); });
  }
};

TEST_F(ChatTest, BothSidesTypeAndThePromptResumesAsItWas) {
  std::string before;
  at(milliseconds(3000), [&] { before = rig.callerScreen().rowText(10); });
  at(milliseconds(12'000), [&] {
    EXPECT_TRUE(s().sysop.chatting());
    LocalScreen& caller = rig.callerScreen();
    EXPECT_EQ(caller.rowText(1).substr(0, 26), "Sysop CHAT active at 10:00");
    EXPECT_EQ(caller.rowText(3).substr(0, 11), "hello sysop");
    EXPECT_EQ(caller.rowText(4).substr(0, 8), "hi there");
    EXPECT_EQ(s().output.local().rowText(4).substr(0, 8), "hi there");
  });
  at(milliseconds(21'500), [&] {
    std::string sent = rig.line.sent();
    EXPECT_NE(sent.find("Sysop CHAT ended at 10:00"), std::string::npos);
    EXPECT_NE(sent.find("to Continue"), std::string::npos);
  });
  usualChat();
  EXPECT_EQ(chatDuring([] {}), "abcd");
  EXPECT_FALSE(s().sysop.chatting());
  // The prompt's row is repainted on the caller's screen.
  EXPECT_EQ(rig.callerScreen().rowText(10).substr(0, 4), "abcd");
  EXPECT_EQ(before.substr(0, 3), "abc");
}

TEST_F(ChatTest, ChatMinutesAreGivenBack) {
  std::int16_t left = rig.s().visitClock.figuresNow().minutesLeft;
  usualChat(200);  // 10:03:20
  chatDuring([] {});
  EXPECT_EQ(s().visitClock.sysopMinutes(), -3);
  EXPECT_EQ(rig.s().visitClock.figuresNow().minutesLeft, left);
}

TEST_F(ChatTest, SecondF10DuringAChatDoesNothing) {
  at(milliseconds(6500), [this] { rig.console.press(Key::function(10)); });
  usualChat();
  EXPECT_EQ(chatDuring([] {}), "abcd");
  std::string sent = rig.line.sent();
  auto first = sent.find("Sysop CHAT active");
  EXPECT_EQ(sent.find("Sysop CHAT active", first + 1), std::string::npos);
}

TEST_F(ChatTest, ChatWithTheLocalDisplayOffIsShownAndSwitchedOffAfter) {
  rig.s().output.setLocalDisplay(false);
  at(milliseconds(12'000), [&] {
    EXPECT_TRUE(rig.s().output.localDisplayOn());
    EXPECT_EQ(s().output.local().rowText(1).substr(0, 26), "Sysop CHAT active at 10:00");
  });
  usualChat();
  EXPECT_EQ(chatDuring([] {}), "abcd");
  EXPECT_FALSE(rig.s().output.localDisplayOn());
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(s().output.local().rowText(row), std::string(80, ' ')) << row;
  }
}

TEST_F(ChatTest, F8DuringAChatEndsTheSession) {
  at(milliseconds(6500), [this] { rig.console.press(Key::function(8)); });
  EXPECT_TRUE(ends([&] { chatDuring([] {}); }));
  EXPECT_NE(rig.line.sent().find("Thank you for using"), std::string::npos);
}

TEST_F(ChatTest, ChatLongerThanTheTimeLeftEndsTheSession) {
  rig.caller().minutesAllowed = 4;
  drawStatusLine(s());
  // The caller keeps typing so the inactivity limit stays out of it.
  for (int i = 5; i < 400; i += 10) {
    at(milliseconds(i * 1000 + 700), [this] { rig.line.type("x"); });
  }
  EXPECT_TRUE(ends([&] { chatDuring([] {}); }));
  EXPECT_NE(rig.line.sent().find("Sorry, but your time has expired!"), std::string::npos);
  EXPECT_TRUE(s().sysop.chatting());
}

// A chat started at a continue prompt: the chat's lines end as usual, and the prompt still
// ends without a line end when the caller finally presses Enter.
TEST_F(ChatTest, ChatAtAContinuePromptKeepsThePromptsOwnEnding) {
  s().output.moveTo(10, 7);
  at(milliseconds(1500), [this] { rig.console.press(Key::function(10)); });
  at(milliseconds(3500), [this] { rig.line.type("hello\r"); });
  at(milliseconds(4500), [this] {
    EXPECT_EQ(s().output.row(), 4);  // the chat line ended with a line end
    EXPECT_EQ(s().output.column(), 1);
  });
  at(milliseconds(5500), [this] { rig.line.type("there\r"); });
  at(milliseconds(6500), [this] {
    EXPECT_EQ(rig.callerScreen().rowText(4).substr(0, 6), "there ");
    rig.console.press(Key::escape());
  });
  at(milliseconds(8500), [this] { rig.line.type("\r"); });  // the chat's own prompt
  at(milliseconds(10'500), [this] {
    rig.line.takeSent();
    rig.line.type("\r");  // the prompt the chat interrupted
  });
  pauseForKey(s());
  EXPECT_FALSE(s().input.skipFinalNewline);
  EXPECT_EQ(rig.line.sent().find("\r\n"), std::string::npos) << rig.line.sent();
  EXPECT_EQ(s().output.row(), 10);
  EXPECT_EQ(s().output.column(), 7);
}

TEST_F(SysopKeysTest, RepaintSendsEachCellInItsColours) {
  ScreenImage image;
  image.fill(Cell{' ', 0x07});
  image[0] = Cell{'A', 0x1E};             // yellow on blue
  image[1] = Cell{'B', 0x8C};             // blinking light red on black
  image[2] = Cell{0, 0x07};               // character 0
  image[22 * 80 + 79] = Cell{'Z', 0x4F};  // the last cell of row 23
  rig.line.takeSent();
  redrawScreen(s(), image);
  const std::string sent = rig.line.sent();
  // Row 1: the run "A", then "B" alone (blinking), the empty run in B's colours, the
  // character 0 alone as that byte.
  const std::string row1 = std::string("\x1b[1;1f\x1b[1;33;44mA\x1b[0m") +
                           "\x1b[1;2f\x1b[1;31;40m\x1b[5;31;40mB\x1b[0m" +
                           "\x1b[1;3f\x1b[1;31;40m\x1b[5;31;40m\x1b[0m" + "\x1b[1;3f\x1b[0;37;40m" +
                           std::string(1, '\0') + "\x1b[0m";
  EXPECT_NE(sent.find(row1), std::string::npos);
  // Row 23 ends with "Z" alone and the empty run in its colours, without a line end.
  EXPECT_TRUE(sent.ends_with("\x1b[23;80f\x1b[1;37;41mZ\x1b[0m\x1b[23;80f\x1b[1;37;41m\x1b[0m"));
  LocalScreen& caller = rig.callerScreen();
  EXPECT_EQ(caller.cell(1, 1).ch, 'A');
  EXPECT_EQ(caller.cell(1, 1).attr, 0x1E);
  EXPECT_EQ(caller.cell(1, 2).ch, 'B');
  EXPECT_EQ(caller.cell(1, 2).attr, 0x8C);
  EXPECT_EQ(caller.cell(23, 80).ch, 'Z');
  EXPECT_EQ(s().output.local().cell(1, 2).attr, 0x8C);
  EXPECT_EQ(s().output.local().cell(23, 80).ch, 'Z');
  EXPECT_EQ(s().output.row(), 23);
}

class ShellTest : public SysopKeysTest {};

TEST_F(ShellTest, ShellOnTheSysopsTerminalAndBack) {
  s().output.moveTo(6, s().output.column());
  rig.line.type("ab");
  at(milliseconds(2500), [this] { rig.console.press(Key::function(5)); });
  at(milliseconds(3500), [this] {
    const std::string sent = rig.line.sent();
    auto exited = sent.find("Sysop has exited to DOS ...");
    ASSERT_NE(exited, std::string::npos);
    EXPECT_NE(sent.find("I'm back. Thanks for waiting!", exited), std::string::npos);
    EXPECT_EQ(rig.console.shells, 1);
    rig.console.press(Key::enter());  // the continue prompt
  });
  at(milliseconds(5500), [this] { rig.line.type("c\r"); });
  InputArgs args = question();
  args.maxLength = 0;
  args.timeout = 0;
  EXPECT_EQ(input(args), "abc");
  EXPECT_EQ(rig.callerScreen().rowText(6).substr(0, 3), "abc");
}

TEST_F(ShellTest, WithoutATerminalF5DoesNothing) {
  rig.console.terminal = false;
  rig.line.takeSent();
  EXPECT_EQ(pressThenEnter({Key::function(5)}), "");
  EXPECT_EQ(rig.console.shells, 0);
  const std::string& sent = rig.line.sent();
  EXPECT_EQ(sent.find("DOS"), std::string::npos);
  EXPECT_EQ(sent.find("back"), std::string::npos);
  EXPECT_TRUE(sent.ends_with("\x1b[0m\r\n")) << sent;  // the prompt, then the line end
}

}  // namespace
}  // namespace quorvan::testing

namespace quorvan::testing {
namespace {

TEST(HeadlessConsole, PromptsWorkWithoutASysopTerminal) {
  FakeClock clock;
  HeadlessConsole console;
  FakeCallerLine line;
  FakeEnvironment environment;
  FakeSystemLog log;
  Session session(Platform{clock, console, line, environment, log});
  auto start = StartForTests::of(session);
  start.config().gameTitle = "Quorvan V1.1a";
  start.caller().localMode = false;
  start.caller().localDisplay = true;
  start.caller().ansiOn = true;
  start.caller().comPort = 1;
  start.caller().minutesAllowed = 60;
  session.recordComplete();
  session.visitClock.startAt(600);
  line.open(LineOptions{.comPort = 1});
  drawStatusLine(session);
  clock.after(std::chrono::milliseconds(2500), [&] { line.type("yes\r"); });
  InputArgs args{.maxLength = 0, .timeout = 60, .prompt = "Well? "};
  EXPECT_EQ(inputLine(session, args).text, "yes");
  EXPECT_EQ(clock.waited(), clock.monoNow());  // it waited, it did not spin
}

}  // namespace
}  // namespace quorvan::testing
