// What the runs of the applications built on two enumerations (BENHR, PRESTO, CENCT) read alike
// besides their dates (run_dates.h): the number of five-year age groups up to the chosen open
// age group, and the populations by age group with the one check the program makes on them.
#pragma once

#include <QString>
#include <cstdint>

#include "run/library_object.h"
#include "worksheet/worksheet.h"

namespace kalv::app {

// The number of five-year age groups 0-5, 5-10, ... up to the open group that starts at
// openAge, the open group included: 13 for 60+, 18 for 85+, and 0 when no open age group is
// chosen (-1).
std::int32_t AgeGroupCount(std::int32_t openAge);

// Where the eighteen age groups of a worksheet stand: group i (1 to 18) in row firstRow + i - 1,
// the first enumeration in column pop1Col, the second in pop2Col and the deaths between them in
// deathsCol (-1 for a worksheet without deaths).
struct PopulationColumns {
    int firstRow = 0;
    int pop1Col = 0;
    int pop2Col = 0;
    int deathsCol = -1;
};

// Reads the groups one by one into POP1, POP2 (and DEATHS when the worksheet has them) and
// checks each group up to NVAL as it is read: both populations must be above 0. Returns false
// at the first group that fails, whose later groups are then left unread; deaths are never
// checked, and groups above NVAL are read but not checked.
bool ReadEnumerationPopulations(const Worksheet& ws, const PopulationColumns& where,
                                std::int32_t NVAL, RealArray& POP1, RealArray& POP2,
                                RealArray* DEATHS);

// The message of a failed population check for the open age group chosen.
QString PopulationCheckMessage(std::int32_t openAge);

}  // namespace kalv::app
