/*
 * Switches the inputs shared by the MATCH-type worksheets between their forms. ApplyAgeCells turns
 * the interval cell into an input or into a shaded empty cell, keeping its text in SavedCellTexts
 * entry 25 while it is hidden. ChooseModelFamily first stores the family code, which
 * NewFamilyInterval then reads, so the age cells follow the new family. It then shows the
 * user-defined model block for code 0 and hides it for any other code.
 */
#include "applications/model_table_input.h"

#include "applications/combo_rebuild.h"
#include "applications/layout_helpers.h"
#include "applications/match_layout.h"
#include "applications/user_model_cells.h"

namespace kalv::app {

namespace {

using namespace layout;

constexpr int kMatchIntervalIndex = 25;  // SavedCellTexts entry of the interval length
constexpr UserModelCells kMatchUserModelCells{match::kUserModelTitle, match::kUserModelValues};

// The "Age Group" heading and the age labels stand in the block's first column, the heading
// in its first row.
constexpr int kAgeLabelColumn = match::kUserModelBlock.Col1;
constexpr int kAgeHeadingRow = match::kUserModelBlock.Row1;

// Lays out the model block: the title's label and inputs, the boxed two-row heading, the user's
// kept texts, then the "Age Group" heading and 18 age labels for value rows 18 to 35.
void showMatchUserModel(Worksheet& ws) {
    const CellRange& heading = match::kUserModelHeading;
    ws.SS.SetText(match::kUserModelTitle.Row, 0, QStringLiteral("TITLE, user-defined model:"));
    MakeInput(ws, match::kUserModelTitle);
    MakeInput(ws, match::kUserModelValues);
    Border(ws, heading.Row1, heading.Col1, heading.Row2, heading.Col2, 1, 1, 1, 1, 0, 0);
    ws.SS.SetText(heading.Row1, heading.Col1, QStringLiteral("User defined"));
    ws.SS.SetText(heading.Row2, heading.Col1, QStringLiteral("     model"));
    BringBackUserModel(ws, kMatchUserModelCells);
    Border(ws, kAgeHeadingRow, kAgeLabelColumn, kAgeHeadingRow, kAgeLabelColumn, 0, 1, 0, 1, 0, 0);
    ws.SS.SetText(kAgeHeadingRow, kAgeLabelColumn, QStringLiteral("Age Group"));
    ws.SS.SetText(kAgeHeadingRow + 1, kAgeLabelColumn, QStringLiteral("     0 -   1"));
    ws.SS.SetText(kAgeHeadingRow + 2, kAgeLabelColumn, QStringLiteral("     1 -   5"));
    ws.SS.SetText(kAgeHeadingRow + 3, kAgeLabelColumn, QStringLiteral("     5 - 10"));
    // The loop covers the 15 groups from 10-15 up; a = 80 lands in row 17 + 4 + 14 = 35, the last
    // row of kUserModelValues.
    for (int a = 10; a <= 80; a += 5) {
        ws.SS.SetText(kAgeHeadingRow + 4 + (a - 10) / 5, kAgeLabelColumn,
                      QStringLiteral("  ") + StrOf(a) + QStringLiteral(" -") + StrOf(a + 5));
    }
}

void hideMatchUserModel(Worksheet& ws) {
    const CellRange& heading = match::kUserModelHeading;
    ws.SS.SetText(match::kUserModelTitle.Row, 0, QString());
    Shade(ws, match::kUserModelTitle);
    Shade(ws, match::kUserModelValues);
    Border(ws, heading.Row1, heading.Col1, heading.Row2, heading.Col2, 0, 0, 0, 0, 0, 0);
    ws.SS.SetText(heading.Row1, heading.Col1, QString());
    ws.SS.SetText(heading.Row2, heading.Col1, QString());
    KeepUserModel(ws, kMatchUserModelCells);
    Border(ws, kAgeHeadingRow, kAgeLabelColumn, kAgeHeadingRow, kAgeLabelColumn, 0, 0, 0, 0, 0, 0);
    // Clearing starts at row 16, the heading's first row, one row above the "Age Group" row, and
    // ends at row 35.
    for (int r = heading.Row1; r <= match::kUserModelBlock.Row2; ++r)
        ws.SS.SetText(r, kAgeLabelColumn, QString());
}

}  // namespace

void ApplyAgeCells(Worksheet& ws, bool intervalForm) {
    const Cell interval = match::kInterval;
    if (intervalForm) {
        ws.SS.SetText(match::kAgeLabel, QStringLiteral("at ages (x,n):"));
        // Only an empty interval cell takes the kept text, so a length still shown is not
        // overwritten.
        if (ws.SS.Text(interval).isEmpty())
            ws.SS.SetText(interval, ws.SavedCellTexts[kMatchIntervalIndex]);
        MakeInput(ws, interval);
    } else {
        ws.SS.SetText(match::kAgeLabel, QStringLiteral("at age x:"));
        // An empty cell leaves the kept text alone, so switching form twice without typing does
        // not lose it.
        if (!ws.SS.Text(interval).isEmpty())
            ws.SavedCellTexts[kMatchIntervalIndex] = ws.SS.Text(interval);
        ws.SS.SetText(interval, QString());
        Shade(ws, interval);
    }
}

bool NewFamilyInterval(const Worksheet& ws) {
    // For example, family code 12 with indicator code 2 gives the interval form, while family code
    // 0 or -1 never does.
    return ws.ComboVariableRegion >= 10 && ws.ComboVariableDataType <= 2;
}

void ChooseModelFamily(Worksheet& ws) {
    // An item with empty data stores -1, which is not 0, so the user-defined model block is
    // hidden.
    ws.ComboVariableRegion = ChosenComboData(ws).isEmpty() ? -1 : ChosenComboCode(ws);
    ApplyAgeCells(ws, NewFamilyInterval(ws));
    if (ws.ComboVariableRegion == 0)
        showMatchUserModel(ws);
    else
        hideMatchUserModel(ws);
}

}  // namespace kalv::app
