/*
 * Writes, lists, reads and removes the pending score files. keepPendingScore writes a name line
 * and a score line of 0 or more into a new file under a prefixed name. readPendingScores lists the
 * prefixed names and reads each through readPending into an entry that holds either a score or an
 * errno, then sorts the entries by file name. removePendingScores deletes the files of the entries
 * it is handed and returns those that did not go.
 */
#include "game/pending_scores.h"

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "game/high_scores.h"
#include "platform/durable_files.h"
#include "platform/files.h"

namespace quorvan {

namespace {

// A record is two short lines; anything larger is not one of ours.
constexpr std::size_t kMaxPendingSize = 256;

// The score a pending file holds, or why it holds none.
PendingScore readPending(const std::string& directory, std::string file, FileSystem& files) {
  // Every return path hands back this entry with its file name set, so even a failed read is
  // reported by its file.
  PendingScore entry{.file = std::move(file), .name = {}, .score = 0, .error = 0};
  FileRead read =
      readFile(directory + "/" + entry.file, kMaxPendingSize, {}, LinkRule::kTrustedOwners, files);
  // A file over 256 bytes is reported as EFBIG ahead of any other read status. Other failures keep
  // the read's errno, or EIO when the read gave none.
  if (read.status == ReadStatus::kTooLarge) {
    entry.error = EFBIG;
    return entry;
  }
  if (!read.ok()) {
    entry.error = read.error != 0 ? read.error : EIO;
    return entry;
  }
  const TableRead record = readTable(read.contents);
  // An empty record list or a blank name means the file holds no score.
  if (record.records.empty() || record.records.front().name.empty()) {
    entry.error = EILSEQ;
    return entry;
  }
  const std::string& digits = record.records.front().score;
  const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), entry.score);
  // Digits that from_chars rejects, or that are out of a long long's range, also count as EFBIG,
  // and the score is set back to 0.
  if (parsed.ec != std::errc()) {
    entry.error = EFBIG;
    entry.score = 0;
    return entry;
  }
  entry.name = record.records.front().name;
  return entry;
}

}  // namespace

int keepPendingScore(const std::string& directory, std::string_view name, long long score,
                     FileSystem& files) {
  const std::string path = directory + "/" + randomName(kPendingPrefix);
  // Negative scores are stored as 0, so -15 writes the line "0".
  const std::string record =
      cleanName(name) + "\r\n" + std::to_string(std::max(score, 0LL)) + "\r\n";
  return writeNewGroupFile(path, record, LinkRule::kTrustedOwners, files).error;
}

std::vector<PendingScore> readPendingScores(const std::string& directory, FileSystem& files) {
  std::vector<PendingScore> pending;
  DirectoryNames listed = listNamesStartingWith(directory, kPendingPrefix, files);
  if (listed.error != 0) {
    // Whatever waits there stays for the next update: said, not taken.
    pending.push_back(
        {.file = std::string(kPendingPrefix) + "*", .name = {}, .score = 0, .error = listed.error});
  }
  for (std::string& file : listed.names)
    pending.push_back(readPending(directory, std::move(file), files));
  // In name order, so that every node takes them in the same order.
  std::sort(pending.begin(), pending.end(),
            [](const PendingScore& a, const PendingScore& b) { return a.file < b.file; });
  return pending;
}

std::vector<RemovalFault> removePendingScores(const std::string& directory,
                                              const std::vector<PendingScore>& taken,
                                              FileSystem& files) {
  std::vector<RemovalFault> faults;
  // Each file is removed on its own: a failure on one does not stop the rest, and each failure is
  // returned with its errno.
  for (const PendingScore& entry : taken) {
    if (int error = removeFile(directory + "/" + entry.file, files); error != 0)
      faults.push_back({.file = entry.file, .error = error});
  }
  return faults;
}

}  // namespace quorvan
