// runDoor around a visit that lets an exception out, as the game's or a kit door's code
// might: the process (a child of the test, on the real machine) ends through the error
// trap with exit code 0 and the exception's text in JAMBRL.ERR, never with an abort.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "kit/run_door.h"
#include "tests/support/rig.h"

namespace quorvan::testing {
namespace {

struct NotAStandardException {};

// The wait status of a child that runs runDoor with `visit` in `directory`, its standard
// streams on /dev/null.
int runInChild(const TempDir& directory, const DoorVisit& visit) {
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
    std::vector<std::string> words{"kit_door", "/FD"};
    std::vector<char*> argv;
    for (std::string& word : words)
      argv.push_back(word.data());
    argv.push_back(nullptr);
    _exit(runDoor(static_cast<int>(words.size()), argv.data(), visit));
  }
  int status = -1;
  if (child > 0)
    waitpid(child, &status, 0);
  return status;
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
    const int status = runInChild(directory, c.visit);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    ASSERT_TRUE(directory.exists("JAMBRL.ERR")) << directory.read("stderr.txt");
    const std::string log = directory.read("JAMBRL.ERR");
    EXPECT_TRUE(log.starts_with("Jambrel: ERROR #  51  in Line 1000  ON ")) << log;
    EXPECT_TRUE(log.ends_with(c.text)) << log;
    // The sysop hears of it on standard error too, as of every fault.
    EXPECT_NE(directory.read("stderr.txt").find("in Line 1000"), std::string::npos)
        << directory.read("stderr.txt");
  }
}

}  // namespace
}  // namespace quorvan::testing
