// Fuzzes the GTUSER.BBS reader; the first line of the input is the configuration file's
// port line, the rest the drop file.
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan::fuzz;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  auto cut = bytes.find('\n');
  std::string port = cut == std::string::npos ? "" : bytes.substr(0, cut);
  std::string drop = cut == std::string::npos ? bytes : bytes.substr(cut + 1);
  run([&] {
    configure("GTUSER.BBS", port + "\r\n2\r\n");
    write("GTUSER.BBS", drop);
  });
  return 0;
}
