#pragma once
// Bytes received from the caller, kept between the door's polls. XON (17) and XOFF (19)
// are flow control for our own sending: they switch the hold on and off and never reach
// the door. The lines read from their descriptor at most room() bytes, so nothing the
// caller sent is dropped here: while the buffer is full the kernel keeps the rest and holds
// the caller back. Only while XOFF holds our sending and the buffer is full is the line
// read beyond room(), to find the XON: data bytes beyond the capacity are then dropped (and
// counted), as a full receive buffer on a serial port drops them; a telnet command is then
// dropped whole, or kept whole: never cut (see takeCommandByte).
//
// On a connection that speaks telnet the bytes of the protocol's commands are kept as they
// are for the telnet layer above: a 17 or 19 inside a command (a window of 19 rows, an
// option number) is not flow control. Only XON and XOFF among the data are.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

#include "line/telnet_framing.h"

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
      if (telnet_ && takeCommandByte(byte)) {
        continue;
      } else if (byte == kXoff) {
        held_ = true;
      } else if (byte == kXon) {
        held_ = false;
      } else {
        keep(byte);
      }
    }
  }
  // The connection speaks telnet (from the next byte on; reset() ends it).
  void setTelnet(bool telnet) {
    telnet_ = telnet;
    framing_.reset();
    droppingCommand_ = false;
    pendingIac_ = false;
  }
  bool empty() const { return bytes_.empty(); }
  bool full() const { return bytes_.size() >= capacity_; }
  // Bytes that can be taken without dropping any.
  std::size_t room() const { return full() ? 0 : capacity_ - bytes_.size(); }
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
    setTelnet(false);
  }
  std::size_t dropped() const { return dropped_; }

 private:
  // True when the byte belongs to a telnet command. Bytes are only read past the capacity
  // while XOFF holds our sending; a command that starts then is dropped whole. One that
  // started with room is kept to its end, a few bytes beyond the capacity at most: the
  // body of a subnegotiation (which nobody reads) gives way, its IAC SE is kept.
  bool takeCommandByte(std::uint8_t byte) {
    const bool starts = framing_.inData();
    const bool inBody = framing_.inSubnegotiationBody();
    if (framing_.step(byte) == TelnetFraming::Step::kData)
      return false;
    if (starts)
      droppingCommand_ = full();
    if (droppingCommand_) {
      ++dropped_;
    } else if (pendingIac_) {  // an IAC held back inside a body that gives way
      pendingIac_ = false;
      if (byte == TelnetFraming::kSe) {
        bytes_.push_back(TelnetFraming::kIac);
        bytes_.push_back(byte);
      } else {
        dropped_ += 2;  // IAC IAC: an escaped byte of the body
      }
    } else if (full() && inBody) {
      pendingIac_ = byte == TelnetFraming::kIac;
      dropped_ += pendingIac_ ? 0 : 1;
    } else {
      bytes_.push_back(byte);
    }
    return true;
  }
  void keep(std::uint8_t byte) {
    if (bytes_.size() < capacity_) {
      bytes_.push_back(byte);
    } else {
      ++dropped_;
    }
  }
  std::size_t capacity_;
  std::deque<std::uint8_t> bytes_;
  bool held_ = false;
  std::size_t dropped_ = 0;
  bool telnet_ = false;
  TelnetFraming framing_;
  bool droppingCommand_ = false;  // the command under way is dropped whole
  bool pendingIac_ = false;
};

}  // namespace quorvan
