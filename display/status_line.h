#pragma once
// The sysop's rows 24-25 of the local screen: the status line with the caller's details
// and the visit's time figures, or the help lines with the sysop keys. Never sent to the
// caller.

namespace quorvan {

class Session;

// Redraws rows 24-25 when the local display is on, with the time figures as they are now,
// and keeps those figures in the caller record for the drop file's write-back.
void drawStatusLine(Session& session);
// Switches rows 24-25 between the help lines and the status line.
void drawHelpLine(Session& session);

}  // namespace quorvan
