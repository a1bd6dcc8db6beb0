#include "game/pending_scores.h"

#include <algorithm>
#include <charconv>

#include "game/high_scores.h"
#include "platform/durable_files.h"
#include "platform/files.h"

namespace quorvan {

namespace {

// A record is two short lines; anything larger is not one of ours.
constexpr std::size_t kMaxPendingSize = 256;

}  // namespace

int keepPendingScore(const std::string& directory, std::string_view name, long long score) {
  const std::string path = directory + "/" + randomName(kPendingPrefix);
  const std::string record =
      cleanName(name) + "\r\n" + std::to_string(std::max(score, 0LL)) + "\r\n";
  return writeGroupFile(path, record).error;
}

std::vector<PendingScore> readPendingScores(const std::string& directory) {
  std::vector<PendingScore> pending;
  for (std::string& file : namesStartingWith(directory, kPendingPrefix)) {
    PendingScore entry{.file = std::move(file), .name = {}, .score = 0};
    FileRead read = readFile(directory + "/" + entry.file, kMaxPendingSize);
    const TableRead record = read.ok() ? readTable(read.contents) : TableRead{};
    if (!record.records.empty()) {
      entry.name = record.records.front().name;
      const std::string& digits = record.records.front().score;
      std::from_chars(digits.data(), digits.data() + digits.size(), entry.score);
    }
    pending.push_back(std::move(entry));
  }
  return pending;
}

void removePendingScores(const std::string& directory, const std::vector<PendingScore>& taken) {
  for (const PendingScore& entry : taken)
    removeFile(directory + "/" + entry.file);
}

}  // namespace quorvan
