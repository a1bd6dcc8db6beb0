// The hello door's visit, apart from main() so that its tests run it too.
#pragma once
#include <quorvan/kit.h>

extern const quorvan::kit::DoorInfo kHelloDoor;

// Greets the caller by name from the drop file, asks one question, says goodbye.
void hello(quorvan::kit::Door& door);
