#pragma once
// A program run once as a sysop runs it from a shell: in a directory, with words and
// environment variables of the test's choosing, standard input /dev/null, and all of its
// standard output and standard error collected. Bounded: a program still running after 20
// seconds is killed (and its status is -1).
#include <map>
#include <string>
#include <vector>

namespace quorvan::e2e {

struct Finished {
  int status = -1;  // the wait status
  std::string out;
  std::string err;
};

// The built door.
Finished runProgram(const std::string& directory, const std::vector<std::string>& words,
                    const std::map<std::string, std::string>& environment = {});

// Any program, by its path.
Finished runExecutable(const std::string& program, const std::string& directory,
                       const std::vector<std::string>& words,
                       const std::map<std::string, std::string>& environment = {});

}  // namespace quorvan::e2e
