#include "kit/handed_caller.h"

#include "platform/console_factory.h"

namespace quorvan {

void ConsoleSlot::replace(std::unique_ptr<Console> console) {
  console_.reset();
  console_ = std::move(console);
}

void ConsoleSlot::present(LocalScreen& screen) {
  if (console_)
    console_->present(screen);
}

void ConsoleSlot::beep() {
  if (console_)
    console_->beep();
}

LineOpenResult ConsolePlacingLine::open(const LineOptions& options) {
  // Once: the line is opened again while the caller is idle, on the same descriptor.
  if (!placed_ && options.lineKind == LineKind::kInheritedConnection && options.inheritedFd >= 0) {
    placed_ = true;
    if (auto console = consoleForHandedCaller(options.inheritedFd, environment_))
      console_.replace(std::move(console));
  }
  return line_->open(options);
}

}  // namespace quorvan
