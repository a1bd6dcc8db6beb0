// Placeholder until the real transports are written: a line that is never open.
#include "serial/serial_factory.h"

#include "platform/fake_serial_line.h"

namespace quorvan {

std::unique_ptr<SerialLine> makeSerialLine(const Environment&) {
  return std::make_unique<FakeSerialLine>();
}

}  // namespace quorvan
