// The back colours of a worksheet's protected and input cells, written out here rather than
// read from the program's settings, so that a wrong colour in the program shows.
#pragma once

#include "common/colour.h"

namespace kalv::app::test {

inline const Colour kProtected = RGB(230, 230, 200);
inline const Colour kInput = RGB(247, 247, 238);

}  // namespace kalv::app::test
