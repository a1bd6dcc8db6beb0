#include "session/caller_output.h"

#include "terminal/cp437.h"

namespace quorvan {

void CallerOutput::moveTo(int row, int column) {
  row_ = row;
  column_ = column;
}

bool CallerOutput::takeShowAsTyped() {
  const bool asTyped = showAsTyped_;
  showAsTyped_ = false;
  return asTyped;
}

void CallerOutput::send(std::string_view bytes) {
  if (!reachesCaller())
    return;
  if (caller_.utf8)
    line_.send(cp437TextToUtf8(bytes));
  else
    line_.send(bytes);
}

void CallerOutput::writeLocal(std::string_view bytes) {
  shadow_.write(bytes);
  if (localDisplay_)
    local_.write(bytes);
}

void CallerOutput::placeLocalCursor(int row, int column) {
  shadow_.setCursor(row, column);
  if (localDisplay_)
    local_.setCursor(row, column);
}

void CallerOutput::eraseShadowCellBefore(int row, int column) {
  if (--column < 1) {
    if (row <= 1)
      return;
    --row;
    column = LocalScreen::kColumns;
  }
  shadow_.putCell(row, column, ' ', shadow_.cell(row, column).attr);
}

}  // namespace quorvan
