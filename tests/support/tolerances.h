// Tolerances for comparing doubles in tests, named by the reason a result may differ from the
// value it is checked against. A reason that holds in one test file only is named there.
#pragma once

namespace kalv::test {

// A value of order 1 reached by two routes that differ in a handful of double operations: a
// few units in the last place (one unit of 1 is 2.2e-16).
inline constexpr double kFewUlps = 1e-15;

// A value of order 1 to 100 whose two routes differ in the order of some dozens of double
// operations (sums over age groups, quotients of such sums): accumulated rounding.
inline constexpr double kRoundingNoise = 1e-12;

// A result that reaches its value through a long chain of double arithmetic (a life table built
// age by age, a projection run for decades, a sum of many terms) or through an iteration that
// stops once its steps are far smaller. Absolute for values of order 1 to 100; multiplied by a
// value, relative to it.
inline constexpr double kLongChain = 1e-9;

// Survivors and counts of order 100000 (the radix of l(x)) and the life expectancies summed from
// them: rounding of magnitudes up to the millions of T(0).
inline constexpr double kLifeTableRounding = 1e-6;

// A value the library holds in single precision against the same value in double: a few units
// in the last place of a float (one is 1.2e-7); relative, or absolute for values of order 1.
inline constexpr double kSinglePrecision = 1e-6;

// A life expectancy that the match search set a model table to: the search stops within 5e-6 of
// the value sought, relative, about 0.0004 years at e(0) 75.
inline constexpr double kMatchSearch = 1e-3;

// Half a unit in the last decimal of a number printed to 2, 3, 4 or 5 decimals and read back,
// or of a reference value given to as many.
inline constexpr double kPrintedTo2Decimals = 5e-3;
inline constexpr double kPrintedTo3Decimals = 5e-4;
inline constexpr double kPrintedTo4Decimals = 5e-5;
inline constexpr double kPrintedTo5Decimals = 5e-6;

// m(x,n) and a(x,n) as the model-table file holds them, to 10 decimals: half a unit of the
// tenth decimal and the rounding of the value before it was written.
inline constexpr double kModelFileDecimals = 6e-11;

}  // namespace kalv::test
