#pragma once
// A fake environment: the variables a test sets.
#include <map>
#include <string>

#include "platform/environment.h"

namespace quorvan {

class FakeEnvironment final : public Environment {
 public:
  std::optional<std::string> get(const std::string& name) const override {
    auto it = values.find(name);
    if (it == values.end())
      return std::nullopt;
    return it->second;
  }
  std::map<std::string, std::string> values;
};

}  // namespace quorvan
