#pragma once
// A caller on a slow line, for benchmarks and end-to-end tests of the real door binary.
// The door is started with /FD on one end of a socket pair, in a temporary directory with
// a DOOR.SYS that names a connect speed; the caller takes the door's bytes from the other
// end no faster than the line's speed allows (a tenth of its bits a second, the fractions
// carried from one take to the next), so the door's writes back up as on a modem line.
// Both ends' buffers are made as small as the kernel allows: the line holds a few KB at
// most, as a modem and its serial port do. What arrives is replayed through the screen
// model, so the caller's screen can be read at any moment; the door's cursor-position
// queries are answered as an 80x24 terminal answers them.
//
// Free of any test framework (the door is started through testing/door_process):
// benchmarks and tests both include it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "bench/door_on_a_line.h"
#include "terminal/local_screen.h"
#include "testing/door_process.h"

namespace quorvan::bench {

using SteadyClock = std::chrono::steady_clock;

class ThrottledCaller {
 public:
  // How often to take from a throttled line: what it carried meanwhile comes in one piece.
  static constexpr std::chrono::milliseconds kTick{10};

  // `bitsPerSecond` 0 is a line with no limit: everything waiting is taken at once.
  explicit ThrottledCaller(int bitsPerSecond)
      : bytesPerSecond_(static_cast<double>(bitsPerSecond) / 10.0) {
    // The caller's terminal is 80x24: output at its bottom row scrolls the whole screen.
    screen_.setTextArea(1, 24);
  }
  ~ThrottledCaller() {
    if (pid_ > 0)
      reap(std::chrono::milliseconds(0));
    if (fd_ >= 0)
      ::close(fd_);
    std::error_code ignored;
    if (!dir_.empty())
      std::filesystem::remove_all(dir_, ignored);
  }
  ThrottledCaller(const ThrottledCaller&) = delete;
  ThrottledCaller& operator=(const ThrottledCaller&) = delete;

  // Starts `binary` as a BBS starts the door, its DOOR.SYS naming `dropFileSpeed` as both
  // the connect speed (line 2) and the port speed (line 5). `tag` keeps the temporary
  // directories of several callers apart. With `smallBuffers` the line holds a few KB at
  // most, as a modem and its serial port do. False when the door could not be started.
  bool start(const char* binary, int dropFileSpeed, const std::string& tag,
             bool smallBuffers = true) {
    dir_ = makeDoorDirectory("slow", tag, dropFileSpeed);
    const auto started = testing::startDoorOnSocketPair(
        doorWithFd(binary, dir_), testing::SocketPairOptions{.smallestBuffers = smallBuffers});
    sendBuffer_ = started.doorSendBufferBytes;
    receiveBuffer_ = started.peerReceiveBufferBytes;
    pid_ = started.pid;
    fd_ = started.peer;
    if (fd_ >= 0)
      fcntl(fd_, F_SETFL, O_NONBLOCK);
    lastCredit_ = SteadyClock::now();
    return pid_ > 0;
  }

  // The caller's end of the line: worth polling for input when the line has no limit.
  int fd() const { return fd_; }
  bool throttled() const { return bytesPerSecond_ > 0; }
  // The line's speed from now on (0: no limit); a test carries the opening pages fast.
  void setBitsPerSecond(int bitsPerSecond) {
    bytesPerSecond_ = static_cast<double>(bitsPerSecond) / 10.0;
    lastCredit_ = SteadyClock::now();
    credit_ = 0;
  }
  // Whether the door still has its end open (or bytes of it are still on the line).
  bool open() const { return fd_ >= 0 && !closed_; }

  // Takes what the line has carried by `now`, replays it on the caller's screen and
  // answers the cursor-position queries in it. Returns the number of bytes taken.
  std::size_t take(SteadyClock::time_point now) {
    if (!open())
      return 0;
    std::size_t allowed = static_cast<std::size_t>(-1);
    if (throttled()) {
      credit_ += bytesPerSecond_ * std::chrono::duration<double>(now - lastCredit_).count();
      lastCredit_ = now;
      allowed = static_cast<std::size_t>(std::floor(credit_));
    }
    std::size_t taken = 0;
    char buffer[65536];
    while (taken < allowed) {
      std::size_t want = std::min(sizeof buffer, allowed - taken);
      ssize_t n = ::read(fd_, buffer, want);
      if (n > 0) {
        arrived(std::string_view(buffer, static_cast<std::size_t>(n)));
        taken += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR)
        continue;
      if (n == 0 || errno != EAGAIN)
        closed_ = true;
      break;
    }
    if (throttled()) {
      credit_ -= static_cast<double>(taken);
      // A line that ran dry idled meanwhile: it banks no time to send faster later.
      if (taken < allowed)
        credit_ -= std::floor(credit_);
    }
    return taken;
  }

  // Sends the caller's keys to the door (the caller's direction is never throttled: keys
  // are few).
  void type(std::string_view keys) {
    if (fd_ >= 0) {
      // A door that has gone fails the write; it must not end the caller with SIGPIPE.
      [[maybe_unused]] ssize_t ignored = ::send(fd_, keys.data(), keys.size(), MSG_NOSIGNAL);
    }
  }

  const LocalScreen& screen() const { return screen_; }
  // The door's working directory: its DOOR.SYS and door.cfg.
  const std::string& directory() const { return dir_; }
  // Every byte taken so far, in order.
  const std::string& received() const { return received_; }

  // Waits up to `limit` for the door to exit, then kills it. Returns the wait status, or
  // -1 when the door had to be killed.
  int reap(std::chrono::milliseconds limit) {
    if (pid_ <= 0)
      return status_;
    const auto status = testing::waitForExit(pid_, limit);
    if (!status)
      testing::killAndReap(pid_);
    status_ = status.value_or(-1);
    pid_ = -1;
    return status_;
  }

  // The buffer sizes the kernel gave the door's sending end and the caller's receiving end.
  int sendBufferBytes() const { return sendBuffer_; }
  int receiveBufferBytes() const { return receiveBuffer_; }

 private:
  void arrived(std::string_view bytes) {
    received_.append(bytes);
    screen_.write(bytes);
    static constexpr std::string_view kWhereIsTheCursor = "\x1b[6n";
    for (auto at = received_.find(kWhereIsTheCursor, scanned_); at != std::string::npos;
         at = received_.find(kWhereIsTheCursor, at + kWhereIsTheCursor.size())) {
      type("\x1b[24;80R");
    }
    // A query split across two reads is found on the next one.
    scanned_ = received_.size() >= kWhereIsTheCursor.size()
                   ? received_.size() - (kWhereIsTheCursor.size() - 1)
                   : 0;
  }

  double bytesPerSecond_;
  double credit_ = 0;
  SteadyClock::time_point lastCredit_;
  pid_t pid_ = -1;
  int fd_ = -1;
  bool closed_ = false;
  int status_ = -1;
  int sendBuffer_ = 0;
  int receiveBuffer_ = 0;
  std::string dir_;
  std::string received_;
  std::size_t scanned_ = 0;
  LocalScreen screen_;
};

}  // namespace quorvan::bench
