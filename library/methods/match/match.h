// MATCH: model life tables of one family and sex whose value in one column at one age equals a
// given value, singly or as a series of up to 50 values.
#pragma once

#include <cstdint>
#include <span>

namespace kalv::lib {

// NSEX 1 males, 2 females; NREG family 0 (the caller's pattern AVE) to 9; NPARM matched column
// 1 m, 2 q, 3 l, 4 e at age NAGE; CMP first value, CMP2 last value, RNGE step (0: one table).
// ARRAY receives the last table; QRES(19,9,50), CMPVAL(50) and IQFLAG(50) every table of the
// series. NPLT 0-4 report detail. Callers inside the library pass IOPENF 0 and must have the
// report and table files open.
void MATCH(std::span<char> LABEL, std::int32_t& NSEX, std::int32_t& NREG, std::int32_t& NPARM,
           std::int32_t& NAGE, double& CMP, double& CMP2, double& RNGE, std::span<double> AVE,
           std::span<double> ARRAY, std::int32_t& NPLT, std::span<double> QRES,
           std::span<double> CMPVAL, std::span<std::int32_t> IQFLAG, std::span<char> LBLAVE,
           std::int32_t& IOPENF, std::int32_t& IERROR);

}  // namespace kalv::lib
