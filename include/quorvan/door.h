#pragma once
// The life of a door: main() (runDoor), the start from the command line and the drop file
// (startDoor), the end that hands the caller back (endDoor), and the error trap.
#include "door/door_end.h"
#include "door/door_start.h"
#include "door/drop_files.h"
#include "door/error_trap.h"
#include "kit/run_door.h"
