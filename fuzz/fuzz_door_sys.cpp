// Fuzzes the DOOR.SYS parser and its writer.
#include "dropformats/door_sys.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan;
  // Parsed at the fixed fuzz time, so a run depends on the fuzzer's bytes alone.
  auto parsed = parseDoorSys(fuzz::bytesOf(data, size), {}, fuzz::kNow);
  // The writer gets the record as atWriteBack leaves it, with minutes left equal to minutes
  // allowed.
  if (parsed.ok())
    doorSysBytes(fuzz::atWriteBack(parsed.value().caller), parsed.value().lines);
  return 0;
}
