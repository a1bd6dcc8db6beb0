// The handoff on its own, with no session at all: what it finds wrong comes back as a
// value (the kind that tells the visit how to show it, the error trap's code and location,
// the file, the sysop's text and the log line), and nothing is shown, logged or written.
#include <gtest/gtest.h>

#include <filesystem>

#include "dropformats/locations.h"
#include "handoff/choose_format.h"
#include "handoff/write_back.h"
#include "testing/fake_environment.h"
#include "tests/handoff/drop_rig.h"
#include "tests/handoff/text_fixtures.h"
#include "tests/support/rig.h"

namespace quorvan {
namespace {

using testing::crlfLines;
using testing::fullDoorSys;
using testing::TempDir;

// The parts of a start the handoff fills, apart from any session.
struct Handed {
  VisitConfig config;
  CallerRecord caller;
  DropFilePassThrough drop;
  ConfigFileLines configFile;
  FakeEnvironment environment;
  HandoffReading reading{config,     caller,      drop,
                         configFile, environment, WallTime{1994, 12, 13, 10, 0, 0}};
};

TEST(HandoffFaults, ReadingReturnsTheFaultAndTouchesNothingElse) {
  struct Case {
    const char* what;
    std::vector<std::string> configuration;  // empty: no configuration file
    HandoffFaultKind kind;
    DropFault fault;
    const char* shown;
  };
  const Case cases[] = {
      {"no configuration file",
       {},
       HandoffFaultKind::kErrorTrap,
       {53, location::kConfigMissing},
       ""},
      {"a short configuration file",
       {"x", "y"},
       HandoffFaultKind::kErrorTrap,
       {62, location::kConfigShort},
       ""},
      {"no drop file",
       {"DOOR.SYS", "BBS", "Sam", "Sysop"},
       HandoffFaultKind::kUnreadableDropFile,
       {53, location::kDoorSysCheck},
       "Error reading System File!!"},
      {"a name of no format",
       {"NOTHING.TXT", "BBS", "Sam", "Sysop"},
       HandoffFaultKind::kUnknownFormat,
       {},
       "\r\nConfiguration error!"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::vector<std::string> lines = c.configuration;
    if (!lines.empty()) {
      lines[0] = dir.file(lines[0]);
      dir.write("door.cfg", crlfLines(lines));
    }
    Handed handed;
    HandoffResult read = readHandoff(handed.reading, dir.file("door.cfg"));
    ASSERT_FALSE(read.ok()) << c.what;
    const HandoffFault& fault = read.fault();
    EXPECT_EQ(fault.kind, c.kind) << c.what;
    EXPECT_EQ(fault.fault, c.fault) << c.what;
    EXPECT_TRUE(fault.shown.starts_with(c.shown)) << c.what;
    EXPECT_EQ(fault.path, c.kind == HandoffFaultKind::kErrorTrap ? dir.file("door.cfg")
                                                                 : dir.file(c.configuration[0]))
        << c.what;
    EXPECT_EQ(fault.logged.empty(), c.kind != HandoffFaultKind::kUnknownFormat) << c.what;
    EXPECT_FALSE(dir.exists("JAMBRL.ERR")) << c.what;
  }
}

TEST(HandoffFaults, AWriteBackThatFailsSaysSoAndOneWithNoFormatOnlyWarns) {
  TempDir dir;
  dir.write("DOOR.SYS", crlfLines(fullDoorSys()));
  Handed handed;
  ASSERT_TRUE(readHandoff(handed.reading, dir.file("DOOR.SYS")).ok());

  // The drop file's place taken by a directory: the write-back cannot replace it.
  std::filesystem::remove(dir.file("DOOR.SYS"));
  std::filesystem::create_directory(dir.file("DOOR.SYS"));
  HandoffWriting writing{handed.caller, handed.config, handed.drop, 0, handed.reading.now};
  HandoffResult written = writeBackDropFile(writing);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.fault().kind, HandoffFaultKind::kErrorTrap);
  EXPECT_EQ(written.fault().fault, (DropFault{75, location::kDoorSysWrite}));
  EXPECT_EQ(written.fault().path, dir.file("DOOR.SYS"));

  writing.record.dropFormat = DropFormat::kUnknown;
  written = writeBackDropFile(writing);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.fault().kind, HandoffFaultKind::kNothingWrittenBack);
  EXPECT_EQ(written.fault().shown, "Error writing System File!!");
  EXPECT_FALSE(dir.exists("JAMBRL.ERR"));
}

}  // namespace
}  // namespace quorvan
