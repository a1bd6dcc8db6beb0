// QUORVAN_DATA names the directory of the files every node shares; the door takes it
// before anything can be logged, so even a fault while it reads its start-up files lands
// in the shared error log.
#include <gtest/gtest.h>

#include "tests/handoff/drop_rig.h"

namespace quorvan {
namespace {

using testing::DropRig;
using testing::TempDir;

// startVisit with `words`; false when the program ended on the way.
bool startDoorWith(DropRig& rig, const std::vector<std::string>& words) {
  try {
    startVisit(rig.s(), words, {});
    return true;
  } catch (const SessionEnd& end) {
    EXPECT_EQ(end.exitCode, 0);
    return false;
  }
}

TEST(SharedData, AFaultAtTheStartIsLoggedInTheSharedDirectory) {
  DropRig rig;
  TempDir shared;
  rig.environment.values["QUORVAN_DATA"] = shared.path();
  EXPECT_FALSE(startDoorWith(rig, {rig.dir.file("missing.cfg")}));
  EXPECT_EQ(rig.s().config.dataDirectory, shared.path());
  EXPECT_TRUE(shared.exists("JAMBRL.ERR"));
  EXPECT_FALSE(rig.dir.exists("JAMBRL.ERR"));
}

TEST(SharedData, WithoutItTheWorkingDirectoryKeepsEverything) {
  const char* const values[] = {"", nullptr};  // set empty, unset
  for (const char* value : values) {
    DropRig rig;
    if (value != nullptr)
      rig.environment.values["QUORVAN_DATA"] = value;
    EXPECT_FALSE(startDoorWith(rig, {rig.dir.file("missing.cfg")}));
    EXPECT_EQ(rig.s().config.dataPath("VESKAR.PLR"), rig.dir.file("VESKAR.PLR"));
    EXPECT_TRUE(rig.dir.exists("JAMBRL.ERR")) << (value != nullptr ? "set empty" : "unset");
  }
}

}  // namespace
}  // namespace quorvan
