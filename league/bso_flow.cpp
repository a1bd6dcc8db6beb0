/*
 * Attaches a file for one node in the outbound. A BusyFile claims the node's .bsy by exclusive
 * create and removes it on scope exit, so attachFile runs under that claim throughout. The packet
 * is written as a new file, the .flo is read (absent counts as empty), the '^' line is appended
 * and the flow file rewritten. A failure after the packet was written removes the packet again.
 */
#include "league/bso_flow.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/durable_files.h"
#include "platform/files.h"

namespace quorvan {

namespace {

// The busy file of one node, made for as long as the object lives.
class BusyFile {
 public:
  BusyFile(std::string path, FileSystem& files) : path_(std::move(path)), files_(files) {
    PathPlace place = resolvePath(path_);
    if (!place.ok()) {
      error_ = place.error;
      return;
    }
    // O_EXCL makes the create fail with EEXIST when the busy file is already there, which
    // attachFile reports as busy, not as an error; only a busy file made here is removed by the
    // destructor.
    const int fd = openAt(place, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode, files_);
    if (fd < 0) {
      error_ = errno;
      return;
    }
    ::close(fd);
    held_ = true;
  }
  ~BusyFile() {
    if (held_)
      removeFile(path_, files_);
  }
  BusyFile(const BusyFile&) = delete;
  BusyFile& operator=(const BusyFile&) = delete;
  bool held() const { return held_; }
  int error() const { return error_; }

 private:
  std::string path_;
  FileSystem& files_;
  bool held_ = false;
  int error_ = 0;
};

// Where a flow file is large beyond reason, something else is wrong with the outbound.
constexpr std::size_t kMaxFlowSize = 4 * 1024 * 1024;

}  // namespace

std::string bsoBaseName(const FtnAddress& address) {
  char text[9];
  // Each field is masked to 16 bits to fit its four hex digits: net 5, node 10 give "0005000a",
  // which with the terminator fills the nine bytes.
  std::snprintf(text, sizeof text, "%04x%04x", address.net & 0xFFFF, address.node & 0xFFFF);
  return text;
}

FlowAttach attachFile(const std::string& outbound, const FtnAddress& to,
                      const std::string& fileName, const std::string& contents, FileSystem& files) {
  FlowAttach result;
  const std::string base = outbound + "/" + bsoBaseName(to);
  BusyFile busy(base + ".bsy", files);
  if (!busy.held()) {
    result.busy = busy.error() == EEXIST;
    result.error = busy.error() == EEXIST ? 0 : busy.error();
    return result;
  }
  const std::string packetPath = outbound + "/" + fileName;
  if (WriteResult written =
          writeNewGroupFile(packetPath, contents, LinkRule::kTrustedOwners, files);
      !written.ok()) {
    result.taken = written.error == EEXIST;
    result.error = result.taken ? 0 : written.error;
    return result;
  }
  const std::string flowPath = base + ".flo";
  FileRead flow = readFile(flowPath, kMaxFlowSize, {}, LinkRule::kTrustedOwners, files);
  std::string lines;
  if (flow.ok()) {
    lines = std::move(flow.contents);
    // A last line without its newline gets one, so the appended line starts on its own.
    if (!lines.empty() && lines.back() != '\n')
      lines += '\n';
  } else if (!(flow.status == ReadStatus::kNotOpened && flow.error == ENOENT)) {
    result.error = flow.status == ReadStatus::kTooLarge ? EFBIG
                   : flow.error != 0                    ? flow.error
                                                        : EIO;
  }
  if (result.error == 0) {
    lines += "^" + packetPath + "\n";
    result.error = writeGroupFile(flowPath, lines, LinkRule::kTrustedOwners, files).error;
  }
  if (result.error != 0)
    removeFile(packetPath, files);
  return result;
}

}  // namespace quorvan
