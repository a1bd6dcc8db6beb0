#pragma once
// Bytes received from the caller, kept between the door's polls. XON (17) and XOFF (19)
// are flow control for our own sending: they switch the hold on and off and never reach
// the door. Data bytes beyond the capacity are dropped, as a full receive buffer on a
// serial port drops them; the lines read their descriptor only while there is room (or
// while held, to see the XON), so the kernel holds the caller back meanwhile.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

namespace quorvan {

class ReceiveBuffer {
 public:
  static constexpr std::uint8_t kXon = 0x11;
  static constexpr std::uint8_t kXoff = 0x13;

  explicit ReceiveBuffer(std::size_t capacity = 4096) : capacity_(capacity) {}

  // Takes bytes as they came off the line.
  void take(std::string_view bytes) {
    for (char c : bytes) {
      auto byte = static_cast<std::uint8_t>(c);
      if (byte == kXoff) {
        held_ = true;
      } else if (byte == kXon) {
        held_ = false;
      } else if (bytes_.size() < capacity_) {
        bytes_.push_back(byte);
      } else {
        ++dropped_;
      }
    }
  }
  bool empty() const { return bytes_.empty(); }
  bool full() const { return bytes_.size() >= capacity_; }
  std::size_t size() const { return bytes_.size(); }
  // The oldest byte, or 0 when none waits.
  std::uint8_t pop() {
    if (bytes_.empty())
      return 0;
    std::uint8_t byte = bytes_.front();
    bytes_.pop_front();
    return byte;
  }
  void clear() { bytes_.clear(); }
  // True after an XOFF until the next XON: our sending waits.
  bool sendingHeld() const { return held_; }
  void reset() {
    bytes_.clear();
    held_ = false;
    dropped_ = 0;
  }
  std::size_t dropped() const { return dropped_; }

 private:
  std::size_t capacity_;
  std::deque<std::uint8_t> bytes_;
  bool held_ = false;
  std::size_t dropped_ = 0;
};

}  // namespace quorvan
