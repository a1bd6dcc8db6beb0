#pragma once
// The test kit: a door's visit run inside a test, against a scripted caller, with no BBS,
// no connection and no waiting. The visit runs on a clock of its own that stands still
// until the door waits; then it jumps to the moment the next key arrives or the wait ends,
// so a minute's time-out passes at once. The caller's terminal is an ANSI terminal of 80
// columns (or a plain one) whose screen the test reads back as rows of text.
//
//   TestVisit visit({.name = "Ann Smith"});
//   visit.typeWhenShown("Your choice? ", "q");
//   TestVisitEnd end = visit.run(info, myVisit);
//   EXPECT_EQ(end.how, TestVisitEnd::How::kFinished);
//   EXPECT_NE(visit.shown().find("Hello, Ann"), std::string::npos);
//
// Link QuorvanKit::testing (CMake) or quorvan-kit-testing (pkg-config) besides the kit.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "quorvan/keypress.h"
#include "quorvan/run.h"

namespace quorvan::kit {

// The caller the drop file describes, and what the caller's terminal is.
struct TestCaller {
  enum class DropFile { kDoorSys, kDoor32Sys };

  std::string name = "Test Caller";
  std::string alias{};  // DOOR.SYS has no alias: DOOR32.SYS carries it
  std::string bbsName = "Test BBS";
  int securityLevel = 10;
  int node = 1;
  int minutesLeft = 60;
  // An ANSI terminal: the drop file says graphics, and the terminal answers when asked
  // where its cursor is. Else a plain one, which answers nothing and shows text only.
  bool ansi = true;
  bool utf8 = false;  // the caller's text as UTF-8 (else code page 437)
  int rows = 25;      // the terminal's rows, as the drop file gives them: 2 to 25
  DropFile dropFile = DropFile::kDoorSys;
};

// How a visit run by the test kit ended.
struct TestVisitEnd {
  enum class How {
    kFinished,   // the door finished, or its visit returned
    kHungUp,     // the caller hung up (hangUp() in the script)
    kTimeUp,     // the caller's time ran out, or the caller sat without a key too long
    kTrapped,    // an exception ended it in the error trap
    kNotStarted  // the door could not start (its error log says why)
  };
  How how = How::kNotStarted;
  int exitCode = 0;
  bool allKeysRead = false;             // the door read every key of the script
  int secondsPassed = 0;                // on the visit's clock, from the door's start to its end
  std::vector<std::string> errorLog{};  // the lines the visit added to the door's error log
};

// One visit of a door, set up and then run once.
class TestVisit {
 public:
  explicit TestVisit(TestCaller caller = {});
  ~TestVisit();  // the visit's directory goes with everything in it
  TestVisit(const TestVisit&) = delete;
  TestVisit& operator=(const TestVisit&) = delete;

  // The script the caller follows, in order. The first keys reach the door once its visit
  // starts; each step waits for the one before it to be read.
  TestVisit& type(std::string_view keys);  // "\r" is Enter
  TestVisit& press(Keypress key);          // the bytes an ANSI terminal sends for the key
  // The keys wait until the door has shown `text` (counted from the step before).
  TestVisit& typeWhenShown(std::string_view text, std::string_view keys);
  TestVisit& wait(int seconds);  // the caller sits that long before the next step
  TestVisit& hangUp();           // the connection drops: the steps after it never come

  // The door's data directory for the visit (a fresh directory of the test's): put the
  // door's files in before run(), look at what it wrote after.
  const std::string& dataDirectory() const;
  // The door's own lines of the configuration file, as configurationLines() returns them.
  void setConfigurationLines(std::vector<std::string> lines);

  // Runs the door's visit as run() in main() would, the door started with the
  // configuration file (`words` are added to the command line after it: "/UTF8" ...).
  TestVisitEnd run(const DoorInfo& info, const Visit& visit,
                   const std::vector<std::string>& words = {});

  // What the caller's screen shows now: `rows` lines of up to 80 characters, the spaces
  // at their ends left out.
  std::vector<std::string> screen() const;
  // Everything the caller was sent, as text: escape sequences left out, each line end
  // as "\n".
  std::string shown() const;
  // The bytes the caller was sent, escape sequences and all.
  const std::string& sent() const;
  // How many times the sysop's console beeped (pageSysop()).
  int sysopBeeps() const;

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace quorvan::kit
