// The steps of a BESTFT fit that the worksheet run and batch BESTFT both take: for a New family
// the level of the model-life-table file closest to the observations, which becomes the pattern,
// and the observed m(x,n) turned into q(x,n) with that level's a(x,n); then, per fitted
// component, the life-table input and its open age group.
#pragma once

#include <array>
#include <cstdint>

#include "run/library_object.h"
#include "run/model_table_file.h"

namespace kalv::app {

// The eighteen age groups a fit takes, 0-1, 1-5, 5-10, ..., 80-85; element k for group k
// (element 0 unused).
inline constexpr int kBestftGroups = 18;
using BestftGroupValues = std::array<double, kBestftGroups + 1>;

// The width of age group k (1 to 18): 1 for 0-1, 4 for 1-5, 5 from 5-10 on.
int BestftGroupWidth(int k);

// q(x,n) = n m / (1 + (n - a) m) of the rate m of a group n years wide with a(x,n) = a; a
// denominator of 0 ends the run as a division by zero.
double RateToProbability(double m, double n, double a);

// What a New family gives the fit: the q(x,n) of its closest level as the pattern, and the
// observations as the fit takes them.
struct NewFamilyFit {
    int Level = 1;
    BestftGroupValues Pattern{};
    BestftGroupValues Observed{};
};

// The level (1 to 81) of family `family` (1 to 9, code 9 + family) and sex `sex` whose values
// of block dataType + 1 (q(x,n) for data type 0, m(x,n) for 1) lie closest to the non-zero
// observations: the smallest sum of (v / model - 1)^2, a tie keeping the lower level. A model
// value of 0 beside a non-zero observation ends the run as a division by zero. For data type 1
// the non-zero observations become q(x,n) with the chosen level's a(x,n); zeros stay 0.
NewFamilyFit FitNewFamily(const mltqma::Modtab3& MODTAB3, int sex, int family,
                          std::int32_t dataType, const BestftGroupValues& observed);

// The life-table input of component c (1 to 3) of the fit CF (3 by 18): its q(x,n) rounded to
// five decimals in the rows of ages 0, 1, 5, ..., 80 of QXMX (101), the other rows untouched.
void FitLifeTableInput(const RealArray& CF, int c, RealArray& QXMX);

// The open age group of a component's life table: 85, or for a user-defined pattern (family 0)
// five years past its last non-zero q(x,n) of ages 50 to 95, 55 when it has none there.
std::int32_t FitOpenAgeGroup(std::int32_t family, const RealArray& QXMX);

// The last age of a fit's life table, which LIFTB takes as NUMOUT.
inline constexpr std::int32_t kFitTableLastAge = 100;

// The life table of component c (1 to 3) of the fit CF, as LIFTB makes it on `lib` under the
// label `title`: its input written into fitQ (FitLifeTableInput; the other rows stay the
// caller's), q(x,n) of sex NSEX to kFitTableLastAge, open at FitOpenAgeGroup of `family`; the
// table in `table` (101 by 9). LIFTB's code.
std::int32_t FitLifeTable(Kalvlib4Object& lib, const QString& title, std::int32_t NSEX,
                          std::int32_t family, const RealArray& CF, int c, RealArray& fitQ,
                          RealArray& table);

}  // namespace kalv::app
