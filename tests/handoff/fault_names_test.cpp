// A fault in a file the door reads at its start names that file after the error log's
// line, in JAMBRL.ERR and in the system log alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/handoff/drop_rig.h"

namespace quorvan {
namespace {

using testing::crlfLines;
using testing::DropRig;

TEST(FaultNames, TheFileAtFaultFollowsTheLogLine) {
  struct Case {
    const char* what;
    std::function<void(DropRig&)> arrange;
    const char* file;  // the file named, in the rig's directory
  };
  const Case cases[] = {
      {"no configuration file", [](DropRig&) {}, "door.cfg"},
      {"a configuration file of three lines",
       [](DropRig& rig) {
         rig.dir.write("door.cfg", crlfLines({"a", "b", "c"}));
       },
       "door.cfg"},
      {"a drop file that is not there", [](DropRig& rig) { rig.configure("DOOR.SYS"); },
       "DOOR.SYS"},
      {"a drop file that cannot be read",
       [](DropRig& rig) {
         rig.configure("DOOR.SYS");
         std::filesystem::create_directory(rig.dir.file("DOOR.SYS"));
       },
       "DOOR.SYS"},
  };
  for (const Case& c : cases) {
    DropRig rig;
    c.arrange(rig);
    EXPECT_FALSE(rig.start()) << c.what;
    const std::string named = " (file: " + rig.dir.file(c.file) + ")";
    const std::string log = rig.errorLog();
    ASSERT_GE(log.size(), named.size() + 2) << c.what;
    EXPECT_EQ(log.substr(log.size() - named.size() - 2), named + "\r\n") << c.what << ": " << log;
    EXPECT_EQ(rig.errorLines(), 1) << c.what;
    ASSERT_EQ(rig.log.messages.size(), 1u) << c.what;
    EXPECT_EQ(rig.log.messages[0].substr(0, log.size() - 2), log.substr(0, log.size() - 2))
        << c.what;
  }
}

}  // namespace
}  // namespace quorvan
