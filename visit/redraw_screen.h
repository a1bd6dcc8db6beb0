#pragma once
// What a shell or a chat saves before it takes over both screens, and puts back after:
// the local screen's cells, the cursor model and the entry being typed.
#include <cstdint>
#include <optional>

#include "visit/line_editor.h"
#include "session/session.h"
#include "terminal/local_screen.h"

namespace quorvan {

struct SavedView {
  ScreenImage image{};
  std::int16_t cursorRow = 1;
  std::int16_t cursorColumn = 1;
  std::optional<InputEntry> entry;  // none when no inputLine runs
  bool skipFinalNewline = false;    // how the interrupted entry is to end
};

// Takes the local screen (as saveScreen does), the cursor row and column and the entry. The
// interrupted entry's own ending (a continue prompt ends without a line end) is kept
// aside, so the lines typed meanwhile end as usual.
SavedView saveView(const CallerOutput& output, InputState& input);
// Repaints rows 1-23 of both screens from the image, moves both cursors back and puts
// the entry back into the running inputLine.
void restoreView(Session& session, const SavedView& view);

}  // namespace quorvan
