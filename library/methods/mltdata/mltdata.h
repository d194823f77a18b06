// The coefficient tables of the model life table families, held as the single-precision values
// they were published with and widened to double when read. Every reader goes through the
// lookups below, which know how the blocks are stored.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace kalv::lib::mltdata {

// Age groups 0-1, 1-5, 5-10, ...: the Coale-Demeny regressions cover 17 (to 75-80), the
// Orvanta logit patterns 18 (to 80-85).
inline constexpr int kCdGroups = 17;
inline constexpr int kLogitGroups = 18;

// The four regression coefficients of one Coale-Demeny family, sex and age group:
// q(x,n) = A + B e(10) and log10(10000 q(x,n)) = A2 + B2 e(10).
struct CdCoefficients {
    double A, B, A2, B2;
};

// family 6 West, 7 North, 8 East, 9 South; sex 1 males, 2 females; group 1..17.
CdCoefficients cdCoef(int family, int sex, int group);

// Mean logit 0.5 ln(q / (1 - q)) of an Orvanta pattern: pattern 1 Latin American, 2 Chilean,
// 3 South Asian, 4 Far Eastern, 5 General; sex 1-2; group 1..18.
double logitMean(int pattern, int sex, int group);

// The component shared by the Orvanta patterns and a caller's own pattern; sex 1-2, group 1..18.
double logitComponent(int sex, int group);

// Row, counted from 1, of the life table array that holds abridged age k (k = 1..22 for the ages
// 0, 1, 5, 10, ..., 100).
int ageRow(int k);

// The tables as stored, for checks of the stored order.
std::span<const float> storedCdCoef();
std::span<const float> storedLogitMean();
std::span<const float> storedLogitComp();
std::span<const std::int32_t> storedAgeRow();

}  // namespace kalv::lib::mltdata
