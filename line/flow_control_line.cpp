#include "line/flow_control_line.h"

#include <poll.h>

#include <algorithm>
#include <utility>

#include "line/poll_until.h"

namespace quorvan {

namespace {

// The rounds a purge reads what has arrived, each of at most kMaxBytesPerPoll.
constexpr int kPurgeRounds = 16;

}  // namespace

FlowControlLine::FlowControlLine(std::unique_ptr<CallerLine> inner, LineLimits limits)
    : inner_(std::move(inner)), limits_(limits), buffer_(limits.receiveCapacity) {}

FlowControlLine::~FlowControlLine() = default;

void FlowControlLine::restart() {
  buffer_.reset();
  flow_.reset();
  stalled_ = false;
}

LineOpenResult FlowControlLine::open(const LineOptions& options) {
  restart();
  return inner_->open(options);
}

void FlowControlLine::close() {
  inner_->close();
  restart();
}

std::size_t FlowControlLine::takeArrived() {
  std::size_t taken = 0;
  while (taken < kMaxBytesPerPoll && (flow_.sendingHeld() || !buffer_.full())) {
    const std::optional<std::uint8_t> byte = inner_->read();
    if (!byte)
      break;
    ++taken;
    if (!flow_.take(*byte))
      buffer_.keep(*byte);
  }
  return taken;
}

void FlowControlLine::purge() {
  buffer_.clear();
  if (isOpen() && !carrierLossRaised()) {
    // What has arrived goes, a buffer's worth a round; an XON or XOFF among it counts.
    for (int round = 0; round < kPurgeRounds && takeArrived() > 0; ++round)
      buffer_.clear();
  }
  inner_->purge();
  buffer_.clear();
}

bool FlowControlLine::waiting() {
  if (stalled_)
    return false;
  if (buffer_.empty())
    takeArrived();
  // The carrier check (it raises the event when the carrier is gone); a data byte the
  // inner line finds only now (after a poll's share of telnet commands) is taken too.
  const bool more = inner_->waiting();
  if (buffer_.empty() && more)
    takeArrived();
  return !buffer_.empty() && !inner_->carrierLossRaised();
}

std::optional<std::uint8_t> FlowControlLine::read() {
  if (stalled_)
    return std::nullopt;
  if (buffer_.empty())
    takeArrived();
  return buffer_.pop();
}

void FlowControlLine::send(std::string_view bytes) {
  if (!isOpen() || bytes.empty() || stalled_)
    return;
  using std::chrono::steady_clock;
  auto deadline = steady_clock::now() + limits_.sendStall;
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const std::size_t taken = takeArrived();  // an XOFF or an XON may have come in
    if (inner_->carrierLossRaised())
      return;
    if (!flow_.sendingHeld()) {
      const std::size_t chunk = std::min(bytes.size() - sent, kSendChunk);
      inner_->send(bytes.substr(sent, chunk));
      sent += chunk;
      deadline = steady_clock::now() + limits_.sendStall;
      continue;
    }
    // Held by XOFF: wait for the XON, but not forever. A hang-up signal ends the wait at
    // once; the check point after this send ends the session.
    if (hangupSignalled())
      return;
    if (steady_clock::now() >= deadline) {
      stalled_ = true;
      return;
    }
    // A read cut short by its bound leaves bytes behind that no descriptor tells of.
    if (taken < kMaxBytesPerPoll)
      waitForXon(deadline);
  }
}

std::optional<std::size_t> FlowControlLine::queuedBytes() const {
  if (!isOpen())
    return std::nullopt;
  if (flow_.sendingHeld())
    return kHeld;
  return inner_->queuedBytes();
}

void FlowControlLine::waitForXon(std::chrono::steady_clock::time_point deadline) {
  pollfd fds[2];
  nfds_t count = 0;
  if (int fd = inner_->pollFd(); fd >= 0)
    fds[count++] = pollfd{fd, POLLIN, 0};
  pollUntil(fds, count, deadline);
}

}  // namespace quorvan
