// Fuzzes the DORINFO2.DEF reader and its write-back.
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quorvan::fuzz::runTextFormat("DORINFO2.DEF", data, size);
  return 0;
}
