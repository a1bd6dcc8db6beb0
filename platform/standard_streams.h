#pragma once
// Standard input, output and error as the door finds them: a BBS or a shell may start it
// with any of them closed.

namespace quorvan {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed. Run before the door
// opens anything else, so that no file, pipe or socket of its own takes one of those
// numbers and is mistaken for the caller's line.
void openMissingStandardStreams();

}  // namespace quorvan
