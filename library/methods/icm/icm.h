// ICM: single-year probabilities of dying at ages 0 to 4 from q(0-1), q(1-5) and q(5-10), by
// fitting the curve q(x) = A^((x+B)^C).
#pragma once

#include <cstdint>
#include <span>

namespace kalv::lib {

// QXMX(1..3) in; SLX(1..6) = l(0)..l(5), T(1..3) = A, B, C, QS(1..5) = q(0)..q(4) out.
// IERROR: 0 success, 1 an input outside (0, 1), 2 the fit did not converge (results given).
// NPLT: 0 title and tables, 2 only the error and warning texts, other values tables only.
void ICM(std::span<char> LABEL, std::span<double> QXMX, std::span<double> SLX, std::int32_t& NPLT,
         std::span<double> T, std::span<double> QS, std::int32_t& IOPENF, std::int32_t& IERROR);

}  // namespace kalv::lib
