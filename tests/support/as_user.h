#pragma once
// Running a piece of a test as another user, for the rules that depend on who owns what.
// The tests that need it skip unless they run as root (CI does).
#include <sys/types.h>

#include <functional>

namespace quorvan::testing {

// Users that exist on no system, so nothing they own can matter: the one a test runs
// as, and two others who plant links and own files.
inline constexpr uid_t kNobody = 65534;
inline constexpr uid_t kMallory = 65533;
inline constexpr uid_t kBbsUser = 65532;

// Runs `body` in a child process as `user` (group the same number) when the tests run
// as root, else as the tests' own user; true when it returned true.
bool asUser(uid_t user, const std::function<bool()>& body);

// The same, with `group` among the user's groups: a user of the games group, say.
bool asUserInGroup(uid_t user, gid_t group, const std::function<bool()>& body);

// Runs `body` in a child process without root's right to write anywhere (as nobody when
// the tests run as root); true when it returned true.
bool asUnprivileged(const std::function<bool()>& body);

}  // namespace quorvan::testing
