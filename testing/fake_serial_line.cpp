/*
 * The serial-port counterpart of the fake caller line. open records the options and counts the
 * call, and the line opens with a COM port or a FOSSIL unless failOpen is set; read hands out the
 * typed bytes, and send captures bytes until the carrier drops.
 */
#include "testing/fake_serial_line.h"

namespace quorvan {

std::uint16_t FakeSerialLine::open(const SerialOpenOptions& options) {
  lastOptions = options;
  ++opens;
  open_ = !failOpen && (options.comPort != 0 || options.useFossil);
  // openStatus is returned only for a FOSSIL open; a COM port open always returns 0.
  return options.useFossil ? openStatus : 0;
}

void FakeSerialLine::close() {
  ++closes;
  open_ = false;
}

bool FakeSerialLine::waiting() {
  if (open_ && !carrier_) {
    raised_ = true;
    return false;
  }
  return open_ && !incoming_.empty();
}

std::uint8_t FakeSerialLine::read() {
  // With nothing to read it returns 0, which looks the same as a received zero byte.
  if (!open_ || incoming_.empty())
    return 0;
  auto byte = static_cast<std::uint8_t>(incoming_.front());
  incoming_.pop_front();
  return byte;
}

void FakeSerialLine::send(std::string_view bytes) {
  if (!open_)
    return;
  for (char c : bytes) {
    if (!carrier_) {
      raised_ = true;
      return;
    }
    sent_.push_back(c);
    if (dropAfter_ > 0 && --dropAfter_ == 0)
      carrier_ = false;
  }
}

}  // namespace quorvan
