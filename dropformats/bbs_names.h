#pragma once
// The BBS's and its sysop's names for a door started by the drop file alone, with no
// configuration file to give them: what the drop file says of them, else plain words.
#include <string>
#include <vector>

#include "dropformats/configuration.h"

namespace quorvan {

struct BbsNames {
  std::string bbsName;
  std::string sysopFirstName;
  std::string sysopLastName;
  std::string sysopName;
};

// The names a drop file of `format` gives on its `lines` as read: DORINFOx.DEF its BBS
// (line 1) and sysop (lines 2 and 3), TRIBBS.SYS its BBS (17) and sysop (18), DOOR.SYS its
// sysop (35), DOOR32.SYS the BBS software (4). A BBS no file names is "the BBS"; a sysop
// none names is "Sysop".
BbsNames bbsNamesOf(DropFormat format, const std::vector<std::string>& lines);

}  // namespace quorvan
