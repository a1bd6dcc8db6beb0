// A door on the kit whose visit throws: through kit::run the process (a child of the test)
// ends in the error trap, the exception's text in JAMBRL.ERR and exit code 0, never with an
// abort. The caller is local (DOOR.SYS names COM0:), so no line or terminal is needed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "quorvan/kit.h"
#include "tests/support/rig.h"

namespace quorvan::testing {
namespace {

std::string localDoorSys() {
  std::vector<std::string> door(52, "");
  door[0] = "COM0:";
  door[3] = "1";
  door[9] = "JOHN DOE";
  door[18] = "60";
  door[19] = "GR";
  std::string text;
  for (const auto& line : door)
    text += line + "\r\n";
  return text;
}

// The wait status of a child that runs the kit door on DOOR.SYS in `directory`.
int runKitInChild(const TempDir& directory, const kit::Visit& visit) {
  directory.write("DOOR.SYS", localDoorSys());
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
    std::vector<std::string> words{"kit_door", "DOOR.SYS"};
    std::vector<char*> argv;
    for (std::string& word : words)
      argv.push_back(word.data());
    argv.push_back(nullptr);
    _exit(kit::run(static_cast<int>(words.size()), argv.data(), {.title = "Kit Door"}, visit));
  }
  int status = -1;
  if (child > 0)
    waitpid(child, &status, 0);
  return status;
}

TEST(RunKitFault, AnExceptionFromTheDoorEndsInTheErrorTrap) {
  TempDir directory;
  const int status = runKitInChild(directory, [](kit::Door& door) {
    door.say("about to fail");
    throw std::runtime_error("the door's own fault");
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  ASSERT_TRUE(directory.exists("JAMBRL.ERR")) << directory.read("stderr.txt");
  const std::string log = directory.read("JAMBRL.ERR");
  EXPECT_TRUE(log.starts_with("Jambrel: ERROR #  51  in Line 1000  ON ")) << log;
  EXPECT_TRUE(log.ends_with("(fault: the door's own fault)\r\n")) << log;
}

}  // namespace
}  // namespace quorvan::testing
