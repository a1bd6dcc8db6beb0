// Fuzzes the SFDOORS.DAT parser and its writer.
#include "dropformats/sfdoors.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan;
  auto parsed = parseSfDoors(fuzz::bytesOf(data, size), {}, fuzz::kNow);
  if (parsed.ok()) {
    // The writer needs the parsed lines and line16 as well as the caller record.
    const auto& drop = parsed.value();
    // The written bytes are dropped; what is tested is that writing any parsed record does not
    // crash.
    sfDoorsBytes(fuzz::atWriteBack(drop.text.caller), drop.text.lines, drop.line16);
  }
  return 0;
}
