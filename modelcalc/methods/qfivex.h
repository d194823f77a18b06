// QFIVEX: child mortality from the average numbers of children ever born and surviving of
// women aged 15-20 to 45-50, under each of the nine families, placed on the New families'
// tables of "qtables.txt" to give infant and child mortality and life expectancy at birth.
#pragma once

#include <cstdint>
#include <span>

namespace kalv::modelcalc {

// MONTH 1-12 and NYEAR of the enumeration; NSEX 1 males, 2 females, 3 both sexes (the tables of
// both sexes weighted by SRB male births per female birth); AGE the mean age at childbearing
// (0: 27); CEB(7) and CS(7) by age group of the women. NQTAB(9) and QTAB(100, 8, 9, 3) the
// tables of "qtables.txt": line i of run r (1 males, 2 females) of family block j holds e(0) in
// field 8 and q(1), q(2), q(3), q(5), q(10), q(15), q(20) in fields 1 to 7. Out, by group g and
// family f: QX(g, f) = q(x) and TX(g, f) = t(x) of the multiplier and reference-time equations,
// Q1Q0 = q(1), Q5Q0 = q(5), Q4Q1 = q(1,4) and E0 = e(0) of the family's table with that q(x)
// (0 when no table of the family has it), REFDAT their reference date as a decimal year;
// PDEAD(g) the proportion of children dead, IAGE(g) the age x. NPLT is not used.
void QFIVEX(std::span<char> LABEL, std::int32_t& MONTH, std::int32_t& NYEAR, std::int32_t& NSEX,
            double& AGE, std::span<double> CEB, std::span<double> CS, double& SRB,
            std::span<std::int32_t> NQTAB, std::span<double> QTAB, std::span<double> Q1Q0,
            std::span<double> Q5Q0, std::span<double> Q4Q1, std::span<double> E0,
            std::span<double> REFDAT, std::span<double> QX, std::span<double> TX,
            std::span<double> PDEAD, std::span<std::int32_t> IAGE, std::int32_t& NPLT,
            std::int32_t& IOPENF, std::int32_t& IERROR);

}  // namespace kalv::modelcalc
