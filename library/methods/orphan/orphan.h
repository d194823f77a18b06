// ORPHAN: adult female survivorship from the proportions of respondents whose mother is alive,
// by the Palloni-Heligman equations of the Orvanta families and the Hill-Trussell equation of the
// Coale-Demeny families, placed in time and turned into the corresponding life expectancies.
#pragma once

#include <cstdint>
#include <span>

namespace kalv::lib {

// MONTH and NYEAR of the survey; AGE mean age of childbearing (15 to 50); SNOR(7) proportions not
// orphaned of the groups 15-20 ... 45-50; CEB(7) mean children ever born of women 15-20, 20-25
// and 25-30 in entries 1-3. Out: ADSURV(9,7) the limited survivorships from age 25 by equation
// (rows 1-6) and group, AE0(7,9), AE20(7,9) and IGLNUM(7,9) by group and family, IYR(7),
// IMNREF(7) the reference dates of groups 1-6.
void ORPHAN(std::span<char> LABEL, std::int32_t& MONTH, std::int32_t& NYEAR, double& AGE,
            std::span<double> SNOR, std::span<double> CEB, std::span<double> ADSURV,
            std::span<double> AE0, std::span<double> AE20, std::span<std::int32_t> IGLNUM,
            std::span<std::int32_t> IYR, std::span<std::int32_t> IMNREF, std::int32_t& IOPENF,
            std::int32_t& IERROR);

}  // namespace kalv::lib
