#pragma once
// An open file descriptor owned by one object: closed when the object goes, which also
// lets go of a flock held on it.
#include <unistd.h>

#include <utility>

namespace quorvan {

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }

  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  // Closes now; false when the close itself fails (a write error reported late).
  bool close() { return ::close(release()) == 0; }

 private:
  int fd_;
};

}  // namespace quorvan
