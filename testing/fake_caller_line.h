#pragma once
// A scripted caller's line for tests: bytes the caller "types" are queued, everything sent
// is captured, and the carrier can be dropped at once or after a number of sent bytes.
#include <deque>
#include <string>
#include <utility>

#include "line/caller_line.h"

namespace quorvan {

class FakeCallerLine final : public CallerLine {
 public:
  LineOpenResult open(const LineOptions& options) override;
  void close() override;
  bool isOpen() const override { return open_; }
  void purge() override { incoming_.clear(); }
  bool waiting() override;
  std::optional<std::uint8_t> read() override;
  bool noCarrier() override { return open_ && !carrier_; }
  void send(std::string_view bytes) override;
  bool carrierLossRaised() const override { return raised_; }
  int pollFd() const override { return -1; }
  std::optional<std::size_t> queuedBytes() const override { return queued; }

  // Test controls.
  void type(std::string_view bytes) {
    incoming_.insert(incoming_.end(), bytes.begin(), bytes.end());
  }
  bool hasInput() const { return !incoming_.empty(); }
  void dropCarrier() { carrier_ = false; }
  // The carrier drops once this many more bytes have been sent.
  void dropCarrierAfter(std::size_t bytes) { dropAfter_ = static_cast<long long>(bytes); }
  const std::string& sent() const { return sent_; }
  std::string takeSent() { return std::exchange(sent_, {}); }
  // An inherited connection that is no usable connection: open() says not opened (the
  // fake's line stays as it was opened all the same).
  bool connectionUnusable = false;
  bool failOpen = false;  // the device cannot be opened
  int opens = 0;
  int closes = 0;
  LineOptions lastOptions;
  // What the line says it still holds.
  std::optional<std::size_t> queued;

 private:
  bool open_ = false;
  bool carrier_ = true;
  bool raised_ = false;
  long long dropAfter_ = -1;
  std::deque<char> incoming_;
  std::string sent_;
};

}  // namespace quorvan
