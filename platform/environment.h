#pragma once
// Environment variables, behind an interface so tests can supply their own.
#include <map>
#include <optional>
#include <string>

namespace quorvan {

class Environment {
 public:
  virtual ~Environment() = default;
  virtual std::optional<std::string> get(const std::string& name) const = 0;
};

class ProcessEnvironment final : public Environment {
 public:
  std::optional<std::string> get(const std::string& name) const override;
};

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
