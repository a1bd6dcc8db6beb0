// quorvan: the game, run as a door on the kit.
#include "game/main_flow.h"
#include "kit/run_door.h"

namespace {

constexpr const char* kUsage =
    "Usage: quorvan CONFIG|DROPFILE [/FD | /nn | /%IRQ%] [/TELNET | /RAW] [/UTF8 | /CP437]\n"
    "       quorvan LOCAL\n"
    "\n"
    "  CONFIG      the door's configuration file: the drop file's path, the BBS name, the\n"
    "              sysop's first and last name, and the bulletin paths\n"
    "  DROPFILE    the BBS's drop file itself (DOOR.SYS, DOOR32.SYS, ...), no configuration\n"
    "  /FD         the caller's connection is standard input and output\n"
    "  /nn /%IRQ%  the COM port's interrupt (no effect on Linux)\n"
    "  /TELNET     the connection speaks telnet; /RAW: it does not\n"
    "  /UTF8       the caller's terminal takes UTF-8; /CP437: code page 437, nothing asked\n"
    "  LOCAL       the sysop plays on this terminal, with no drop file\n"
    "  --help      this text; --version: the program's version\n";

}  // namespace

int main(int argc, char** argv) {
  return quorvan::runDoor(argc, argv, quorvan::runVisit,
                          {.name = "quorvan", .version = QUORVAN_VERSION, .usage = kUsage});
}
