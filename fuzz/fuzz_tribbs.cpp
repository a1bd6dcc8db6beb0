// Fuzzes the TRIBBS.SYS parser and its writer.
#include "dropformats/tribbs.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan;
  // The configured sysop names stay the same on every run, so only the drop file's bytes vary.
  SysopNames configured{"Sam Sysop", "Sam", "Sysop"};
  auto parsed = parseTriBbs(fuzz::bytesOf(data, size), {}, configured, fuzz::kNow);
  if (parsed.ok()) {
    const auto& drop = parsed.value();
    // The writer gets the sysop name the parse settled on, not the configured one, along with the
    // caller at write-back.
    triBbsBytes(fuzz::atWriteBack(drop.text.caller), drop.text.lines, drop.sysop.name);
  }
  return 0;
}
