#pragma once
// Owners, modes and users as a test lays them out: a path not named is not there.
#include <cerrno>
#include <map>
#include <string>

#include "platform/access_facts.h"

namespace quorvan {

class FakeAccessFacts final : public AccessFacts {
 public:
  PathStatus status(const std::string& path) const override {
    auto it = paths.find(path);
    if (it == paths.end())
      return PathStatus{.error = ENOENT};
    return it->second;
  }
  std::optional<Account> account(const std::string& name) const override {
    auto it = accounts.find(name);
    if (it == accounts.end())
      return std::nullopt;
    return it->second;
  }
  std::string groupName(gid_t group) const override {
    auto it = groups.find(group);
    return it == groups.end() ? std::to_string(group) : it->second;
  }

  std::map<std::string, PathStatus> paths;
  std::map<std::string, Account> accounts;
  std::map<gid_t, std::string> groups;
};

}  // namespace quorvan
