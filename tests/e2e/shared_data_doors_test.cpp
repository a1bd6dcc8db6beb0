// Two nodes, each in a directory of its own as BBS packages lay them out, with one
// QUORVAN_DATA: both games end in the one high-score table there, and neither working
// directory gets a table, a lock, a rebuild file or an error log of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <memory>
#include <string>

#include "tests/e2e/door_harness.h"

namespace quorvan::e2e {
namespace {

TEST(SharedDataDoors, TwoNodesInTheirOwnDirectoriesShareOneTable) {
  testing::TempDir shared;
  DoorDirectory first;
  DoorDirectory second;
  // The second node's caller has a name of their own, so both records can be told apart.
  std::string doorSys = second.read("DOOR.SYS");
  doorSys.replace(doorSys.find("JOHN DOE"), 8, "JANE ROE");
  second.write("DOOR.SYS", doorSys);

  const std::map<std::string, std::string> environment{{"QUORVAN_DATA", shared.path()}};
  for (DoorDirectory* directory : {&first, &second}) {
    DoorProcess door(Link::kSocketPair, *directory, {}, environment);
    ASSERT_TRUE(door.started());
    Terminal terminal(door.peerFd());
    std::size_t play = throughTheOpening(terminal);
    ASSERT_NE(play, std::string::npos) << terminal.received();
    ASSERT_TRUE(intoTheRound(terminal, play));
    terminal.type("Q");
    ASSERT_NE(declineTheClosingQuestions(terminal, play), std::string::npos)
        << terminal.received().substr(play);
    terminal.waitForEnd(30s);
    int status = door.waitExit(30s);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describeStatus(status);
  }

  ASSERT_TRUE(shared.exists("VESKAR.PLR"));
  const std::string table = shared.read("VESKAR.PLR");
  EXPECT_NE(table.find("JOHN DOE\r\n"), std::string::npos) << table;
  EXPECT_NE(table.find("JANE ROE\r\n"), std::string::npos) << table;
  EXPECT_FALSE(shared.exists("VESKAR.BAK"));
  EXPECT_FALSE(shared.exists("JAMBRL.ERR")) << shared.read("JAMBRL.ERR");
  for (const DoorDirectory* directory : {&first, &second}) {
    for (const char* name : {"VESKAR.PLR", "VESKAR.LCK", "VESKAR.BAK", "JAMBRL.ERR"})
      EXPECT_FALSE(directory->exists(name)) << name << " in " << directory->path();
    // The bulletins the configuration names relative stay in the node's own directory.
    EXPECT_TRUE(directory->exists("BULL.TXT"));
  }
}

}  // namespace
}  // namespace quorvan::e2e
