/*
 * Reads the age-group count, the two enumerations with optional deaths, and the message shown when
 * the population check fails.
 */
#include "run/enumeration_input.h"

#include <cmath>

#include "common/numbers.h"
#include "run/run_frame.h"

namespace kalv::app {

std::int32_t AgeGroupCount(std::int32_t openAge) {
    // The whole number not above openAge / 5: no choice (-1) thus gives no group at all.
    return CLng(std::floor(openAge / 5.0) + 1);
}

bool ReadEnumerationPopulations(const Worksheet& ws, const PopulationColumns& where,
                                std::int32_t NVAL, RealArray& POP1, RealArray& POP2,
                                RealArray* DEATHS) {
    for (int i = 1; i <= 18; ++i) {
        const int row = where.firstRow + i - 1;
        POP1(i) = CellValue(ws, row, where.pop1Col);
        POP2(i) = CellValue(ws, row, where.pop2Col);
        if (DEATHS && where.deathsCol >= 0) (*DEATHS)(i) = CellValue(ws, row, where.deathsCol);
        // The check follows the reads, so a failing group's values are already in the arrays when
        // false is returned.
        if (i <= NVAL && !(POP1(i) > 0 && POP2(i) > 0)) return false;
    }
    return true;
}

QString PopulationCheckMessage(std::int32_t openAge) {
    return QStringLiteral("Error: For age groups 0 through ") + Str(openAge) +
           QStringLiteral(
               "+,  all population values must be greater than zero and have no missing values.");
}

}  // namespace kalv::app
