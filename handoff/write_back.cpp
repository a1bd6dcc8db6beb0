#include "handoff/write_back.h"

#include "handoff/pcboard_files.h"
#include "handoff/text_drop_files.h"

namespace quorvan {

HandoffResult writeBackDropFile(HandoffWriting& writing) {
  switch (writing.record.dropFormat) {
    case DropFormat::kPcbSys:
      return writePcbSys(writing);
    case DropFormat::kUsersSys:
      return writeUsersSys(writing);
    case DropFormat::kDoorSys:
      return writeDoorSys(writing);
    case DropFormat::kCallInfo:
      return writeCallInfo(writing);
    case DropFormat::kGtUser:     // GTUSER.BBS is read only
    case DropFormat::kDoor32Sys:  // the BBS does not read DOOR32.SYS back
      return {};
    case DropFormat::kDorInfo:
      return writeDorInfo(writing);
    case DropFormat::kSfDoors:
      return writeSfDoors(writing);
    case DropFormat::kUserInfo:
      return writeUserInfo(writing);
    case DropFormat::kTriBbs:
      return writeTriBbs(writing);
    case DropFormat::kUnknown:
      break;
  }
  // No drop file was read (or a type without a write-back): the end goes on.
  return HandoffFault{.kind = HandoffFaultKind::kNothingWrittenBack,
                      .fault = {},
                      .path = {},
                      .shown = "Error writing System File!!",
                      .logged = {}};
}

}  // namespace quorvan
