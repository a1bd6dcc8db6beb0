#pragma once
// The built door run as a child process, as a BBS runs it for one caller: started in a
// session of its own with its connection as standard input and output, its own working
// directory and environment, then waited for. The end-to-end tests and the benchmarks
// both start the door through here.
#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorvan::testing {

// What the door is started with, beside its connection.
struct DoorCommand {
  std::string binary;
  std::vector<std::string> arguments;  // after the program's name
  std::string directory;               // its working directory
  // Set over the environment the door inherits, from which QUORVAN_CONSOLE is always
  // removed: no sysop console unless one is asked for.
  std::map<std::string, std::string> environment;
  std::string errorFile;  // its standard error, truncated; empty for /dev/null
};

// The door's side of its connection, as descriptors of the starting process.
struct DoorEnds {
  int input = -1;   // standard input; with output, -1 leaves both closed
  int output = -1;  // standard output
  // >= 0: `input` is handed to the door on this descriptor alone, and standard input and
  // output are /dev/null (a BBS that names the connection in DOOR32.SYS).
  int handedFd = -1;
  bool controllingTerminal = false;  // `input` is a pty that becomes the door's terminal
};

// Forks and runs the door; its process id, or -1 when it could not fork. The child
// starts with the signals a door handles at their defaults, so it sets up its own. The
// starting process keeps its copies of the ends (the caller closes them).
pid_t startVisit(const DoorCommand& command, const DoorEnds& ends);

// A door started on a socket pair.
struct DoorOnSocketPair {
  pid_t pid = -1;                  // -1: not started
  int peer = -1;                   // the caller's end, close-on-exec; the caller closes it
  int doorSendBufferBytes = 0;     // what the kernel gave the door's end for sending
  int peerReceiveBufferBytes = 0;  // and the caller's end for receiving
};

struct SocketPairOptions {
  int handedFd = -1;  // as DoorEnds::handedFd
  // Both ends' buffers as small as the kernel allows: the line holds a few KB at most, as
  // a modem and its serial port do.
  bool smallestBuffers = false;
};

// Starts the door on one end of a new socket pair and hands back the other.
DoorOnSocketPair startDoorOnSocketPair(const DoorCommand& command,
                                       const SocketPairOptions& options = {});

// A limit for waitForExit that waits as long as the door runs.
inline constexpr std::chrono::milliseconds kUntilItEnds{-1};

// Waits up to `limit` for the door to end and reaps it: its wait status, or nothing when
// it is still running. `usage`, when given, receives the resources it used.
std::optional<int> waitForExit(pid_t pid, std::chrono::milliseconds limit, rusage* usage = nullptr);

// Kills the door and reaps it.
void killAndReap(pid_t pid);

// The CPU time (user and system) a running door has used so far, from /proc; zero when
// it cannot be read.
std::chrono::duration<double, std::milli> cpuTimeOf(pid_t pid);

}  // namespace quorvan::testing
