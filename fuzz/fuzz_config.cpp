// Fuzzes the configuration file: its lines, the format its first line names and, for
// GTUSER.BBS, the port and node lines after the four.
#include "dropformats/configuration.h"
#include "dropformats/gtuser.h"
#include "fuzz/fuzz_support.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan;
  auto parsed = parseConfiguration(fuzz::bytesOf(data, size));
  if (!parsed.ok())
    return 0;
  const auto& lines = parsed.value();
  if (formatOfName(trimBlanks(lines[0])) != DropFormat::kGtUser)
    return 0;
  for (std::size_t n = 4; n < lines.size() && n < 6; ++n) {
    if (!configNumberOf(lines[n]).ok())
      break;
  }
  return 0;
}
