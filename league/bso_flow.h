#pragma once
// Files handed to the mailer in its outbound (the binkley-style layout, one directory for
// the league's zone): a file is sent to net/node when its path is on a line of the node's
// flow file "<net, 4 hex><node, 4 hex>.flo". A leading '^' has the mailer delete the file
// once it is sent. While "<net><node>.bsy" exists the mailer (or another program) is
// working on that node's files: the flow file is touched only by whoever made it.
#include <string>

#include "league/league_config.h"
#include "platform/file_system.h"

namespace quorvan {

// "<net><node>" in 8 lowercase hex digits: the base name of a node's flow and busy files.
std::string bsoBaseName(const FtnAddress& address);

struct FlowAttach {
  int error = 0;       // errno of the failure, 0 on success
  bool busy = false;   // the node's busy file was there: nothing was touched
  bool taken = false;  // a file of that name is in the outbound, unsent: nothing was touched
  bool ok() const { return error == 0 && !busy && !taken; }
};

// Writes `contents` as the file `fileName` in the outbound and adds the line
// "^<outbound>/<fileName>" to the flow file of `to`, holding the node's busy file
// meanwhile; both are written for the group the mailer's user reads them through
// (league/group_files.h). A file already there under that name is never overwritten. On
// failure the file written is removed again.
FlowAttach attachFile(const std::string& outbound, const FtnAddress& to,
                      const std::string& fileName, const std::string& contents,
                      FileSystem& files = machineFiles());

}  // namespace quorvan
