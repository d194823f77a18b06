// Where the LIFTB worksheet holds its choices: the cells its template lays out and its run,
// data files and tests read.
#pragma once

#include "worksheet/worksheet_model.h"

namespace kalv::app::liftb {

inline constexpr Cell kTitle{1, 1};
inline constexpr Cell kSex{3, 2};
inline constexpr Cell kDataType{4, 2};
inline constexpr Cell kOpenAgeGroup{5, 2};

}  // namespace kalv::app::liftb
