// COMPAR: the e(0) that each of the nine model families implies for the observed mortality of
// each age group, and how well each family agrees with the observed pattern.
#pragma once

#include <cstdint>
#include <limits>
#include <span>

namespace kalv::lib {

// MSGNUM marks: 1 below 20 years ("LT"), 2 at 80.282 or more ("GT"), 3 no model table could be
// matched for that group and family (the e(0) is then 0 and left out of the summaries).
inline constexpr std::int32_t kComparNotAvailable = 3;

// GOF and DIFMED of a family whose range has no implied e(0) at all (every group of it marked
// not available): a NaN, printed "N.A." in the report.
inline constexpr double kComparNoStatistic = std::numeric_limits<double>::quiet_NaN();

void COMPAR(std::span<char> LABEL, std::int32_t& NFIN, std::int32_t& NTYPE, std::int32_t& NSEX,
            std::span<double> QXMX, std::span<double> ARRAY, std::span<double> GOF,
            std::span<std::int32_t> MSGNUM, std::span<double> EXAB, std::span<double> DIFMED,
            std::int32_t& IOPENF, std::int32_t& IERROR);

}  // namespace kalv::lib
