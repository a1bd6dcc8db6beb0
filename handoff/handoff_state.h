#pragma once
// What the handoff reads the drop files into and writes them back from: the session's
// parts it may change, and none of its output, keyboard or waits.
#include <cstdint>

#include "dropformats/caller_record.h"
#include "dropformats/pass_through.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "session/visit_config.h"

namespace quorvan {

// The start's record and settings, filled in place: a fault leaves them as far as the
// reading came.
struct HandoffReading {
  VisitConfig& config;
  CallerRecord& caller;
  // What the write-back will need of the files read.
  DropFilePassThrough& drop;
  // The configuration file's lines, opened behind the first four.
  ConfigFileLines& configFile;
  // PCBDAT and the path's tokens.
  const Environment& environment;
  // The date and time the drop file's figures are taken against.
  WallTime now;
};

// The record as the visit leaves it, and what was kept of the files read.
struct HandoffWriting {
  CallerRecord record;
  const VisitConfig& config;
  // The records made for the write-back are kept here too.
  DropFilePassThrough& drop;
  // The minutes the sysop gave or took during the visit (USERS.SYS keeps them).
  std::int16_t sysopMinutes = 0;
  WallTime now;
};

}  // namespace quorvan
