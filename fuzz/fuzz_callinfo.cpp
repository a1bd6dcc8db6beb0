// Fuzzes the CALLINFO.BBS parser and its writer.
#include "dropformats/callinfo.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan;
  // A fault returned by the parser ends the run as a normal outcome.
  auto parsed = parseCallInfo(fuzz::bytesOf(data, size), {});
  // Only a record the parser takes is written back. The bytes are thrown away: only a crash or
  // undefined behaviour counts.
  if (parsed.ok())
    callInfoBytes(fuzz::atWriteBack(parsed.value().caller), parsed.value().lines);
  return 0;
}
