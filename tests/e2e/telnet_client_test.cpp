// The built door on a raw telnet socket (/TELNET) with a caller's client that negotiates
// as a telnet client does: the door's offer (WILL ECHO, WILL SUPPRESS-GO-AHEAD) is the
// first thing on the line, the client ends in character mode, nothing is refused that
// keeps it there, and the negotiation settles without a loop, whether the door is the first
// to negotiate or a front end offered the same and handed the connection over at once. A
// paste twice the size of the line's receive buffer, with a window-size report near the
// buffer's edge, gives the door its final ENTER.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/e2e/door_harness.h"

namespace quorvan::e2e {
namespace {

using namespace std::string_literals;

const std::string kOffer = "\xff\xfb\x01\xff\xfb\x03"s;  // WILL ECHO, WILL SGA

// What the door may never say to a client it wants in character mode.
bool refusesCharacterMode(const std::string& negotiation) {
  for (const auto& refusal : {"\xff\xfc\x01"s, "\xff\xfc\x03"s, "\xff\xfe\x03"s})
    if (negotiation.find(refusal) != std::string::npos)
      return true;
  return false;
}

// The door on a raw telnet socket, and a client that agrees as inetutils telnet does.
struct AgreeingClient {
  AgreeingClient() {
    terminal.telnet = true;
    terminal.telnetAgrees = true;
  }
  DoorDirectory directory;
  DoorProcess door{Link::kSocketPair, directory, {"door.cfg", "/FD", "/TELNET"}};
  Terminal terminal{door.peerFd()};
};

void playToTheEnd(DoorProcess& door, Terminal& terminal, DoorDirectory& directory) {
  std::size_t play = throughTheOpening(terminal);
  ASSERT_NE(play, std::string::npos) << terminal.received();
  ASSERT_TRUE(intoTheRound(terminal, play));
  terminal.type("Q");
  ASSERT_NE(declineTheClosingQuestions(terminal, play), std::string::npos);
  int status = door.waitExit(15s);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describeStatus(status);
  EXPECT_EQ(directory.writeBacks(), 1);
}

TEST(TelnetClient, TheDoorsOfferKeepsTheClientInCharacterMode) {
  AgreeingClient client;
  ASSERT_TRUE(client.door.started());
  auto& [directory, door, terminal] = client;
  playToTheEnd(door, terminal, directory);
  EXPECT_EQ(terminal.negotiationAt(), 0u) << "the offer comes before any text";
  EXPECT_EQ(terminal.negotiation(), kOffer) << "offered once, answered, settled";
  EXPECT_TRUE(terminal.characterMode());
  EXPECT_EQ(terminal.telnetAnswers(), "\xff\xfd\x01\xff\xfd\x03"s);  // DO ECHO, DO SGA
}

TEST(TelnetClient, BehindAFrontEndThatOfferedTheSameAndHandedOverAtOnce) {
  AgreeingClient client;
  ASSERT_TRUE(client.door.started());
  auto& [directory, door, terminal] = client;
  terminal.assumeCharacterMode();
  // The client's answers to the front end's WILL ECHO, WILL SGA and DO SGA reach the door.
  writeRaw(door, "\xff\xfd\x01\xff\xfd\x03\xff\xfb\x03"s);
  playToTheEnd(door, terminal, directory);
  EXPECT_FALSE(refusesCharacterMode(terminal.negotiation())) << terminal.negotiation().size();
  EXPECT_EQ(terminal.negotiation(), kOffer + "\xff\xfd\x03"s) << "DO SGA, agreeing, once";
  EXPECT_EQ(terminal.telnetAnswers(), "") << "the client had nothing more to say";
  EXPECT_TRUE(terminal.characterMode());
}

TEST(TelnetClient, APasteWithAReportNearTheBufferEdgeGivesTheDoorItsEnter) {
  AgreeingClient client;
  ASSERT_TRUE(client.door.started());
  auto& [directory, door, terminal] = client;
  std::size_t at = terminal.waitForText("to Continue", 0);
  ASSERT_NE(at, std::string::npos) << terminal.received();
  // 8000 bytes of a paste ending in ENTER (CR NUL), a window-size report at byte 4090.
  std::string paste(7998, 'x');
  paste.insert(4090, "\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0"s);
  writeRaw(door, paste + "\r\0"s);
  EXPECT_NE(terminal.waitForText("To Operate Turret:", at), std::string::npos)
      << "the ENTER at the end of the paste was lost";
}

}  // namespace
}  // namespace quorvan::e2e
