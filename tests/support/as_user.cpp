/*
 * Runs a test's body in a forked child, first switched, only when running as root, to the given
 * user, its same-numbered group and the listed groups; the result is true only if the child exits
 * with 0.
 */
#include "tests/support/as_user.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace quorvan::testing {

namespace {

bool inChild(uid_t user, const std::vector<gid_t>& groups, const std::function<bool()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    // Groups and gid change before the uid, since setuid would take away the right to change them;
    // any failure exits with 2 before the body runs.
    if (::geteuid() == 0 && (::setgroups(groups.size(), groups.data()) != 0 ||
                             ::setgid(user) != 0 || ::setuid(user) != 0))
      _exit(2);
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

}  // namespace

bool asUser(uid_t user, const std::function<bool()>& body) {
  return inChild(user, {}, body);
}

bool asUserInGroup(uid_t user, gid_t group, const std::function<bool()>& body) {
  return inChild(user, {group}, body);
}

bool asUnprivileged(const std::function<bool()>& body) {
  return asUser(kNobody, body);
}

}  // namespace quorvan::testing
