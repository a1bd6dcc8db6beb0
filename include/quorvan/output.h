#pragma once
// What the caller and the sysop see: text with colour markers (displayText), line ends,
// colours, clearing, the sysop's status line and small screen helpers, and a name from the
// drop file made fit to show (printableName).
#include "display/clear.h"
#include "display/colour.h"
#include "display/display.h"
#include "display/helpers.h"
#include "display/status_line.h"
#include "terminal/printable_name.h"
