#pragma once
// What each drop-file reader keeps of its files for the write-back: the lines and fields
// that the caller record does not take, exactly as read, and the paths it found them at.
#include <cstdint>
#include <string>
#include <vector>

namespace quorvan {

struct DropFilePassThrough {
  std::string path;                // the drop file the write-back replaces
  std::vector<std::string> lines;  // text formats: the format's lines as read
  std::string record;              // PCBOARD.SYS: the 128-byte record as read

  // PCBoard: the PCBOARD.SYS beside USERS.SYS, PCBOARD.DAT and the users file.
  std::string pcbSysPath;
  std::string pcbDatPath;
  std::string usersFilePath;
  std::string usersRecord;  // the caller's 400-byte users-file record as read

  // USERS.SYS: the record as read (258 or 285 bytes), its version and the caller's comment.
  std::string usersSysRecord;
  std::int16_t usersSysVersion = 0;
  std::string comment;

  // SFDOORS.DAT line 16, held as read.
  std::int32_t sfdoorsLine16 = 0;
};

}  // namespace quorvan
