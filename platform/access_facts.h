#pragma once
// Who owns a path, with what mode, and who a user is: what a set-up check asks of the
// machine before anything runs as those users. One virtual each, so a test lays out any
// owners, groups and users without root.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace quorvan {

struct PathStatus {
  enum class Kind { kDirectory, kRegular, kOther };
  int error = 0;  // errno when the path could not be looked at (ENOENT: nothing there)
  Kind kind = Kind::kRegular;
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;  // the permission bits, set-user-id, set-group-id and sticky among them
  bool exists() const { return error == 0; }
};

struct Account {
  uid_t user = 0;
  gid_t group = 0;            // the user's own group
  std::vector<gid_t> groups;  // every group the user is in, its own among them
};

// What is to be done to a file or directory, as access(2) counts it.
struct Access {
  bool read = false, write = false, search = false;
};

class AccessFacts {
 public:
  AccessFacts() = default;
  AccessFacts(const AccessFacts&) = delete;
  AccessFacts& operator=(const AccessFacts&) = delete;
  virtual ~AccessFacts() = default;

  // What `path` names, following links.
  virtual PathStatus status(const std::string& path) const;
  // The user called `name`, or nothing when there is none.
  virtual std::optional<Account> account(const std::string& name) const;
  // The group's name, or its number when it has none.
  virtual std::string groupName(gid_t group) const;
};

// The machine's own.
const AccessFacts& machineAccessFacts();

// Whether `account` may do all of `access` to what `status` describes, by the owner, group
// and other bits (root may do anything).
bool mayAccess(const PathStatus& status, const Account& account, Access access);

}  // namespace quorvan
