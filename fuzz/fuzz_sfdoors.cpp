// Fuzzes the SFDOORS.DAT reader and its write-back.
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quorvan::fuzz::runTextFormat("SFDOORS.DAT", data, size);
  return 0;
}
