#pragma once
// The drop files a door reads at its start and writes back at its end: the configuration
// file, then one of USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,
// DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS or TRIBBS.SYS. Hand dropFileFormats() to startDoor.
#include "dropfiles/select.h"
