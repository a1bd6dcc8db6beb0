#pragma once
// The two places output goes. To the caller only while a caller is on the line
// (not localMode); to the sysop's screen only while the local display is on. The shadow
// grid follows every local write whatever the local display is set to.
#include <string_view>

namespace quorvan {

struct Session;

// Sends bytes to the caller unless localMode is set. A line found dead here ends nothing:
// the visit's next wait or check point sees it.
void sendToCaller(Session& session, std::string_view bytes);
// Writes bytes through the local console device at the local cursor when localDisplay is
// on, and always to the shadow grid at the same place.
void writeLocal(Session& session, std::string_view bytes);
// Puts the local cursor (and the shadow's) at row, column.
void placeLocalCursor(Session& session, int row, int column);
// Blanks the cell before (row, column) in the shadow grid alone (from column 1, the last
// column of the row above): a backspace the caller sees while the sysop's display is off.
void eraseShadowCellBefore(Session& session, int row, int column);

}  // namespace quorvan
