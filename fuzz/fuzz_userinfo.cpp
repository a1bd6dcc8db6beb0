// Fuzzes the USERINFO.DAT parser (over the record of a sound DOOR.SYS) and its writer.
#include "dropformats/door_sys.h"
#include "dropformats/userinfo.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan;
  static const CallerRecord doorSys =
      parseDoorSys(fuzz::crlf({"COM1:", "2400", "8", "3", "19200"}), {}, fuzz::kNow).value().caller;
  auto parsed = parseUserInfo(fuzz::bytesOf(data, size), doorSys);
  if (parsed.ok())
    userInfoBytes(fuzz::atWriteBack(parsed.value().caller), parsed.value().lines);
  return 0;
}
