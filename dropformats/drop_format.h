#pragma once
// The drop-file formats the door reads, each named by the end of the drop file's path.
namespace quorvan {

// kUnknown: a name no format ends with; in the caller record, no drop file was read (a
// local session) or a format without a write-back.
enum class DropFormat {
  kPcbSys,
  kUsersSys,
  kDoorSys,
  kCallInfo,
  kDorInfo,
  kSfDoors,
  kUserInfo,
  kGtUser,
  kTriBbs,
  kDoor32Sys,
  kUnknown,
};

}  // namespace quorvan
