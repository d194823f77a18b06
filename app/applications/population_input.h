// Steps that the worksheets of two enumerations and of projections share: the census date
// headings above the two population columns, whole numbers typed into year cells, and the
// age-group labels of a table whose last row is a chosen open age group.
#pragma once

#include <QString>
#include <cstdint>

#include "worksheet/worksheet.h"

namespace kalv::app {

// The whole number with which a cell's text begins (0 when it begins with none), halves to
// the even neighbour. A number beyond the range of a Long is held at the range's end, so a
// mistyped year gives a refusal or an odd heading, never a run-time error in the middle of an
// edit.
std::int64_t WholeNumberInCell(const Worksheet& ws, int row, int col);

// "  " & the first three letters of the month & " " & Str(year), Str(year) left out for the
// year 0. A month code that names no month (none chosen, or a code read from elsewhere) shows
// no month.
QString CensusDateHeading(std::int32_t month, std::int64_t year);

// Both census date headings: the years are read from (yearRow, 1) and (yearRow, 2), the
// months are the worksheet's ComboVariableMonth1 and ComboVariableMonth2, and the headings go
// into (headingRow, 1) and (headingRow, 2).
void WriteCensusDateHeadings(Worksheet& ws, int yearRow, int headingRow);

// The labels of the closed age groups from `firstAge` up to the open age group `code`, in
// column `col` from `firstRow` on, each `closedIndent` & Str(a) & " -" & Str(a + 5), and the
// open group's label `openIndent` & Str(code) & "+" in the row of the last one written (the
// row above `firstRow` when none was; none for the code 0). Rows `firstRow` to `lastRow` of
// the label column are emptied first, and no label is written below `lastRow` whatever the
// code. Only labels change: the data typed beside the rows below the open group stay, so a
// user who tries a lower open group and goes back finds them again (the runs count their
// rows from the open group and never read them).
void WriteOpenAgeLabels(Worksheet& ws, int col, int firstRow, int lastRow, int firstAge,
                        const QString& closedIndent, const QString& openIndent, std::int32_t code);

}  // namespace kalv::app
