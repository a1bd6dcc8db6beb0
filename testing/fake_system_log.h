#pragma once
// A fake system log: the lines reported, kept for the test to read.
#include <string>
#include <vector>

#include "platform/system_log.h"

namespace quorvan {

class FakeSystemLog final : public SystemLog {
 public:
  void report(std::string_view message) override { messages.emplace_back(message); }
  std::vector<std::string> messages;
};

}  // namespace quorvan
