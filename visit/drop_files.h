#pragma once
// The drop files as the door's start and end reach them. The formats sit above the door
// (a door built on the kit may read any of them, or none): the program that runs the
// door hands its formats to startVisit, which keeps them in the session for the end.
#include <string>

namespace quorvan {

class Session;
class VisitStart;

class DropFiles {
 public:
  virtual ~DropFiles() = default;
  // Reads the file the command line's first word names into the record and settings the
  // start fills: a configuration file and then the drop file it names, or a drop file
  // itself. A fault ends the program.
  virtual void read(VisitStart& start, const std::string& name) = 0;
  // Writes the caller record back into the drop file it came from; the record is only
  // read here.
  virtual void writeBack(Session& session) = 0;
};

}  // namespace quorvan
