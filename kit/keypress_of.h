#pragma once
// The framework's key as the kit's face shows it to a door.
#include <optional>

#include "quorvan/keypress.h"
#include "terminal/caller_keys.h"

namespace quorvan::kit {

// None for a key a door has no use for (a cursor report, an unknown sequence, Alt keys).
std::optional<Keypress> keypressOf(const quorvan::Key& key);

}  // namespace quorvan::kit
