// Fuzzes USERS.SYS: the first 128 bytes of the input are the PCBOARD.SYS beside it, the
// rest USERS.SYS. PCBOARD.DAT and the users file are sound.
#include "fuzz/pcboard_fixtures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan::fuzz;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  run([&] {
    configure("USERS.SYS");
    write("PCBOARD.SYS", bytes.substr(0, 128));
    write("USERS.SYS", bytes.size() > 128 ? bytes.substr(128) : "");
    write("PCBOARD.DAT", pcbDat());
    write("USERS", usersRecord());
  });
  return 0;
}
