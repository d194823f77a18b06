// PROJCT: cohort-component projection of a population by sex and single year of age for up to
// 100 years, with survival ratios for assumed life expectancies, births from assumed fertility
// and net migration by age.
#pragma once

#include <cstdint>
#include <span>

namespace kalv::lib {

// Base population POPM/POPF by five-year group (entry NFIN/5+1 the open group NFIN+); the
// assumptions by one-year period given as (year, value) entries; ASFR1/ASFR2 the fertility
// patterns of the first and the last period (scaled in place to the assumed rates); DMIGRM/
// DMIGRF the age pattern of migration. Out: DATOUT summary values, PRJOUT(132, 3, 101) the
// population of each output year, IPRJYR the output years. IERROR 0, a failure code 1-18,
// 23, 24, 30-33, or the last warning 19-22, 29.
void PROJCT(std::span<char> LABEL, std::int32_t& IDAY, std::int32_t& MONTH, std::int32_t& IYEAR1,
            std::int32_t& IYEAR2, std::int32_t& NFIN, double& SRB, std::int32_t& NREG,
            std::int32_t& IDISPL, std::span<double> POPM, std::span<double> POPF,
            std::span<std::int32_t> IYEARM, std::span<double> EZEROM,
            std::span<std::int32_t> IYEARF, std::span<double> EZEROF, std::span<double> AVEM,
            std::span<double> AVEF, std::span<double> ASFR1, std::span<double> ASFR2,
            std::span<std::int32_t> IYEART, std::span<double> TFR, std::span<std::int32_t> IYRMM,
            std::span<double> AMIGRM, std::span<std::int32_t> IYRMF, std::span<double> AMIGRF,
            std::span<double> DMIGRM, std::span<double> DMIGRF, std::span<double> DATOUT,
            std::span<double> PRJOUT, std::span<std::int32_t> IPRJYR, std::span<char> LBLAVE,
            std::int32_t& IOPENF, std::int32_t& IERROR);

}  // namespace kalv::lib
