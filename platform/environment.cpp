/*
 * Reads the process's own environment: no value when unset, else a copy of getenv's text.
 */
#include "platform/environment.h"

#include <cstdlib>

namespace quorvan {

std::optional<std::string> ProcessEnvironment::get(const std::string& name) const {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr)
    return std::nullopt;
  return std::string(value);
}

}  // namespace quorvan
