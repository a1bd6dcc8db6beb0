// Fuzzes the USERINFO.DAT reader (after a sound DOOR.SYS beside it) and its write-back.
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan::fuzz;
  runTextFormat("USERINFO.DAT", data, size, [] {
    write("door.sys", crlf({"COM1:", "2400", "8", "3", "19200"}));
  });
  return 0;
}
