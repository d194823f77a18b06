// The curves that turn ORPHAN's female survivorship from age 25 to age 40 + 5k into the
// corresponding life expectancies at birth and at age 20 (the data and how they were made:
// orphan_e0_coefficients.cpp).
#pragma once

#include "widow/corresponding.h"

namespace kalv::lib {

inline constexpr int kOrphanEntries = 7;

// By target (0 e(0), 1 e(20)), family 1-9 (index 0-8) and entry k = 1-7 (index k - 1).
extern const corresponding::Coefficients kOrphanE0Coefficients[2][corresponding::kFamilies]
                                                              [kOrphanEntries];

}  // namespace kalv::lib
