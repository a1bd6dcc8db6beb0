// Fuzzes the DOOR.SYS reader and its write-back.
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quorvan::fuzz::runTextFormat("DOOR.SYS", data, size);
  return 0;
}
