#pragma once
// The caller's software flow control among the data it sends: XOFF (19) holds our sending
// until XON (17) releases it. The two are the line's, never the door's keys. It sees data
// bytes only: on a connection that speaks telnet, what is left once the protocol's commands
// are taken off, so a 17 or 19 inside a command (a window 19 rows high, an option number)
// is no flow control.
#include <cstdint>

namespace quorvan {

class XonXoff {
 public:
  static constexpr std::uint8_t kXon = 0x11;
  static constexpr std::uint8_t kXoff = 0x13;

  // True when the byte was XON or XOFF (taken here); false for a data byte for the door.
  bool take(std::uint8_t byte) {
    if (byte != kXon && byte != kXoff)
      return false;
    held_ = byte == kXoff;
    return true;
  }
  // True after an XOFF until the next XON: our sending waits.
  bool sendingHeld() const { return held_; }
  void reset() { held_ = false; }

 private:
  bool held_ = false;
};

}  // namespace quorvan
