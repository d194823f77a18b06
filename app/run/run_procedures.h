// The run procedures of the life-table applications built here. Each reads the worksheet it
// is given, calls the library, writes its results beside the input and reports the library's
// error code; the Run command calls them by application name.
#pragma once

#include "worksheet/worksheet.h"

namespace kalv::app {

// ICM: single-year probabilities of dying under age five.
void RunICM(Worksheet& ws);
// LIFTB: the abridged life table.
void RunLIFTB(Worksheet& ws);
// UNABR: graduation of abridged probabilities of dying into a single-year life table.
void RunUNABR(Worksheet& ws);

}  // namespace kalv::app
