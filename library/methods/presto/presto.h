// PRESTO: integrated estimates of the demographic parameters of a population enumerated twice,
// from the two age distributions, the shape of mortality of a model life table and a chosen
// level of child survivorship, by a weighted regression over nine ranges of exact ages.
#pragma once

#include <cstdint>
#include <span>

namespace kalv::lib {

// MONTH1/IYEAR1 and MONTH2/IYEAR2 date the censuses; NVAL 14-18 is the open group (65+ to 85+);
// PSTAR1, PSTAR5 survivors to ages 1 and 5 of 100000 births; NSEX, NREG, NPARM, NAGE, CMP choose
// the model table as MATCH does (AVE, LBLAVE the caller's pattern for NREG 0). POP1(18), POP2(18)
// are the censuses by five-year group. Returns R, C, EIRX, SLX, XVAL, YVAL (18 each),
// BIGARR(20,32), BIGPRM(7), NUMPRN, NAGS and NNOAG.
void PRESTO(std::span<char> LABEL, std::int32_t& MONTH1, std::int32_t& IYEAR1, std::int32_t& MONTH2,
            std::int32_t& IYEAR2, std::int32_t& NVAL, double& PSTAR1, double& PSTAR5,
            std::int32_t& NSEX, std::int32_t& NREG, std::int32_t& NPARM, std::int32_t& NAGE,
            double& CMP, std::span<double> POP1, std::span<double> POP2, std::span<double> AVE,
            std::span<char> LBLAVE, std::span<double> R, std::span<double> C,
            std::span<double> EIRX, std::span<double> SLX, std::span<double> XVAL,
            std::span<double> YVAL, std::span<double> BIGARR, std::span<double> BIGPRM,
            std::int32_t& NUMPRN, std::int32_t& NAGS, std::int32_t& NNOAG, std::int32_t& IOPENF,
            std::int32_t& IERROR);

// Codes of IERROR beyond those of the input checks: the second census not after the first,
// a population that is not above zero, and a model table whose survivors do not fall with age.
inline constexpr std::int32_t kPrestoPeriodNotPositive = 12;
inline constexpr std::int32_t kPrestoPopulationNotPositive = 13;
inline constexpr std::int32_t kPrestoSurvivorsNotFalling = 14;

}  // namespace kalv::lib
