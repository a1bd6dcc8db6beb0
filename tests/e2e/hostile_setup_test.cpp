// The built door against a hostile or broken set-up: closed standard streams, another
// node that never lets go of the high-score lock, bulletins that name a device or a FIFO,
// an end-of-file byte inside a drop-file field, and ends that must reach the sysop when
// there is no local screen and no error log.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "game/high_score_update.h"
#include "game/pending_scores.h"
#include "platform/descriptor.h"
#include "platform/files.h"
#include "tests/e2e/door_harness.h"

namespace quorvan::e2e {
namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

constexpr auto kHostileExitLimit = 15s;

bool exitedNormally(int status) {
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Another node holding VESKAR.LCK, never letting go while the object lives.
Descriptor holdTheHighScoreLock(const DoorDirectory& directory) {
  Descriptor lock(
      ::open(directory.file("VESKAR.LCK").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0640));
  EXPECT_EQ(::flock(lock.get(), LOCK_EX | LOCK_NB), 0);
  return lock;
}

// Readable once someone opens the lock file held by holdTheHighScoreLock: the door is
// then trying the lock, and waits for it.
Descriptor watchTheLockFile(const DoorDirectory& directory) {
  Descriptor watch(::inotify_init1(IN_CLOEXEC));
  EXPECT_GE(::inotify_add_watch(watch.get(), directory.file("VESKAR.LCK").c_str(), IN_OPEN), 0);
  return watch;
}

// From the opening into a round, then Q: the game is over and the score being recorded.
// `quit`, when given, is set to the moment before the Q was sent.
std::size_t playUntilGameOver(Terminal& terminal, Steady::time_point* quit = nullptr) {
  std::size_t play = throughTheOpening(terminal);
  if (play == std::string::npos || !intoTheRound(terminal, play))
    return std::string::npos;
  if (quit != nullptr)
    *quit = Steady::now();
  terminal.type("Q");
  return terminal.received().size();
}

// `quorvan door.cfg /FD <&- >&-`: the door's own descriptors must not become the caller.
TEST(HostileSetup, ClosedStandardStreamsAreNoCaller) {
  DoorDirectory directory;
  DoorProcess door(Link::kClosed, directory);
  ASSERT_TRUE(door.started());
  int status = door.waitExit(kHostileExitLimit);
  EXPECT_TRUE(exitedNormally(status)) << describeStatus(status);
  EXPECT_FALSE(directory.exists("VESKAR.PLR")) << "nobody played";
  EXPECT_EQ(directory.writeBacks(), 1);
  EXPECT_NE(directory.read("stderr.txt").find("Fossil driver not initialized!"), std::string::npos)
      << directory.read("stderr.txt");
}

// Another node holds VESKAR.LCK and never lets go: the door gives up after a few
// seconds, logs why, and the visit goes on to its write-back.
TEST(HostileSetup, AHighScoreLockNeverLetGoDelaysTheGameOverAFewSeconds) {
  DoorDirectory directory;
  Descriptor lock = holdTheHighScoreLock(directory);
  DoorProcess door(Link::kSocketPair, directory);
  ASSERT_TRUE(door.started());
  Terminal terminal(door.peerFd());
  Steady::time_point quit;
  std::size_t over = playUntilGameOver(terminal, &quit);
  ASSERT_NE(over, std::string::npos) << terminal.received();
  // The door gave up: the next question came (within waitForText's limit). Timed from
  // before the Q was sent, so the door's whole wait lies inside: load only lengthens it.
  std::size_t at = terminal.waitForText("Accept Another Mission", over);
  ASSERT_NE(at, std::string::npos);
  EXPECT_GE(Steady::now() - quit, 4500ms) << "it did not wait for the lock";
  terminal.type("N");
  at = terminal.waitForText("Would You Like To See The High Scores", at);
  ASSERT_NE(at, std::string::npos);
  terminal.type("N");
  int status = door.waitExit(kHostileExitLimit);
  EXPECT_TRUE(exitedNormally(status)) << describeStatus(status);
  EXPECT_EQ(directory.writeBacks(), 1);
  EXPECT_FALSE(directory.exists("VESKAR.PLR"));
  EXPECT_EQ(directory.read("JAMBRL.ERR").substr(0, 34), "Jambrel: ERROR #  24  in Line 101 ");
  // The score is not lost: it waits beside the table, and the caller was told.
  EXPECT_EQ(namesStartingWith(directory.path(), kPendingPrefix).size(), 1u);
  EXPECT_NE(terminal.received().find(kScoreKeptNotice, over), std::string::npos);
}

TEST(HostileSetup, AHangUpSignalEndsTheWaitForTheLockAtOnceAndTheScoreWaits) {
  for (int number : {SIGTERM, SIGHUP}) {
    DoorDirectory directory;
    Descriptor lock = holdTheHighScoreLock(directory);
    Descriptor lockOpened = watchTheLockFile(directory);
    DoorProcess door(Link::kSocketPair, directory);
    ASSERT_TRUE(door.started());
    Terminal terminal(door.peerFd());
    std::size_t over = playUntilGameOver(terminal);
    ASSERT_NE(over, std::string::npos) << terminal.received();
    pollfd opened{lockOpened.get(), POLLIN, 0};
    ASSERT_EQ(::poll(&opened, 1, 30'000), 1) << "the door never tried the lock";
    door.signal(number);
    terminal.waitForEnd(kHostileExitLimit);
    int status = door.waitExit(kHostileExitLimit);
    EXPECT_TRUE(exitedNormally(status)) << strsignal(number) << ": " << describeStatus(status);
    EXPECT_EQ(directory.writeBacks(), 1) << strsignal(number);
    // The signal ended the wait, not its time-out, which would have told the caller that
    // the high scores were busy.
    EXPECT_EQ(terminal.received().find(kScoreKeptNotice, over), std::string::npos)
        << strsignal(number);
    // The caller's score is not lost with the caller: it waits beside the table, and the
    // error log says why it is not in it.
    EXPECT_FALSE(directory.exists("VESKAR.PLR")) << strsignal(number);
    EXPECT_EQ(directory.read("JAMBRL.ERR").substr(0, 34), "Jambrel: ERROR #  24  in Line 101 ")
        << strsignal(number);
    const auto pending = namesStartingWith(directory.path(), kPendingPrefix);
    ASSERT_EQ(pending.size(), 1u) << strsignal(number);
    EXPECT_NE(directory.read(pending[0]).find("\r\n"), std::string::npos) << strsignal(number);
  }
}

// Bulletins that name a device or a FIFO: written in place or left alone with a logged
// fault; never replaced by a file. The visit goes on and the drop file goes back.
TEST(HostileSetup, BulletinsOnDevicesAndFifosAreNeverReplaced) {
  DoorDirectory directory;
  const std::string fifo = directory.file("bulletin.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  directory.write("door.cfg", directory.file("DOOR.SYS") +
                                  "\r\nTest BBS\r\nSam\r\nSysop\r\n/dev/null\r\n" + fifo + "\r\n");
  DoorProcess door(Link::kSocketPair, directory);
  ASSERT_TRUE(door.started());
  Terminal terminal(door.peerFd());
  std::size_t over = playUntilGameOver(terminal);
  ASSERT_NE(over, std::string::npos) << terminal.received();
  std::size_t at = terminal.waitForText("Accept Another Mission", over);
  ASSERT_NE(at, std::string::npos);
  terminal.type("N");
  at = terminal.waitForText("Would You Like To See The High Scores", at);
  ASSERT_NE(at, std::string::npos);
  terminal.type("N");
  int status = door.waitExit(kHostileExitLimit);
  EXPECT_TRUE(exitedNormally(status)) << describeStatus(status);
  EXPECT_EQ(directory.writeBacks(), 1);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(fs::is_fifo(fifo));
  // The table was written (the score depends on what the round's shots hit).
  EXPECT_EQ(directory.read("VESKAR.PLR").substr(0, 10), "JOHN DOE\r\n");
  // The FIFO had no reader: its bulletin is a logged fault.
  EXPECT_EQ(directory.read("JAMBRL.ERR").substr(0, 34), "Jambrel: ERROR #  75  in Line 106 ");
}

// An end-of-file byte inside the caller's name once ended DOOR.SYS there: "time expired"
// at once, and a write-back that blanked the rest. Stale temporary files of a killed
// write-back are cleared on the way.
TEST(HostileSetup, AnEndOfFileByteInsideTheNameChangesNothingElse) {
  DoorDirectory directory;
  std::string doorSys = directory.read("DOOR.SYS");
  doorSys.replace(doorSys.find("JOHN DOE"), 8,
                  "JOHN\x1a"
                  "DOE");
  directory.write("DOOR.SYS", doorSys);
  const std::string stale = directory.file(".quorvan-tmp-Ab12Cd");
  directory.write(".quorvan-tmp-Ab12Cd", "left by a killed write-back");
  timespec old[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, stale.c_str(), old, 0), 0);
  const int before = directory.writeBacks();  // the test's own writing above

  DoorProcess door(Link::kSocketPair, directory);
  ASSERT_TRUE(door.started());
  Terminal terminal(door.peerFd());
  std::size_t play = throughTheOpening(terminal);
  ASSERT_NE(play, std::string::npos) << terminal.received();
  EXPECT_EQ(terminal.received().find("expired"), std::string::npos);
  door.hangUp();
  int status = door.waitExit(kHostileExitLimit);
  EXPECT_TRUE(exitedNormally(status)) << describeStatus(status);
  EXPECT_EQ(directory.writeBacks() - before, 1);
  EXPECT_EQ(directory.doorSysLine(10),
            "JOHN\x1a"
            "DOE");
  EXPECT_EQ(directory.doorSysLine(14), "SECRET");
  EXPECT_EQ(directory.doorSysLine(15), "100");
  EXPECT_FALSE(directory.exists(".quorvan-tmp-Ab12Cd"));
}

// Ends that the local screen alone told reach standard error (a file here, not the
// caller's line) and the system log; so does a fault whose error log cannot be written.
TEST(HostileSetup, EndsWithoutAScreenOrLogReachStandardError) {
  struct Case {
    const char* what;
    std::function<void(DoorDirectory&)> breakIt;
    const char* said;
  };
  const Case cases[] = {
      {"an unknown drop-file name",
       [](DoorDirectory& d) {
         d.write("door.cfg", d.file("DROP.XYZ") + "\r\nTest BBS\r\nSam\r\nSysop\r\n");
       },
       "Configuration error! The drop file "},
      {"no drop file and no error log",
       [](DoorDirectory& d) {
         fs::remove(d.file("DOOR.SYS"));
         fs::create_directory(d.file("JAMBRL.ERR"));
       },
       "JAMBRL.ERR could not be written: Is a directory"},
  };
  for (const Case& c : cases) {
    DoorDirectory directory;
    c.breakIt(directory);
    DoorProcess door(Link::kSocketPair, directory);
    ASSERT_TRUE(door.started()) << c.what;
    Terminal terminal(door.peerFd());
    terminal.waitForEnd(kHostileExitLimit);
    int status = door.waitExit(kHostileExitLimit);
    EXPECT_TRUE(exitedNormally(status)) << c.what << ": " << describeStatus(status);
    EXPECT_NE(directory.read("stderr.txt").find(c.said), std::string::npos)
        << c.what << ": " << directory.read("stderr.txt");
    EXPECT_EQ(terminal.received().find(c.said), std::string::npos) << c.what;
  }
}

}  // namespace
}  // namespace quorvan::e2e
