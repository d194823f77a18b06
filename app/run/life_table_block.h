// What the runs that build a life table share: the input block of the LIFTB and STABLE
// worksheets (an abridged series by starting age, its open age group, the check and conversion
// of l(x) input), and the worksheet layout of a life table with its notes and summary table.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "applications/life_table_display.h"
#include "run/library_object.h"
#include "worksheet/worksheet.h"

namespace kalv::app {

// --- input ------------------------------------------------------------------------------------

// The series of the input block, ready for the library.
struct LifeTableInput {
    // Element a + 1 holds the value for age a: 1, 2, 6, 11, ..., 96 and, for l(x), 101.
    RealArray QXMX{101};
    // The open age group implied by the input.
    std::int32_t NFIN = 0;
    // The open age group of the output table: the choice, or NFIN for "Same as input data" and
    // for no choice.
    std::int32_t NUMOUT = 0;
    // The data type passed on: as chosen, 1 once l(x) has been converted.
    std::int32_t NTYPE = 0;
    // The data type as chosen: 1 q(x,n), 2 m(x,n), 3 l(x), -1 none.
    std::int32_t DataType = 0;
};

// The open age group of a series QXMX (element a + 1 for age a) of data type `dataType` (1
// q(x,n), 2 m(x,n), 3 l(x)): five years past the last non-zero entry of ages 95, 90, ..., 5, 0
// (a zero inside the series does not shorten it), 3 when only age 1 has a value, 0 when none;
// l(x) is given at exact ages, so its last non-zero entry, 100 included, is the open age group
// itself.
std::int32_t LifeTableOpenAge(const RealArray& QXMX, std::int32_t dataType);

// The open age group of the output table: the choice `oag`, or NFIN for "Same as input data"
// (0) and for no choice (-1).
std::int32_t OutputOpenAge(std::int32_t oag, std::int32_t NFIN);

// l(x) of ages 0, 1, 5, ..., NFIN turned into q(x,n) in place, the open age keeping its l value.
// False, with QXMX unchanged, when an l value below the open age group is not above 0.
bool SurvivorsToProbabilities(RealArray& QXMX, std::int32_t NFIN);

// Reads the series of rows 9 to 29 (or 30 for l(x)) of column 1 and the data-type and
// open-age choices, finds the open age group, and turns l(x) input into q(x,n). Returns false
// when l(x) input is not positive at every age below its open age group: the input has then
// been brought into view and the message shown, nothing else is changed, and the caller stops
// before it creates the library object.
bool ReadLifeTableInput(Worksheet& ws, LifeTableInput& input);

// --- output -----------------------------------------------------------------------------------

// Where a life table goes and what goes with it.
struct LifeTableLayout {
    int H = 8;  // heading row; the ages 0, 1, 5, ..., A follow in rows H + 1 to H + n
    int C = 3;  // column of the ages; life-table column j (1 to 9) goes to column C + j
    int A = 0;  // open age group of the table
    // Cells emptied before anything is written; none when Row2 < Row1.
    CellRange Clear{0, 0, -1, -1};
    bool Summary = true;   // the summary table in columns C + 11 and C + 12; else emptied
    QString NotAvailable;  // a summary value that needs a row the table lacks
};

// The whole block, in this order: the clearing, the heading line and headings, the ages and
// values, the open-age marks, the three notes on S(x,n), the summary table when asked for, the
// column formats. LT is the life-table array (101 by 9).
void WriteLifeTableBlock(Worksheet& ws, const RealArray& LT, const LifeTableLayout& layout);

// The block's steps, for runs that lay a life table out with differences of their own.
void EmptyCells(Worksheet& ws, const CellRange& range);
void WriteLifeTableHeadingLine(Worksheet& ws, int H, int C);
void WriteLifeTableHeadings(Worksheet& ws, int H, int C);
// The ages 0, 1, 5, ... of age rows 1 to n in column C.
void WriteLifeTableAges(Worksheet& ws, int H, int C, int n);
// Age rows 1 to n: the age in column C and value(k, j) in column C + j.
void WriteLifeTableRows(Worksheet& ws, int H, int C, int n,
                        const std::function<double(int k, int j)>& value);
void WriteSurvivorshipNotes(Worksheet& ws, int H, int C, int n, int A);
// l(x + n) / l(x) of a run's summary value: an l(x) of 0 ends the run as a division by zero.
std::optional<double> RunSurvivorRatio(double lxn, double lx);
// The summary table's headings and values, from the l(x) values as they stand in column C + 3
// of the n age rows; an l(x) of 0 ends the run as a division by zero.
void WriteSummaryTable(Worksheet& ws, int H, int C, int n, const QString& notAvailable);
// Empties the summary table's cells (rows H to H + 6 of columns C + 11 and C + 12): a run that
// writes no summary leaves none of an earlier run beside its own table.
void EmptySummaryTable(Worksheet& ws, int H, int C);
void SetLifeTableFormats(Worksheet& ws, int C);

}  // namespace kalv::app
