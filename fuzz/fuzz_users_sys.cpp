// Fuzzes USERS.SYS: the first 128 bytes of the input are the PCBOARD.SYS beside it, the
// rest USERS.SYS. The users-file record is sound. All three records are parsed and
// written back.
#include "dropformats/pcboard_sys.h"
#include "dropformats/users_file.h"
#include "dropformats/users_sys.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/pcboard_fixtures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan;
  auto [pcbSysFile, usersSysFile] = fuzz::cutAt(fuzz::bytesOf(data, size), pcbsys::kRecordLength);
  auto pcbSys = pcbSysRecordOf(pcbSysFile);
  if (!pcbSys.ok())
    return 0;
  CallerRecord caller = withPcbSysFields({}, pcbSys.value(), PcbSysNames::kSkip);
  if (caller.connectSpeed.empty())
    return 0;  // no caller: the door ends
  static const std::string usersRecord = fuzz::usersRecord();
  caller.lastCallDate = lastCallDateOf(usersRecord);
  auto usersSys = usersSysRecordOf(usersSysFile);
  if (!usersSys.ok())
    return 0;
  UsersSysDrop drop = withUsersSysFields(caller, usersSys.value());
  caller = fuzz::atWriteBack(drop.caller);
  if (!usersRecordBytes(caller, usersRecord, drop.comment).ok())
    return 0;
  recordOverFile(pcbSysBytes(caller, pcbSys.value(), false), pcbSysFile);
  recordOverFile(usersSysBytes(caller, usersSys.value(), usersRecord, -5, fuzz::kNow),
                 usersSysFile);
  return 0;
}
