// PRESTO's observed and adjusted intercensal age distributions: for each regression row the age
// distribution that the fitted birth rate and adjusted life table imply, set beside the observed
// one by five-year group and in five broad groups, as proportions and as ratios.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "fortran_array.h"

namespace kalv::lib::presto {

// Observed proportions of the compared groups 1..groups and of the broad groups 1..5
// (0-5, 5-15, 15-50, 50-65, 65+); entries are 1-based.
struct ObservedDistribution {
    int groups = 0;
    std::array<double, 19> proportion{};
    std::array<double, 6> broad{};
};

// One row's adjusted distribution. The proportions are held in single precision, as they are
// printed and returned; the ratios come from the unrounded proportions.
struct AdjustedDistribution {
    std::array<float, 19> proportion{};
    std::array<double, 19> ratio{};
    std::array<float, 6> broad{};
    std::array<double, 6> broadRatio{};
};

// A regression row as the distribution tables show it.
struct DistributionRow {
    int lower = 0, upper = 0;  // exact ages of the row's range
    AdjustedDistribution distribution;
};

// Number of groups compared, NNOAG, for the working open group nval and the np adjusted
// survivorship values.
int comparedGroups(int nval, int np);

// Observed proportions from the working populations of the two censuses (group i at [i-1]).
ObservedDistribution observedDistribution(std::span<const double> p1, std::span<const double> p2,
                                          int groups);

// The adjusted distribution of a row from the growth rates R(1..18) (at [k-1]) and the row's
// adjusted life table (open at age 5 np).
AdjustedDistribution adjustedDistribution(const ObservedDistribution& observed,
                                          std::span<const double> R, const Array2<double>& table,
                                          int np);

// Whether every value of the row is a finite number.
bool isFinite(const AdjustedDistribution& d);

// A ratio as the tables print it: a marker (blank, a digit, or "*" from 10 on) and a fraction.
struct RatioText {
    char marker;
    double fraction;
};
RatioText ratioText(double v);

// The two comparison tables that close the report.
void writeDistributions(std::span<char> LABEL, std::span<char> LBLAVE, std::int32_t NREG, int nags,
                        const ObservedDistribution& observed,
                        std::span<const DistributionRow> rows);

// Columns 10 to 32 of BIGARR: rows 1..9 adjusted, 10..18 ratios, 20 observed.
void storeDistributions(const Array2<double>& bigarr, const ObservedDistribution& observed,
                        std::span<const DistributionRow> rows);

}  // namespace kalv::lib::presto
