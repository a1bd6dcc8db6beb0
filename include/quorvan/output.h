#pragma once
// What the caller and the sysop see: text with colour markers (displayText), line ends,
// colours, clearing, the sysop's status line and small screen helpers.
#include "display/clear.h"
#include "display/colour.h"
#include "display/display.h"
#include "display/helpers.h"
#include "display/status_line.h"
