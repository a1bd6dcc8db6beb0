// Fuzzes PCBOARD.SYS and the users file: the first 128 bytes of the input are
// PCBOARD.SYS, the rest the users file. PCBOARD.DAT is sound.
#include "fuzz/pcboard_fixtures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan::fuzz;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  run([&] {
    configure("PCBOARD.SYS");
    write("PCBOARD.SYS", bytes.substr(0, 128));
    write("USERS", bytes.size() > 128 ? bytes.substr(128) : "");
    write("PCBOARD.DAT", pcbDat());
  });
  return 0;
}
