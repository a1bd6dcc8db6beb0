// Fuzzes the configuration file: its first line chooses the drop file (a DOOR.SYS and a
// GTUSER.BBS are there to be found), the rest are the names and the extra lines.
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan::fuzz;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  run([&] {
    write("door.cfg", bytes);
    write("DOOR.SYS", crlf({"COM1:", "2400"}));
    write("GTUSER.BBS", "A JOHN SMITH x 2400 ANSI 12-01-94 90 60 20:00\r\n");
  });
  return 0;
}
