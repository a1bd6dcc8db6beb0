// Fuzzes the GTUSER.BBS parser; the first line of the input is the configuration file's
// port line, the rest the drop file. Nothing is written back for this format.
#include <algorithm>

#include "dropformats/gtuser.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan;
  auto [portLine, drop] = fuzz::cutAtFirstLine(fuzz::bytesOf(data, size));
  auto port = configNumberOf(portLine);
  if (!port.ok())
    return 0;
  CallerRecord caller;
  caller.comPort = std::max<std::int16_t>(port.value(), 1);
  caller.nodeNumber = 2;
  parseGtUser(drop, caller, fuzz::kNow);
  return 0;
}
