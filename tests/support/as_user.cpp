#include "tests/support/as_user.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvan::testing {

bool asUser(uid_t user, const std::function<bool()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0))
      _exit(2);
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

bool asUnprivileged(const std::function<bool()>& body) {
  return asUser(kNobody, body);
}

}  // namespace quorvan::testing
