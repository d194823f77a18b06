// MATCHX: model life tables of a New family (MODTAB) in which one column takes a given value at
// one age, singly or as a series of up to 50 values, each table to age 100.
#pragma once

#include <cstdint>
#include <span>

namespace kalv::modelcalc {

// NSEX 1-2; NREG New family 1-9; NPARM column 1 m, 2 q, 3 l, 4 e at age NAGE, with interval
// width NAGE2 for m and q (0: to the next age group); CMP first value, CMP2 last, RNGE step (0:
// one table). MODTAB(2, 9, 100, 21) with levels 1 to NLEVEL filled. ARRAY(101, 9) receives the
// last table; QRES(22, 9, 50), CMPVAL(50) and IQFLAG(50) every table of the series. NPLT 0
// prints each table into the report, any other value only the error texts.
// IERROR: 0, or 2 a 51st table would be needed (50 are kept), 3 sex, family or column invalid,
// 4 the family's tables in MODTAB cannot be used (NLEVEL not 2 to 100, a q(x,n) not strictly
// between 0 and 1), 6 age negative or beyond the table, 7 no table of the family with an e(0)
// of 20 to 100 has the value, 8 an age above 5 not a multiple of 5, 9 the value cannot be met
// (not a number), 10 ages 2 to 4 for a column other than l, 11 the interval of m or q invalid.
// The search between two levels always ends, so the code 1 of MATCH (iteration limit) never
// comes.
void MATCHX(std::span<char> LABEL, std::int32_t& NSEX, std::int32_t& NREG, std::int32_t& NPARM,
            std::int32_t& NAGE, double& CMP, double& CMP2, double& RNGE, std::int32_t& NAGE2,
            std::span<double> MODTAB, std::int32_t& NLEVEL, std::span<double> ARRAY,
            std::int32_t& NPLT, std::span<double> QRES, std::span<double> CMPVAL,
            std::span<std::int32_t> IQFLAG, std::int32_t& IOPENF, std::int32_t& IERROR);

}  // namespace kalv::modelcalc
