/*
 * Lays out the data block of the life-table worksheets for a chosen data type. It records the
 * code, colours the value cells as input and labels the heading from the program's data-type
 * names. It then chooses between exact ages as numbers (code 3, with one more input row) and
 * age-group labels (other codes, with the extra row shaded and its label cleared). The
 * LIFTB/STABLE variant and the COMPAR variant differ only in their cells.
 */
#include "applications/life_table_input.h"

#include "applications/layout_helpers.h"
#include "program/globals.h"

namespace kalv::app {

namespace {

using namespace layout;

// Column 0 from row 9 on: the exact ages 0, 1, 5, 10 ... as numbers up to `lastRow`.
void writeExactAges(Worksheet& ws, int lastRow) {
    // Row 9 holds age 0 and row 10 age 1; from row 11 the age is 5r - 50, so row 11 is 5 and row
    // 30 is 100.
    ws.SS.SetNumber(9, 0, 0);
    ws.SS.SetNumber(10, 0, 1);
    for (int r = 11; r <= lastRow; ++r) ws.SS.SetNumber(r, 0, 5 * r - 50);
}

// Column 0 from row 9 on: the age groups 0-1, 1-5, 5-10, 10-15 ... up to `lastRow`.
void writeAgeGroups(Worksheet& ws, int lastRow) {
    ws.SS.SetText(9, 0, QStringLiteral("      0 -   1"));
    ws.SS.SetText(10, 0, QStringLiteral("      1 -   5"));
    ws.SS.SetText(11, 0, QStringLiteral("      5 - 10"));
    for (int r = 12; r <= lastRow; ++r) {
        // Row 12 gives a = 10 and the label "    10 - 15", since StrOf puts a blank before each
        // number that is not negative.
        const int a = 5 * r - 50;
        ws.SS.SetText(r, 0, QStringLiteral("   ") + StrOf(a) + QStringLiteral(" -") + StrOf(a + 5));
    }
}

}  // namespace

void ChooseLifeTableDataType(Worksheet& ws, std::int32_t code) {
    using namespace life_table_input;
    ws.ComboVariableDataType = code;
    MakeInput(ws, kValues);
    // LabelOrEmpty turns a code outside the names table into an empty heading instead of reading
    // past the table's end.
    ws.SS.SetText(kHeading, LabelOrEmpty(globals().DataTypeNames, code));
    // Code 3 alone is laid out as exact ages in whole-number format; every other code gets five
    // decimals and the age groups.
    if (code == 3) {
        ws.SS.SetColFormat(kValues.Col1, QStringLiteral("0."));
        MakeInput(ws, kLastExactAge);
        writeExactAges(ws, kLastExactAge.Row);
    } else {
        ws.SS.SetColFormat(kValues.Col1, QStringLiteral("0.00000"));
        Shade(ws, kLastExactAge);
        // The loop labels groups up to row 28 (90 - 95), and row 29 gets "    95 -100" written
        // directly, with spacing that differs from StrOf's; row 30's old exact age is replaced by
        // a blank.
        writeAgeGroups(ws, kValues.Row2 - 1);
        ws.SS.SetText(kValues.Row2, 0, QStringLiteral("    95 -100"));
        ws.SS.SetText(kLastExactAge.Row, 0, QStringLiteral(" "));
    }
}

void ChooseComparisonDataType(Worksheet& ws, std::int32_t code) {
    using namespace life_table_input;
    ws.ComboVariableDataType = code;
    const Cell last = kComparisonLastExactAge;
    // The input colour covers the comparison values and the exact-age row together; for codes
    // other than 3 that row is then shaded back.
    MakeInput(ws, kComparisonValues.Row1, kComparisonValues.Col1, last.Row, last.Col);
    ws.SS.SetText(kComparisonHeading1, QStringLiteral("   Empirical"));
    ws.SS.SetText(kComparisonHeading2,
                  QStringLiteral("     ") + LabelOrEmpty(globals().DataTypeNames, code));
    if (code == 3) {
        ws.SS.SetColFormat(last.Col, QStringLiteral("0."));
        MakeInput(ws, last);
        writeExactAges(ws, last.Row);
    } else {
        ws.SS.SetColFormat(last.Col, QStringLiteral("0.00000"));
        Shade(ws, last);
        // Here the loop reaches row 25, labelled 75 - 80, so no last group is written directly,
        // and row 26's label is emptied.
        writeAgeGroups(ws, kComparisonValues.Row2);
        ws.SS.SetText(last.Row, 0, QString());
    }
}

}  // namespace kalv::app
