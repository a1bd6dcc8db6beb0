// Fuzzes PCBOARD.DAT beside a sound PCBOARD.SYS and users file.
#include "fuzz/pcboard_fixtures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan::fuzz;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  run([&] {
    configure("PCBOARD.SYS");
    write("PCBOARD.SYS", pcbSysRecord());
    write("USERS", usersRecord());
    write("PCBOARD.DAT", bytes);
  });
  return 0;
}
