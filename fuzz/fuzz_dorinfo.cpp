// Fuzzes the DORINFO2.DEF parser and its writer.
#include "dropformats/dorinfo.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan;
  // The parser is handed a fixed drop-file path along with the bytes, so runs do not differ by
  // file name.
  auto parsed = parseDorInfo(fuzz::bytesOf(data, size), {}, "/bbs/DORINFO2.DEF", fuzz::kNow);
  // Only a parsed record reaches the writer, with minutes left reset as at write-back.
  if (parsed.ok())
    dorInfoBytes(fuzz::atWriteBack(parsed.value().caller), parsed.value().lines);
  return 0;
}
