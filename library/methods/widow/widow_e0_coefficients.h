// The curves that turn WIDOW's survivorship from age 20 to age 20 + 5k into the corresponding
// life expectancies at birth and at age 20 (the data and how they were made:
// widow_e0_coefficients.cpp).
#pragma once

#include "widow/corresponding.h"

namespace kalv::lib {

inline constexpr int kWidowEntries = 8;

// By sex estimated (0 males, 1 females), target (0 e(0), 1 e(20)), family 1-9 (index 0-8) and
// entry k = 1-8 (index k - 1).
extern const corresponding::Coefficients kWidowE0Coefficients[2][2][corresponding::kFamilies]
                                                             [kWidowEntries];

}  // namespace kalv::lib
