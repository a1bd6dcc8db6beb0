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

}  // namespace quorvan
