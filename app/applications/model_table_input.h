// Input cells that the MATCH, TIMSER and CORMOR worksheets share: the age (and interval) at
// which the indicator is matched, and the user-defined model pattern of the MATCH and TIMSER
// worksheets, shown for the user-defined family and hidden (its texts kept) for the others.
#pragma once

#include "worksheet/worksheet.h"

namespace kalv::app {

// The age cells: "at ages (x,n):" with the interval cell an input cell that gets back its kept
// text, or "at age x:" with the interval cell emptied (its text kept) and shaded.
void ApplyAgeCells(Worksheet& ws, bool intervalForm);

// MATCH and TIMSER: the interval form is for a "New" family (code 10 or more) with m(x,n) or
// q(x,n) (or no indicator yet).
bool NewFamilyInterval(const Worksheet& ws);

// The family choice of the MATCH and TIMSER worksheets: stores the chosen family (-1 for an
// item without a code), applies the age cells, and shows or hides the user-defined model with
// its heading "Age Group" and age labels; hiding it empties the age-label column from the
// model's heading row to its last row.
void ChooseModelFamily(Worksheet& ws);

}  // namespace kalv::app
