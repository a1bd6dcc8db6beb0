/*
 * Keeps the cursor model and the one-shot as-typed switch, and hands output to the paced sender
 * only while it reaches the caller.
 */
#include "session/caller_output.h"

namespace quorvan {

void CallerOutput::moveTo(int row, int column) {
  row_ = row;
  column_ = column;
}

// Reads and clears the switch together, so only one display sees it.
bool CallerOutput::takeShowAsTyped() {
  const bool asTyped = showAsTyped_;
  showAsTyped_ = false;
  return asTyped;
}

void CallerOutput::send(std::string_view bytes) {
  if (reachesCaller())
    sender_.send(bytes);
}

void CallerOutput::catchUp(std::span<const ScreenPiece> pieces) {
  if (reachesCaller())
    sender_.catchUp(pieces);
}

}  // namespace quorvan
