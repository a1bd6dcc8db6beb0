#pragma once
// The built door run once as a sysop runs it from a shell: in a directory, with words and
// environment variables of the test's choosing, standard input /dev/null, and all of its
// standard output and standard error collected. Bounded: a door still running after 20
// seconds is killed (and its status is -1).
#include <sys/wait.h>

#include <map>
#include <string>
#include <vector>

namespace quorvan::e2e {

struct Finished {
  int status = -1;  // the wait status
  std::string out;
  std::string err;
};

// The program's exit code, or -1 when a signal ended it.
inline int exitCode(const Finished& run) {
  return WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1;
}

Finished runProgram(const std::string& directory, const std::vector<std::string>& words,
                    const std::map<std::string, std::string>& environment = {});
// The same for another of the built programs (quorvan-league).
Finished runBinary(const std::string& binary, const std::string& directory,
                   const std::vector<std::string>& words,
                   const std::map<std::string, std::string>& environment = {});

}  // namespace quorvan::e2e
