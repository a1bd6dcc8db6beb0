#pragma once
// Sound PCBoard records for the fuzz targets that vary one of the others.
#include <string>

namespace quorvan::fuzz {

inline std::string pcbSysRecord() {
  std::string r(128, ' ');
  r.replace(0, 12, "-1 0-1 0 -1Y");
  r.replace(13, 10, "192002400 ");
  r[23] = 1;
  r[24] = 0;
  r.replace(25, 4, "JOHN");
  r.replace(56, 5, "20:15");
  r.replace(84, 10, "JOHN SMITH");
  r[109] = 45;
  r[110] = 0;
  r[111] = 3;
  r[125] = '2';
  return r;
}

inline std::string usersRecord() {
  std::string r(400, ' ');
  r.replace(87, 6, "950115");
  r[107] = 100;
  r.replace(185, 6, "991231");
  return r;
}

}  // namespace quorvan::fuzz
