// Fuzzes PCBOARD.SYS and the users file: the first 128 bytes of the input are
// PCBOARD.SYS, the rest the users file. Both records are parsed and written back.
#include "dropformats/pcboard_sys.h"
#include "dropformats/users_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan;
  auto [pcbSysFile, usersFile] = fuzz::cutAt(fuzz::bytesOf(data, size), pcbsys::kRecordLength);
  auto record = pcbSysRecordOf(pcbSysFile);
  if (!record.ok())
    return 0;
  CallerRecord caller = withPcbSysFields({}, record.value(), PcbSysNames::kTake);
  if (caller.connectSpeed.empty())
    return 0;  // no caller: the door ends
  auto offset = usersRecordOffset(caller.userRecord);
  if (!offset.ok())
    return 0;
  auto users = usersRecordOf(offset.value() < usersFile.size()
                                 ? usersFile.substr(offset.value(), users::kRecordLength)
                                 : std::string_view());
  if (!users.ok())
    return 0;
  caller = fuzz::atWriteBack(withUsersFields(caller, users.value()));
  if (usersRecordBytes(caller, users.value(), {}).ok())
    recordOverFile(pcbSysBytes(caller, record.value(), true), pcbSysFile);
  return 0;
}
