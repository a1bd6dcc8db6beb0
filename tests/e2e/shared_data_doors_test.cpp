// Two nodes, each in a directory of its own as BBS packages lay them out, with one
// QUORVAN_DATA: both games end in the one high-score table there and in the one bulletin
// both configurations name, and neither working directory gets a table, a lock, a rebuild
// file or an error log of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <memory>
#include <string>

#include "game/high_scores.h"
#include "tests/e2e/door_harness.h"

namespace quorvan::e2e {
namespace {

TEST(SharedDataDoors, TwoNodesInTheirOwnDirectoriesShareOneTable) {
  testing::TempDir shared;
  testing::TempDir bulletins;
  DoorDirectory first;
  DoorDirectory second;
  // The second node's caller has a name of their own, so both records can be told apart.
  std::string doorSys = second.read("DOOR.SYS");
  doorSys.replace(doorSys.find("JOHN DOE"), 8, "JANE ROE");
  second.write("DOOR.SYS", doorSys);
  // Both nodes keep one ANSI bulletin for the BBS; the plain one each keeps relative, in
  // its own directory.
  for (const DoorDirectory* directory : {&first, &second}) {
    directory->write("door.cfg", directory->file("DOOR.SYS") + "\r\nTest BBS\r\nSam\r\nSysop\r\n" +
                                     bulletins.file("BULL.ANS") + "\r\nBULL.TXT\r\n");
  }

  const std::map<std::string, std::string> environment{{"QUORVAN_DATA", shared.path()}};
  for (DoorDirectory* directory : {&first, &second}) {
    DoorProcess door(Link::kSocketPair, *directory, {}, environment);
    playAWholeVisit(door);
  }

  ASSERT_TRUE(shared.exists("VESKAR.PLR"));
  const std::string table = shared.read("VESKAR.PLR");
  EXPECT_NE(table.find("JOHN DOE\r\n"), std::string::npos) << table;
  EXPECT_NE(table.find("JANE ROE\r\n"), std::string::npos) << table;
  EXPECT_FALSE(shared.exists("VESKAR.BAK"));
  EXPECT_FALSE(shared.exists("JAMBRL.ERR")) << shared.read("JAMBRL.ERR");
  // The shared bulletin is rebuilt from the shared table, to the byte. (Both games scored
  // 0, and a score of 0 ends the table, so only the later one can show in it.)
  ASSERT_TRUE(bulletins.exists("BULL.ANS"));
  EXPECT_EQ(bulletins.read("BULL.ANS"), ansiBulletin(bulletinPlaces(table)));
  EXPECT_NE(bulletins.read("BULL.ANS").find("JANE ROE"), std::string::npos);
  for (const DoorDirectory* directory : {&first, &second}) {
    for (const char* name : {"VESKAR.PLR", "VESKAR.LCK", "VESKAR.BAK", "JAMBRL.ERR"})
      EXPECT_FALSE(directory->exists(name)) << name << " in " << directory->path();
    // A bulletin the configuration names relative stays in the node's own directory.
    EXPECT_TRUE(directory->exists("BULL.TXT"));
    EXPECT_FALSE(directory->exists("BULL.ANS"));
  }
}

// The stand-alone set-up: the table lives in QUORVAN_DATA, away from the working
// directory, and the configuration names no bulletins (four lines, as the stand-alone
// script writes it). Y at the closing question shows the shared table's records.
TEST(SharedDataDoors, CallerWithoutBulletinsSeesTheSharedTable) {
  testing::TempDir shared;
  shared.write("VESKAR.PLR", "ZORBA THE TESTER\r\n77777\r\nNOBODY YET\r\n0\r\n");
  DoorDirectory node;
  node.write("door.cfg", node.file("DOOR.SYS") + "\r\nTest BBS\r\nSam\r\nSysop\r\n");
  DoorProcess door(Link::kSocketPair, node, {}, {{"QUORVAN_DATA", shared.path()}});
  ASSERT_TRUE(door.started());
  Terminal terminal(door.peerFd());
  std::size_t at = throughTheOpening(terminal);
  ASSERT_NE(at, std::string::npos) << terminal.received();
  ASSERT_TRUE(intoTheRound(terminal, at));
  terminal.type("Q");
  at = terminal.waitForText("Accept Another Mission", at);
  ASSERT_NE(at, std::string::npos) << terminal.received();
  terminal.type("N");
  at = terminal.waitForText("Would You Like To See The High Scores", at);
  ASSERT_NE(at, std::string::npos) << terminal.received();
  terminal.type("Y");
  const std::size_t shown = terminal.waitForText(" 77777 ZORBA THE TESTER", at);
  EXPECT_NE(shown, std::string::npos) << terminal.received().substr(at);
  EXPECT_NE(terminal.waitForText("to Continue", at), std::string::npos);
  terminal.type("\r");
  EXPECT_NE(terminal.waitForText("Returning You To: ", at), std::string::npos);
  terminal.waitForEnd(30s);
  const int status = door.waitExit(30s);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describeStatus(status);
  EXPECT_FALSE(node.exists("VESKAR.PLR"));
}

}  // namespace
}  // namespace quorvan::e2e
