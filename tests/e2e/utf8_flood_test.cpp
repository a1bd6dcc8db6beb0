// A UTF-8 caller who streams lead bytes that never complete a character (F0 90 80 over and
// over) as fast as the connection takes them: the door still ends on SIGTERM, at a prompt
// and in the middle of a round, with its drop file written back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/e2e/door_harness.h"

namespace quorvan::e2e {
namespace {

// Writes the flood to `fd` from a thread of its own until stopped or the door is gone.
class Flood {
 public:
  explicit Flood(int fd) : thread_([this, fd] { run(fd); }) {}
  ~Flood() {
    stop_ = true;
    thread_.join();
  }
  Flood(const Flood&) = delete;
  Flood& operator=(const Flood&) = delete;
  long long bytesSent() const { return sent_; }

 private:
  // Blocking sends of large chunks keep the door's side always readable; the send time-out
  // lets the thread see the stop.
  void run(int fd) {
    std::string chunk;
    for (int i = 0; i < 65536; ++i)
      chunk += "\xf0\x90\x80";
    timeval timeout{.tv_sec = 0, .tv_usec = 100000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    const int buffer = 8 << 20;  // as much as the system allows
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    while (!stop_) {
      const ssize_t n = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        return;
      if (n > 0)
        sent_ += n;
    }
  }

  std::atomic<bool> stop_{false};
  std::atomic<long long> sent_{0};
  std::thread thread_;
};

enum class Place { kPrompt, kRound };

// Starts the flood at `place`, lets it run a second while the caller's side keeps reading,
// then sends SIGTERM; the milliseconds the door took to end (its status in `status`). The
// figures go to standard output: nothing is held to a time but the wait for the end.
long long terminateUnderFlood(Place place, int& status, DoorDirectory& directory) {
  DoorProcess door(Link::kSocketPair, directory, {"door.cfg", "/FD", "/UTF8"});
  if (!door.started())
    return -1;
  Terminal caller(door.peerFd());
  if (place == Place::kPrompt) {
    if (caller.waitForText("to Continue", 0) == std::string::npos)
      return -1;
  } else {
    const std::size_t play = throughTheOpening(caller);
    if (play == std::string::npos || !intoTheRound(caller, play))
      return -1;
  }
  // What the door sends in a second without the flood (in a round, its frames), to set
  // beside what it sends in a second of flood.
  const std::size_t quietStart = caller.received().size();
  caller.waitUntil([] { return false; }, 1s);
  const std::size_t quiet = caller.received().size() - quietStart;
  Flood flood(door.peerWriteFd());
  const std::size_t before = caller.received().size();
  const auto floodStart = std::chrono::steady_clock::now();
  caller.waitUntil([] { return false; }, 1s);
  const auto floodTime = std::chrono::steady_clock::now() - floodStart;
  const std::size_t shown = caller.received().size() - before;
  const auto start = std::chrono::steady_clock::now();
  door.signal(SIGTERM);
  status = door.waitExit(15s);  // generous: it ends in milliseconds
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  std::printf(
      "flood %s: %lld bytes sent in %lld ms, %zu bytes from the door meanwhile (%zu in "
      "the second before); SIGTERM to exit %lld ms\n",
      place == Place::kPrompt ? "at a prompt" : "in a round", flood.bytesSent(),
      static_cast<long long>(
          std::chrono::duration_cast<std::chrono::milliseconds>(floodTime).count()),
      shown, quiet, static_cast<long long>(took.count()));
  return took.count();
}

TEST(Utf8Flood, TerminateSignalEndsTheDoorAtAPromptAndInARound) {
  for (Place place : {Place::kPrompt, Place::kRound}) {
    SCOPED_TRACE(place == Place::kPrompt ? "at a prompt" : "in a round");
    DoorDirectory directory;
    int status = -1;
    const long long took = terminateUnderFlood(place, status, directory);
    ASSERT_GE(took, 0) << directory.read("stderr.txt");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describeStatus(status);
    EXPECT_EQ(directory.writeBacks(), 1);
  }
}

}  // namespace
}  // namespace quorvan::e2e
