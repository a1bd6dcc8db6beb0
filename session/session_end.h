#pragma once
// Every end of the program (the session end, the error trap, a start-up failure) throws
// this; main() catches it and exits with its code, so every end runs through one path.

namespace quorvan {

struct SessionEnd {
  int exitCode = 0;
};

}  // namespace quorvan
