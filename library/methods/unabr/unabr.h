// UNABR: graduation of up to 18 abridged q(x,n) by an eight-parameter law of mortality into a
// graduated abridged series and a single-year life table to age 100 and over.
#pragma once

#include <cstdint>
#include <span>

namespace kalv::lib {

// QXMX(1..18) in (trailing zeros mark groups without data). Out: Q(1..121) single-year q(x),
// Q(101) = 1, Q(125) = 1 or 0 when the fit did not converge; SLX(1..122) l(x); FYQ fitted
// abridged q; CMPD, CMPR, PARMS only when NPLT is not 2; AM(1..101) m(x); E0(1..101) e(x).
// IERROR: 0 success, 1 fewer than 14 values, 2 a value outside (0, 1), 3 no convergence
// (results given).
void UNABR(std::span<char> LABEL, std::span<double> QXMX, std::span<double> Q,
           std::span<double> SLX, std::int32_t& NPLT, std::span<double> FYQ, std::span<double> CMPD,
           std::span<double> CMPR, std::span<double> AM, std::span<double> E0,
           std::span<double> PARMS, std::int32_t& IOPENF, std::int32_t& IERROR);

}  // namespace kalv::lib
