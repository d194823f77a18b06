/*
 * Holds the second and third component vectors for each sex and 18 age groups, and returns one
 * value widened to double.
 */
#include "bestft/bestft_components.h"

#include <array>

namespace kalv::lib::bestft {

namespace {

// Columns: second component males, females; third component males, females.
constexpr std::array<std::array<float, 4>, 18> kComponents = {{
    {-0.46007f, -0.51009f, 0.09331f, 0.23944f},
    {-0.68813f, -0.52241f, -0.29269f, -0.11117f},
    {0.06414f, 0.08947f, -0.47139f, 0.07566f},
    {0.12479f, 0.03525f, -0.17403f, 0.06268f},
    {0.24384f, 0.03132f, 0.10715f, -0.26708f},
    {0.10713f, 0.07843f, 0.28842f, -0.39053f},
    {0.06507f, 0.06762f, 0.33620f, -0.28237f},
    {0.03339f, 0.00482f, 0.33692f, -0.14277f},
    {0.02833f, -0.01409f, 0.21354f, -0.05923f},
    {0.06473f, -0.02178f, 0.15269f, 0.18909f},
    {0.08705f, 0.01870f, 0.06569f, 0.24773f},
    {0.10620f, 0.04427f, 0.00045f, 0.33679f},
    {0.11305f, 0.08201f, -0.03731f, 0.34121f},
    {0.09467f, 0.08061f, -0.10636f, 0.38290f},
    {0.10809f, 0.15756f, -0.11214f, 0.26731f},
    {0.14738f, 0.24236f, -0.22258f, 0.14442f},
    {0.21037f, 0.30138f, -0.19631f, 0.09697f},
    {0.30918f, 0.50530f, -0.38123f, -0.13377f},
}};

}  // namespace

// Sex 1 reads column 0, sex 2 column 1; group 1 is row 0. No bounds are checked, so sex must be
// 1-2 and group 1-18.
double secondComponent(int sex, int group) { return double(kComponents[group - 1][sex - 1]); }
// Offset by two into the third-component columns: sex 2, group 18 reads column 3 of the last row,
// -0.13377.
double thirdComponent(int sex, int group) { return double(kComponents[group - 1][sex + 1]); }

}  // namespace kalv::lib::bestft
