#pragma once
// The in-process test rig: a door on a fake clock, a scripted caller line, a scripted
// sysop console and a temporary working directory. `callerScreen()` replays everything
// sent to the caller through a second ANSI screen, so a test can assert what the caller
// sees.
#include <memory>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/system_log.h"
#include "session/session.h"
#include "testing/failing_file_system.h"
#include "testing/fake_caller_line.h"
#include "testing/fake_clock.h"
#include "testing/fake_console.h"
#include "testing/fake_environment.h"
#include "testing/fake_system_log.h"
#include "testing/temp_dir.h"
#include "tests/support/start_for_tests.h"

namespace quorvan::testing {

struct Rig {
  explicit Rig(WallTime start = WallTime{1994, 12, 13, 10, 0, 0});

  FakeClock clock;
  FakeConsole console;
  FakeCallerLine line;
  FakeEnvironment environment;
  FakeSystemLog log;
  // The machine's files, until a test makes a call fail.
  FailingFileSystem files;
  TempDir dir;
  std::unique_ptr<Session> session;

  Session& s() { return *session; }
  // The caller record and the settings, as the door's start fills them.
  CallerRecord& caller() { return StartForTests::of(*session).caller(); }
  VisitConfig& config() { return StartForTests::of(*session).config(); }
  // The door's start, for the steps that take it (the drop files' readers, the
  // terminal's questions): `auto start = rig.visitStart();`.
  VisitStart visitStart() { return StartForTests::of(*session); }
  // The record's fields the visit changes (the sysop's marks and display, the time
  // figures), as a test set them there, taken by the visit's owners as if the visit had
  // changed them so.
  void visitChangedTheRecord();
  // A remote caller on an open line with ANSI and colour, as most tests want it.
  void remoteCaller(bool ansi = true, bool colour = true);
  // A local session as startVisit sets one up for LOCAL.
  void localSession();
  // What the caller's terminal shows after everything sent so far.
  LocalScreen& callerScreen();

 private:
  LocalScreen callerScreen_;
  std::size_t replayed_ = 0;
};

}  // namespace quorvan::testing
