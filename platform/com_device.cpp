/*
 * Picks the device for a COM port from the environment, else by number. COM1 becomes /dev/ttyS0.
 */
#include "platform/com_device.h"

namespace quorvan {

std::string comDevicePath(int comPort, const Environment& environment) {
  if (auto named = environment.get("QUORVAN_COM" + std::to_string(comPort));
      named && !named->empty()) {
    return *named;
  }
  return "/dev/ttyS" + std::to_string(comPort - 1);
}

}  // namespace quorvan
