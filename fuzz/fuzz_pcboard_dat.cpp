// Fuzzes the PCBOARD.DAT parser, the sysop's exit flag taken over a sound PCBOARD.SYS.
#include "dropformats/pcb_dat.h"
#include "dropformats/pcboard_sys.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/pcboard_fixtures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan;
  static const CallerRecord pcbSys = withPcbSysFields({}, fuzz::pcbSysRecord(), PcbSysNames::kTake);
  auto parsed = parsePcbDat(fuzz::bytesOf(data, size));
  if (parsed.ok())
    withSysopExit(pcbSys, parsed.value());
  return 0;
}
