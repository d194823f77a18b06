// CEBCS: early-age mortality from the average numbers of children ever born and surviving, by
// age group of the mother or duration of marriage, under the nine model families; CEBCS1 and
// CEBCS2 turn the estimates q(x) into infant mortality, mortality from 1 to 5 and life
// expectancy at birth of the same family.
#pragma once

#include <cstdint>
#include <span>

namespace kalv::lib {

// Rows 3-6 (South Asian, Far Eastern, General, West), columns 2-7 (x = 2 to 20) of the three
// index arrays from QI; every other cell is left alone.
void CEBCS2(std::span<double> QI, std::span<double> AMR, std::span<double> CMR,
            std::span<double> EAB);

// All nine families: columns 1-7 (x = 1 to 20), or with NOPT = 2 columns 2-8 (x = 2 to 25)
// shifted one column to the left afterwards, QI included.
void CEBCS1(std::int32_t& NOPT, std::span<double> QI, std::span<double> AMR, std::span<double> CMR,
            std::span<double> EAB);

void CEBCS(std::span<char> LABEL, std::int32_t& MONTH, std::int32_t& NYEAR, std::int32_t& NOPT,
           double& AGE, std::span<double> CEB, std::span<double> CS, std::span<double> D,
           std::span<double> OUTARR, std::span<std::int32_t> LTGTOK, std::span<std::int32_t> IYR,
           std::span<std::int32_t> IMNVAL, std::int32_t& IOPENF, std::int32_t& IERROR);

namespace cebcs_detail {

// Year and month (1-12) of the date `referenceTime` years before an enumeration held in month
// `month` of year `year` (taken at the middle of the month).
struct ReferenceDate {
    int year;
    int month;
};
ReferenceDate referenceDate(int year, int month, double referenceTime);

}  // namespace cebcs_detail

}  // namespace kalv::lib
