#pragma once
// Bytes received from the caller, kept between the door's polls, up to a capacity. Whoever
// fills it takes at most room() bytes when nothing may be lost (the kernel keeps the rest and
// holds the caller back); a byte kept beyond the capacity is dropped and counted, as a full
// receive buffer on a serial port drops it. Every byte value is a byte: it knows nothing of
// what they mean.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

namespace quorvan {

class ReceiveBuffer {
 public:
  explicit ReceiveBuffer(std::size_t capacity = 4096) : capacity_(capacity) {}

  // Keeps the byte, or drops (and counts) it when the buffer is full.
  void keep(std::uint8_t byte) {
    if (bytes_.size() < capacity_) {
      bytes_.push_back(byte);
    } else {
      ++dropped_;
    }
  }
  void keep(std::string_view bytes) {
    for (char c : bytes)
      keep(static_cast<std::uint8_t>(c));
  }
  bool empty() const { return bytes_.empty(); }
  bool full() const { return bytes_.size() >= capacity_; }
  // Bytes that can be kept without dropping any.
  std::size_t room() const { return full() ? 0 : capacity_ - bytes_.size(); }
  std::size_t size() const { return bytes_.size(); }
  // The oldest byte; none when none waits.
  std::optional<std::uint8_t> pop() {
    if (bytes_.empty())
      return std::nullopt;
    std::uint8_t byte = bytes_.front();
    bytes_.pop_front();
    return byte;
  }
  void clear() { bytes_.clear(); }
  void reset() {
    bytes_.clear();
    dropped_ = 0;
  }
  std::size_t dropped() const { return dropped_; }

 private:
  std::size_t capacity_;
  std::deque<std::uint8_t> bytes_;
  std::size_t dropped_ = 0;
};

}  // namespace quorvan
