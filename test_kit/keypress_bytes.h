#pragma once
// What an ANSI terminal sends when the caller presses a key.
#include <string>

#include "quorvan/keypress.h"

namespace quorvan::kit {

std::string keypressBytes(const Keypress& key);

}  // namespace quorvan::kit
