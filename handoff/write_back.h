#pragma once
// The write-back at the end of a visit: the caller record goes back into the drop file it
// came from, in the format it was read in.
#include "handoff/handoff_fault.h"
#include "handoff/handoff_state.h"

namespace quorvan {

// Runs the write-back of the record's DropFormat (none for GTUSER.BBS and DOOR32.SYS);
// other types without one are a kNothingWrittenBack fault.
HandoffResult writeBackDropFile(HandoffWriting& writing);

}  // namespace quorvan
