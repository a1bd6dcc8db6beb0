// runDoor around a visit that lets an exception out, as the game's or a kit door's code
// might, and a kit door through kit::run: the process (a child of the test, on the real
// machine) ends through the error trap with exit code 0 and the exception's text in
// JAMBRL.ERR, never with an abort.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/run_door.h"
#include "quorvan/kit.h"
#include "testing/crlf_lines.h"
#include "tests/support/rig.h"

namespace quorvan::testing {
namespace {

struct NotAStandardException {};

// The wait status of a child that runs `entry` with `words` as its command line in
// `directory`, its standard input and output on /dev/null and its standard error in
// stderr.txt there, with neither QUORVAN_DATA nor QUORVAN_CONSOLE set.
int runInChild(const TempDir& directory, std::vector<std::string> words,
               const std::function<int(int, char**)>& entry) {
  const pid_t child = fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    const int err = ::open(directory.file("stderr.txt").c_str(), O_WRONLY | O_CREAT, 0644);
    if (null < 0 || err < 0 || chdir(directory.path().c_str()) != 0)
      _exit(126);
    dup2(null, 0);
    dup2(null, 1);
    dup2(err, 2);
    unsetenv("QUORVAN_DATA");
    unsetenv("QUORVAN_CONSOLE");
    std::vector<char*> argv;
    for (std::string& word : words)
      argv.push_back(word.data());
    argv.push_back(nullptr);
    _exit(entry(static_cast<int>(words.size()), argv.data()));
  }
  int status = -1;
  if (child > 0)
    waitpid(child, &status, 0);
  return status;
}

// The log line of the one fault the child met, checked to be the error trap's code 51 at
// location 1000 with `text` at its end.
void expectTrappedFault(const TempDir& directory, int status, const std::string& text) {
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  ASSERT_TRUE(directory.exists("JAMBRL.ERR")) << directory.read("stderr.txt");
  const std::string log = directory.read("JAMBRL.ERR");
  EXPECT_TRUE(log.starts_with("Jambrel: ERROR #  51  in Line 1000  ON ")) << log;
  EXPECT_TRUE(log.ends_with(text)) << log;
}

// A local caller's DOOR.SYS (COM0:), so no line or terminal is needed.
std::string localDoorSys() {
  std::vector<std::string> door(52, "");
  door[0] = "COM0:";
  door[3] = "1";
  door[9] = "JOHN DOE";
  door[18] = "60";
  door[19] = "GR";
  return crlfLines(door);
}

TEST(RunDoorFault, AnExceptionFromTheVisitEndsInTheErrorTrap) {
  struct Case {
    DoorVisit visit;
    std::string text;  // what the log line ends with
  };
  const Case cases[] = {
      {[](Session&, const std::vector<std::string>&) {
         throw std::runtime_error("the door's own fault");
       },
       "(fault: the door's own fault)\r\n"},
      {[](Session&, const std::vector<std::string>&) { throw NotAStandardException{}; },
       "(fault: an exception of no standard type)\r\n"},
  };
  for (const Case& c : cases) {
    TempDir directory;
    const int status = runInChild(directory, {"kit_door", "/FD"}, [&](int argc, char** argv) {
      return runDoor(argc, argv, c.visit);
    });
    expectTrappedFault(directory, status, c.text);
    // The sysop hears of it on standard error too, as of every fault.
    EXPECT_NE(directory.read("stderr.txt").find("in Line 1000"), std::string::npos)
        << directory.read("stderr.txt");
  }
}

TEST(RunDoorFault, AKitDoorsExceptionEndsInTheErrorTrap) {
  TempDir directory;
  directory.write("DOOR.SYS", localDoorSys());
  const int status = runInChild(directory, {"kit_door", "DOOR.SYS"}, [](int argc, char** argv) {
    return kit::run(argc, argv, {.title = "Kit Door"}, [](kit::Door& door) {
      door.say("about to fail");
      throw std::runtime_error("the door's own fault");
    });
  });
  expectTrappedFault(directory, status, "(fault: the door's own fault)\r\n");
}

}  // namespace
}  // namespace quorvan::testing
