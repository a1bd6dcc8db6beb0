#pragma once
// The continue prompt: "Press (ENTER) to Continue" on row 23, read through the line editor.

namespace quorvan {

class Session;

void pauseForKey(Session& session);

}  // namespace quorvan
