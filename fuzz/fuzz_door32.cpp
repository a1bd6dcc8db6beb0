// Fuzzes the DOOR32.SYS parser and the names a door started by it alone takes from it;
// DOOR32.SYS has no writer.
#include "dropformats/bbs_names.h"
#include "dropformats/door32_sys.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan;
  auto parsed = parseDoor32Sys(fuzz::bytesOf(data, size), {}, fuzz::kNow);
  if (parsed.ok())
    bbsNamesOf(DropFormat::kDoor32Sys, parsed.value().lines);
  return 0;
}
