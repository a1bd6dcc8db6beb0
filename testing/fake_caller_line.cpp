/*
 * Plays a caller's line from queues the test fills. open decides from the options and the test's
 * flags whether the line counts as open; waiting and read draw on the typed bytes; send captures
 * bytes until the carrier drops, and it notes the loss as raised.
 */
#include "testing/fake_caller_line.h"

#include <cerrno>

namespace quorvan {

LineOpenResult FakeCallerLine::open(const LineOptions& options) {
  lastOptions = options;
  ++opens;
  const bool inherited = options.lineKind == LineKind::kInheritedConnection;
  // The line opens only with a COM port or an inherited connection, and never when failOpen is
  // set.
  open_ = !failOpen && (options.comPort != 0 || inherited);
  // This is checked after open_ is set, so the line stays open even though the result says it was
  // not opened.
  if (inherited && connectionUnusable)
    return lineNotOpened(ENOTCONN);
  if (failOpen)
    return lineNotOpened(ENOENT);
  return open_ ? lineOpened() : lineNotOpened();
}

void FakeCallerLine::close() {
  ++closes;
  open_ = false;
}

bool FakeCallerLine::waiting() {
  if (open_ && !carrier_) {
    raised_ = true;
    return false;
  }
  return open_ && !incoming_.empty();
}

std::optional<std::uint8_t> FakeCallerLine::read() {
  if (!open_ || incoming_.empty())
    return std::nullopt;
  auto byte = static_cast<std::uint8_t>(incoming_.front());
  incoming_.pop_front();
  return byte;
}

void FakeCallerLine::send(std::string_view bytes) {
  if (!open_)
    return;
  for (char c : bytes) {
    if (!carrier_) {
      raised_ = true;
      return;
    }
    sent_.push_back(c);
    // Counts down only from a positive value, so the -1 default never drops the carrier. After
    // dropCarrierAfter(3), three bytes are sent and the fourth raises the carrier loss.
    if (dropAfter_ > 0 && --dropAfter_ == 0)
      carrier_ = false;
  }
}

}  // namespace quorvan
