// What the UNABR run and batch UNABR both take from the observed q(x,n): the last age group
// observed, past which the fitted values, differences and ratios are not shown.
#pragma once

#include "run/library_object.h"

namespace kalv::app {

// The eighteen age groups 0-1, 1-5, 5-10, ..., 80-85 of the observations.
inline constexpr int kUnabrGroups = 18;

// The last group (1 to 18) of QXMX (18) with a non-zero value; 0 when none has one.
int LastObservedGroup(const RealArray& QXMX);

}  // namespace kalv::app
