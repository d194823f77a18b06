// WIDOW: adult survivorship of one sex from the proportions of respondents of the other sex who
// are not widowed, placed in time and turned into the corresponding life expectancies of the nine
// model families.
#pragma once

#include <cstdint>
#include <span>

namespace kalv::lib {

// MONTH and NYEAR of the survey; NSEX 1 male respondents (female survivorship, groups 2-8),
// 2 female respondents (male survivorship, groups 1-8); SMAMM, SMAMF singulate mean ages at
// marriage; PNW(8) proportions not widowed of the groups 20-25 ... 55-60. Out: SURV(8) the
// limited survivorships from age 20, AE0(8,9), AE20(8,9) and IGLNUM(8,9) by group and family,
// IYR(8), IMNREF(8) the reference dates of the groups that get one.
void WIDOW(std::span<char> LABEL, std::int32_t& MONTH, std::int32_t& NYEAR, std::int32_t& NSEX,
           double& SMAMM, double& SMAMF, std::span<double> PNW, std::span<double> SURV,
           std::span<double> AE0, std::span<double> AE20, std::span<std::int32_t> IGLNUM,
           std::span<std::int32_t> IYR, std::span<std::int32_t> IMNREF, std::int32_t& IOPENF,
           std::int32_t& IERROR);

}  // namespace kalv::lib
