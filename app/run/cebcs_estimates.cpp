#include "run/cebcs_estimates.h"

namespace kalv::app {

namespace {

// Time before the survey of a duration group: a + b R1 + c R2.
struct ReferenceTimeEquation {
    double a, b, c;
};
constexpr ReferenceTimeEquation kReferenceTime[kReferenceTimeSets][kDurationGroups] = {
    // Orvanta families (Palloni-Heligman equations).
    {{2.0219, -0.0732, -0.0119},
     {2.2402, 3.6178, -0.2111},
     {1.3013, 3.4958, 4.7043},
     {-0.895, -2.8421, 15.1646},
     {-2.6971, -10.3558, 25.9914},
     {-1.8148, -12.7146, 30.4876},
     {-0.8001, -12.2269, 34.803}},
    // Coale-Demeny families (Trussell equations).
    {{1.0349, 1.3714, -0.339},
     {1.6654, 4.5855, 0.0233},
     {1.2109, 3.3291, 5.1402},
     {-0.537, -1.7679, 14.637},
     {-2.4694, -3.9194, 23.0999},
     {-2.2107, 1.3059, 24.4479},
     {1.7815, 5.0415, 20.6725}},
};

// The ages 1, 2, 3, 5, 10, 15, 20, 25, from 1.
constexpr int kAgeX[9] = {0, 1, 2, 3, 5, 10, 15, 20, 25};

}  // namespace

int ChildAgeX(int group, bool byDuration) { return byDuration ? kAgeX[group + 1] : kAgeX[group]; }

double ReferenceDate(int set, int group, double R1, double R2, std::int32_t year,
                     std::int32_t month) {
    const ReferenceTimeEquation& e = kReferenceTime[set][group - 1];
    const double T = e.a + e.b * R1 + e.c * R2;
    return year + (month - 0.5) / 12 - T;
}

double UnderFiveMortality(double infant, double oneToFive) {
    return 1 - (1 - infant) * (1 - oneToFive);
}

}  // namespace kalv::app
