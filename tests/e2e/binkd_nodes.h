#pragma once
// Boards linked by the FTN mailer binkd on loopback, for tests that move files between
// them as sysops' boards do: each node has its own directory with binkd's configuration,
// log, outbound (BSO, for the domain's one zone), secure inbound, non-secure inbound and
// the board's data directory. The hub answers calls (a binkd server for the test's
// duration); the members call it, one poll at a time, and exit when the queue is empty.
// binkd runs as the test's user and writes nothing outside the nodes' directories.
#include <sys/types.h>

#include <deque>
#include <string>
#include <vector>

#include "tests/e2e/program_run.h"

namespace quorvan::e2e {

// binkd's path, or "" when it is not installed (it lives in sbin, often off a user's PATH).
std::string binkdProgram();

struct BinkdNode {
  std::string name;       // the directory's name, and the system name binkd sends
  std::string address;    // zone:net/node
  std::string directory;  // everything of this node is under it

  std::string outbound() const { return directory + "/outbound"; }
  std::string inbound() const { return directory + "/inbound"; }
  std::string unsecureInbound() const { return directory + "/inbound-nonsecure"; }
  std::string data() const { return directory + "/data"; }
  std::string config() const { return directory + "/binkd.conf"; }
  std::string log() const { return directory + "/binkd.log"; }
};

// A link between two nodes (by name): the node line in each one's configuration names the
// other with this password; a one-way link is known only to `a`.
struct BinkdLink {
  std::string a, b;
  std::string password;
  bool oneWay = false;
};

class BinkdNetwork {
 public:
  // `domain` is the FTN domain binkd files the nodes' addresses under; `zone` its zone.
  BinkdNetwork(std::string root, std::string domain, unsigned zone);
  ~BinkdNetwork();  // stops the hub's server
  BinkdNetwork(const BinkdNetwork&) = delete;
  BinkdNetwork& operator=(const BinkdNetwork&) = delete;

  // A node with its directories made. Two nodes may claim one address.
  const BinkdNode& addNode(const std::string& name, const std::string& address);
  void link(const std::string& a, const std::string& b, const std::string& password);
  // `caller` knows `b` with this password; `b` knows nothing of it.
  void linkOneWay(const std::string& caller, const std::string& b, const std::string& password);

  // Writes every node's configuration and starts `hub` answering on a free loopback
  // port; false (with the reason in `problem()`) when it did not come up in time.
  bool startHub(const std::string& hub);
  // Stops the hub's server: true when it ended on SIGTERM within the deadline.
  bool stopHub();
  // One call from `caller` to the hub: binkd polls, sends what the outbound holds for it,
  // takes what the hub holds for `caller`, and exits. The caller's configuration is
  // written for the call, so a node added after the hub started may call it too.
  Finished poll(const std::string& caller);

  const BinkdNode& node(const std::string& name) const;
  std::string problem() const { return problem_; }
  // Every node's log, for a failing test's message.
  std::string logs() const;

 private:
  void writeConfig(const BinkdNode& node) const;

  std::string root_;
  std::string domain_;
  unsigned zone_;
  std::deque<BinkdNode> nodes_;  // a deque: addNode's references stay valid
  std::vector<BinkdLink> links_;
  std::string hub_;  // the node answering calls, once started
  int port_ = 0;
  pid_t server_ = -1;
  int serverExit_ = -1;  // a pidfd for the server
  std::string problem_;
};

}  // namespace quorvan::e2e
