// The map as text to paste into a program source: DATA lines for MSX BASIC, or a
// byte list for ccz80's C-like sources. Rows from the top, cells from the left,
// two upper-case hexadecimal digits per cell, each line ended by one LF.
//
//   BASIC:  data 000141FF            (the row 0, 1, 65, 255)
//   ccz80:  #01,#02,                 every line but the last ends with ",", so the
//           #03,#04                  whole text is one comma-separated list
#pragma once

#include <string>

#include "ScreenMap.h"

namespace tessary {

std::string ExportBasic(const ScreenMap& map);
std::string ExportCcz80(const ScreenMap& map);

}  // namespace tessary
