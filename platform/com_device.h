#pragma once
// The device behind COM port n: the one QUORVAN_COMn names (when not empty), else
// /dev/ttyS(n-1). The serial line opens it and the error log names it.
#include <string>

#include "platform/environment.h"

namespace quorvan {

std::string comDevicePath(int comPort, const Environment& environment);

}  // namespace quorvan
