//   hello_door door.cfg /FD      (door.cfg names the drop file)
#include "hello.h"

int main(int argc, char** argv) {
  return quorvan::kit::run(argc, argv, kHelloDoor, hello);
}
