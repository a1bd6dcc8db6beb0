// Placeholder until the ncurses view is written: always headless.
#include "platform/console_factory.h"

#include "platform/headless_console.h"

namespace quorvan {

std::unique_ptr<Console> makeConsole(bool, const Environment&) {
  return std::make_unique<HeadlessConsole>();
}

}  // namespace quorvan
