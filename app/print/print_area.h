// The print area of each application: the rectangle of worksheet cells that Print Worksheet
// and Print Preview print.
#pragma once

#include "worksheet/worksheet_model.h"

namespace kalv::app {

class Worksheet;

// Fills the globals' PrintAreaTable: fields 1 first row, 2 first column, 3 last row, 4 last
// column, per application code 1 to 20.
void BuildPrintAreaTable();

// The print area of a worksheet now: the table's rectangle, cut to the rows and columns the
// grid has. A TIMSER worksheet's rows follow its number of data points, so its area ends at
// the last row before its lower grid.
CellRange PrintArea(const Worksheet& ws);

}  // namespace kalv::app
