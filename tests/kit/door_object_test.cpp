// The kit's door object on the test rig: text shown as it is written, markers only where
// the door asks for them, a question's length and time-out, and the two ends.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kit/door_impl.h"
#include "tests/visit/visit_fixture.h"

namespace quorvan::testing {
namespace {

using kit::Colour;
using kit::Goodbye;

class DoorObjectTest : public DoorTest {
 protected:
  // A plain terminal: what is sent is the text itself, byte for byte.
  void SetUp() override {
    remote(false);
    rig.line.takeSent();
  }
  kit::Door::Impl impl{s()};
  kit::Door door{impl};
};

TEST_F(DoorObjectTest, SaysTextAsItIsAndMarkersOnlyWhereAsked) {
  struct Case {
    const char* name;
    bool markers;
    std::string text;
    std::string sent;
  };
  const Case cases[] = {
      {"marker characters in a name", false, "J^O|E and *^a^ %|b|", "J^O|E and *^a^ %|b|\r\n"},
      {"the door's own markers", true, "^red^ and |magenta|", "red and magenta\r\n"},
      {"control characters left out", false, "a\x1b[2J\tb\x7f\x07", "a[2Jb\r\n"},
      {"code page 437 letters kept", false, "caf\x82", "caf\x82\r\n"},
  };
  for (const Case& c : cases) {
    if (c.markers)
      door.sayWithMarkers(c.text);
    else
      door.say(c.text, Colour::kYellow);
    EXPECT_EQ(rig.line.takeSent(), c.sent) << c.name;
  }
}

TEST_F(DoorObjectTest, NamesComeSafeToShowWithTheirMarkerCharacters) {
  rig.caller().firstName = "J^O|E\x1b[2J";
  rig.caller().userName =
      "J^O|E \x9b"
      "DOE";
  rig.config().bbsName = "{Test}\r\nBBS";
  EXPECT_EQ(door.callerFirstName(), "J^O|E[2J");
  EXPECT_EQ(door.callerName(), "J^O|E cDOE");
  EXPECT_EQ(door.bbsName(), "{Test}BBS");
}

TEST_F(DoorObjectTest, AsksWithThePromptAsWrittenAndTheLengthKept) {
  rig.line.type("abcdef\r");
  std::optional<std::string> answer = door.ask({.prompt = "^Your^ name? ", .maxLength = 3});
  EXPECT_EQ(answer, "abc");
  EXPECT_TRUE(rig.line.sent().starts_with("^Your^ name? abc")) << rig.line.sent();
  // No room at all is room for one character.
  rig.line.type("xy\r");
  EXPECT_EQ(door.ask({.prompt = "? ", .maxLength = 0}), "x");
}

TEST_F(DoorObjectTest, AQuestionNotAnsweredInTimeHasNoAnswer) {
  const double before = elapsed();
  EXPECT_EQ(door.ask({.prompt = "? ", .timeoutSeconds = 10}), std::nullopt);
  EXPECT_EQ(elapsed() - before, 11.0);  // more than 10 seconds have passed
  // An answer typed in time is an answer, even an empty one.
  at(milliseconds(static_cast<long>(elapsed() * 1000) + 3000), [&] { rig.line.type("\r"); });
  EXPECT_EQ(door.ask({.prompt = "? ", .timeoutSeconds = 10}), "");
}

TEST_F(DoorObjectTest, FinishesWithTheGoodbyeUnlessToldToSkipIt) {
  rig.config().gameTitle = "Hello Door";
  EXPECT_TRUE(ends([&] { door.finish(); }));
  EXPECT_NE(rig.line.sent().find("Thank you for using Hello Door"), std::string::npos)
      << rig.line.sent();
}

TEST_F(DoorObjectTest, FinishesWithoutTheGoodbyeWhenToldTo) {
  rig.config().gameTitle = "Hello Door";
  EXPECT_TRUE(ends([&] { door.finish(Goodbye::kSkip); }));
  EXPECT_EQ(rig.line.sent().find("Thank you"), std::string::npos) << rig.line.sent();
}

}  // namespace
}  // namespace quorvan::testing
