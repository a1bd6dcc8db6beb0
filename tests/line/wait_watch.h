#pragma once
// Lets a test act at the moment the code under test starts to wait, with no guess at how
// long that takes. The code runs on a thread of its own whose poll() calls stop at the
// kernel's door (a seccomp filter hands each one to the test); at the first one the test
// does what it must (writes the XON, sends the signal, reads the full connection), then
// lets that wait and every later one go on. A wait on descriptors sees what was done at
// its door exactly as if it had happened while it waited.
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <functional>
#include <future>
#include <iterator>
#include <thread>

namespace quorvan::testing {

class WaitWatch {
 public:
  WaitWatch() = default;
  WaitWatch(const WaitWatch&) = delete;
  WaitWatch& operator=(const WaitWatch&) = delete;
  ~WaitWatch() {
    if (answering_.joinable())
      answering_.join();
    if (listener_ >= 0)
      ::close(listener_);
  }

  // On the watched thread, before the code under test runs; from here on its poll() calls
  // wait for the test. False when the kernel refuses the filter.
  bool watchThisThread() {
    int listener = -1;
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0) {
      sock_filter filter[] = {
          BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
#ifdef __NR_poll
          BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_poll, 2, 0),
#else
          BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_ppoll, 2, 0),
#endif
          BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_ppoll, 1, 0),
          BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
          BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
      };
      sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
      listener = static_cast<int>(::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER,
                                            SECCOMP_FILTER_FLAG_NEW_LISTENER, &program));
    }
    listening_.set_value(listener);
    return listener >= 0;
  }

  // Lets every call through from now on (each fails with ENOSYS), for a test whose
  // watched thread never waited.
  void stopWatching() {
    if (listener_ >= 0)
      ::close(listener_);
    listener_ = -1;
  }

  // On the test's thread: waits (at most `limit`) for the watched thread's first wait,
  // runs `act` while that wait is held at the door, then lets it and every later wait of
  // the thread go on until the thread ends. False when no wait came.
  bool atFirstWait(const std::function<void()>& act, std::chrono::milliseconds limit) {
    auto listening = listening_.get_future();
    if (listening.wait_for(limit) != std::future_status::ready)
      return false;
    listener_ = listening.get();
    if (listener_ < 0)
      return false;
    seccomp_notif first{};
    if (!receive(first, static_cast<int>(limit.count())))
      return false;
    act();
    letGo(first);
    // Later waits go on at once; the filter goes with the thread, and the listener then
    // hangs up.
    answering_ = std::thread([this] {
      seccomp_notif next{};
      while (receive(next, -1))
        letGo(next);
    });
    return true;
  }

 private:
  // The next held call; false once the thread has ended (the listener hangs up) or when
  // none comes in time.
  bool receive(seccomp_notif& notification, int timeoutMs) const {
    for (;;) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, timeoutMs) <= 0 || (p.revents & POLLIN) == 0)
        return false;
      notification = seccomp_notif{};
      if (::ioctl(listener_, SECCOMP_IOCTL_NOTIF_RECV, &notification) == 0)
        return true;
      if (errno != ENOENT && errno != EINTR)
        return false;  // ENOENT: a signal ended that call before it was taken
    }
  }
  // The call goes on as if never stopped. (When a signal has already ended it the kernel
  // has forgotten it, and this does nothing.)
  void letGo(const seccomp_notif& notification) const {
    seccomp_notif_resp response{};
    response.id = notification.id;
    response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    ::ioctl(listener_, SECCOMP_IOCTL_NOTIF_SEND, &response);
  }

  std::promise<int> listening_;
  int listener_ = -1;
  std::thread answering_;
};

}  // namespace quorvan::testing
