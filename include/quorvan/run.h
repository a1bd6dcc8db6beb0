#pragma once
// The whole of a door's main(): the caller's visit run on the BBS's command line.
#include <functional>
#include <string>

#include "quorvan/door.h"

namespace quorvan::kit {

// What the door says of itself.
struct DoorInfo {
  std::string title{};    // the door's name, as the goodbye shows it to the caller
  std::string program{};  // the program's name, as --version prints it
  std::string version{};
  std::string usage{};  // what --help prints, its lines ended with "\n"
};

// The door's own part of the visit. A visit that returns ends as finish() does.
using Visit = std::function<void(Door& door)>;

// --help (or -h) or --version alone prints the usage or "program version" and returns 0.
// Otherwise reads the configuration file and drop file the command line names (every
// format the kit knows), opens the line to the caller (/FD: standard input and output),
// runs the visit and returns the door's exit code. An exception the visit lets out (other
// than the kit's own end of the visit) ends in the error trap: logged with its text, the
// program's exit code 0.
int run(int argc, char** argv, const DoorInfo& info, const Visit& visit);

}  // namespace quorvan::kit
