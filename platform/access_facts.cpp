/*
 * Answers access questions from the machine itself: stat gives a path's type, owner and permission
 * bits, and the password and group databases give a user's ids and groups. mayAccess reads nothing
 * itself, so it judges facts a test supplies the same way.
 */
#include "platform/access_facts.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace quorvan {

PathStatus AccessFacts::status(const std::string& path) const {
  PathStatus result;
  struct stat facts {};
  if (::stat(path.c_str(), &facts) != 0) {
    result.error = errno;
    return result;
  }
  result.kind = S_ISDIR(facts.st_mode)   ? PathStatus::Kind::kDirectory
                : S_ISREG(facts.st_mode) ? PathStatus::Kind::kRegular
                                         : PathStatus::Kind::kOther;
  result.owner = facts.st_uid;
  result.group = facts.st_gid;
  // Keeps set-user-id, set-group-id and sticky with the permission bits and drops the file-type
  // bits.
  result.mode = facts.st_mode & 07777;
  return result;
}

std::optional<Account> AccessFacts::account(const std::string& name) const {
  const passwd* user = ::getpwnam(name.c_str());
  if (user == nullptr)
    return std::nullopt;
  Account result{user->pw_uid, user->pw_gid, {}};
  int count = 32;
  for (;;) {
    result.groups.assign(static_cast<std::size_t>(count), 0);
    const int wanted = count;
    // getgrouplist returns -1 when the buffer is short. Growing to at least twice the last size
    // still makes progress if count came back unchanged.
    if (::getgrouplist(name.c_str(), result.group, result.groups.data(), &count) >= 0) {
      result.groups.resize(static_cast<std::size_t>(count));
      break;
    }
    // Too small: count now says how many there are.
    count = std::max(count, wanted * 2);
  }
  return result;
}

std::string AccessFacts::groupName(gid_t group) const {
  const struct group* entry = ::getgrgid(group);
  return entry != nullptr ? entry->gr_name : std::to_string(group);
}

const AccessFacts& machineAccessFacts() {
  static const AccessFacts kFacts;
  return kFacts;
}

bool mayAccess(const PathStatus& status, const Account& account, Access access) {
  if (account.user == 0)
    return true;
  unsigned bits = status.mode & 07;
  // Only one class of bits applies. An owner gets the owner bits even when the group or other bits
  // would allow more: with mode 0064, the owner may not read while everyone else may.
  if (status.owner == account.user)
    bits = (status.mode >> 6) & 07;
  else if (std::find(account.groups.begin(), account.groups.end(), status.group) !=
           account.groups.end())
    bits = (status.mode >> 3) & 07;
  const unsigned wanted =
      (access.read ? 4U : 0U) | (access.write ? 2U : 0U) | (access.search ? 1U : 0U);
  // All wanted bits must be present. Asking for nothing gives 0 and is always allowed.
  return (bits & wanted) == wanted;
}

}  // namespace quorvan
