// The second and third component vectors of the logit fits, by sex and age group, held by
// BESTFT alone (the first component is the shared model-table component).
#pragma once

namespace kalv::lib::bestft {

// sex 1 males, 2 females; group 1..18 (0-1, 1-5, 5-10, ..., 80-85).
double secondComponent(int sex, int group);
double thirdComponent(int sex, int group);

}  // namespace kalv::lib::bestft
