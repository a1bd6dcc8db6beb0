// A door that reaches past the kit's face: it must not build. The kit's own header is
// found; the door's internal one is not.
#include <quorvan/kit.h>

#include "visit/start.h"
