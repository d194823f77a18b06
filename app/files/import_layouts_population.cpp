// Earlier-version layouts of the population applications: BENHR, CENCT, PRESTO and PROJCT.
#include <utility>

#include "applications/layout_helpers.h"
#include "applications/presto_layout.h"
#include "applications/projct_layout.h"
#include "applications/projection_periods.h"
#include "common/numbers.h"
#include "files/import_layouts.h"

namespace kalv::app {

using namespace layout;

namespace {

// The age labels of the open age group `open` in column `col`: rows base + 1 to lastRow are
// emptied, the groups 60-65, 65-70, ... up to the open age fill rows base + 1 on, and the
// open-age label ends them (in row base when no group is below the open age).
void drawOpenAgeLabels(Worksheet& ws, std::int32_t open, int col, int base, int lastRow,
                       const QString& lead, const QString& openLead) {
    for (int r = base + 1; r <= lastRow; ++r) SetCellText(ws, r, col, QString());
    int n = 0;
    for (int a = 60; a <= open; a += 5) {
        ++n;
        SetCellText(ws, base + n, col, AgeGroupLabel(lead, a));
    }
    SetCellText(ws, base + n, col, openLead + StrOf(open) + QLatin1Char('+'));
}

// Line pairs of five-year populations: groups 0-5 to 40-45, then 45-50 to 85+.
void readPopulation(FieldPlacer& put, int firstRow, int col) {
    put.next();
    put.repeated(9, 8, 8, firstRow, col);
    put.next();
    put.repeated(9, 8, 8, firstRow + 9, col);
}

// A PROJCT assumption series: the initial value, 99 values of the intermediate periods (twelve
// a line, three on the last) and the final value.
void readProjectionSeries(FieldPlacer& put, int col) {
    using namespace projct;
    put.next();
    put.number(kInitialRow, col, 1, 5);
    for (int line = 0; line < 8; ++line) {
        put.next();
        put.repeated(12, 5, 6, kFirstPeriodRow + 12 * line, col);
    }
    put.next();
    put.repeated(3, 5, 6, kFirstPeriodRow + 96, col);
    put.next();
    put.number(kFinalRow, col, 1, 5);
}

// Column 11's labels of the projection periods from the base and end years in the worksheet.
void drawProjectionPeriods(Worksheet& ws) {
    const std::int64_t base = CLng(Val(ws.SS.Text(3, 3)));
    const std::int64_t end = CLng(Val(ws.SS.Text(6, 3)));
    if (base == 0 || end == 0 || end - base < 1) return;
    WriteProjectionPeriodLabels(ws, base, end);
}

}  // namespace

void ImportBENHR(Worksheet& ws, OldFormatReader& in) {
    const Globals& g = globals();
    FieldPlacer put(ws, in);
    put.next();
    put.code(&Worksheet::ComboVariableMonth1, g.MonthNames, 7, 1, 1, 2);
    put.number(8, 1, 4, 4);
    put.code(&Worksheet::ComboVariableMonth2, g.MonthNames, 7, 2, 9, 2);
    put.number(8, 2, 12, 4);
    const std::int32_t open = put.openAgeGroup(3, 2, 17, 2);
    drawOpenAgeLabels(ws, open, 0, 23, 30, QStringLiteral("  "), QStringLiteral("    "));
    put.next();
    readPopulation(put, 12, 1);
    readPopulation(put, 12, 2);
    put.next();
    put.next();
    readPopulation(put, 12, 3);
}

void ImportCENCT(Worksheet& ws, OldFormatReader& in) {
    const Globals& g = globals();
    FieldPlacer put(ws, in);
    put.next();
    put.code(&Worksheet::ComboVariableMonth1, g.MonthNames, 14, 1, 1, 2);
    put.number(15, 1, 4, 4);
    put.code(&Worksheet::ComboVariableMonth2, g.MonthNames, 14, 2, 9, 2);
    put.number(15, 2, 12, 4);
    const std::int32_t open = put.openAgeGroup(9, 2, 17, 2);
    drawOpenAgeLabels(ws, open, 0, 31, 37, QStringLiteral("   "), QStringLiteral("     "));
    put.text(9, 6, 20, 32);
    put.next();
    put.code(&Worksheet::ComboVariableDataChoice, g.MortalityInputNames, 5, 5, 1, 1);
    put.code(&Worksheet::ComboVariableSex, g.SexNames, 8, 2, 3, 1);
    put.code(&Worksheet::ComboVariableDataType, g.IndicatorNames, 14, 5, 7, 1);
    put.text(15, 5, 9, 2);
    put.text(13, 5, 12, 6);
    const std::int32_t pattern =
        put.code(&Worksheet::ComboVariableRegion, g.ModelFamilyNames, 8, 6, 5, 1);
    readPopulation(put, 20, 1);
    readPopulation(put, 20, 2);
    put.next();
    put.repeated(10, 6, 7, 20, 6);
    put.next();
    put.repeated(8, 6, 7, 30, 6);
    readPopulation(put, 20, 3);
    if (pattern != 0) return;
    put.setText(9, 4, QStringLiteral("TITLE, user-defined model:"));
    MakeInput(ws, 9, 6);
    MakeInput(ws, 20, 6, 37, 6);
    Border(ws, 18, 5, 19, 6, 1, 1, 1, 1, 1, 0);
    put.setText(18, 5, QStringLiteral("       Age"));
    put.setText(19, 5, QStringLiteral("     Group"));
    put.setText(18, 6, QStringLiteral("User defined"));
    put.setText(19, 6, QStringLiteral("     model"));
    put.setText(20, 5, QStringLiteral("      0 -   1"));
    put.setText(21, 5, QStringLiteral("      1 -   5"));
    put.setText(22, 5, QStringLiteral("      5 - 10"));
    for (int a = 10; a <= 80; a += 5)
        put.setText(23 + (a - 10) / 5, 5, AgeGroupLabel(QStringLiteral("   "), a));
}

void ImportPRESTO(Worksheet& ws, OldFormatReader& in) {
    const Globals& g = globals();
    FieldPlacer put(ws, in);
    put.next();
    put.trimmed(presto::kUserModelTitle, 20, 32);
    put.code(&Worksheet::ComboVariableMonth1, g.MonthNames, presto::kMonth1, 1, 2);
    put.number(presto::kYear1, 4, 4);
    put.code(&Worksheet::ComboVariableMonth2, g.MonthNames, presto::kMonth2, 9, 2);
    put.number(presto::kYear2, 12, 4);
    const std::int32_t open =
        put.openAgeGroup(presto::kOpenAgeGroup.Row, presto::kOpenAgeGroup.Col, 17, 2);
    drawOpenAgeLabels(ws, open, presto::kAgeGroupColumn, 20, 27, QStringLiteral("  "),
                      QStringLiteral("    "));
    put.next();
    put.code(&Worksheet::ComboVariableSex, g.SexNames, presto::kSex, 3, 1);
    put.code(&Worksheet::ComboVariableDataType, g.IndicatorNames, presto::kIndicator, 7, 1);
    put.text(presto::kAge, 9, 2);
    put.text(presto::kMatchedValue, 12, 6);
    put.text(presto::kSurvivorsToAge1, 33, 6);
    put.text(presto::kSurvivorsToAge5, 40, 6);
    const std::int32_t pattern =
        put.code(&Worksheet::ComboVariableRegion, g.ModelFamilyNames, presto::kFamily, 5, 1);
    const CellRange populations = presto::kPopulations;
    readPopulation(put, populations.Row1, populations.Col1);
    readPopulation(put, populations.Row1, populations.Col2);
    if (pattern == 0) DrawMatchUserModel(ws, presto::kUserModelRowsDown);
    put.ageGroupValues({presto::kUserModelValues.Row1, presto::kUserModelValues.Col1});
}

void ImportPROJCT(Worksheet& ws, OldFormatReader& in) {
    const Globals& g = globals();
    FieldPlacer put(ws, in);
    put.next();
    using namespace projct;
    put.trimmed(kUserModelTitle, 31, 32);
    put.code(&Worksheet::ComboVariableMonth1, g.MonthNames, kBaseMonth, 4, 2);
    put.number(kBaseDay, 1, 2);
    put.number(kBaseYear, 7, 4);
    put.number(kEndYear, 12, 4);
    const std::int32_t open = put.openAgeGroup(kOpenAgeGroup.Row, kOpenAgeGroup.Col, 17, 2);
    if (open >= 65) {
        const QString label = QStringLiteral("      ") + QString::number(open) + QLatin1Char('+');
        for (const auto& [first, last] :
             {std::pair{kFirstBaseRow, kLastBaseRow}, {kFirstMigrationRow, kLastMigrationRow}}) {
            const int r = CLng(open / 5.0 + first);
            for (int row = r; row <= last; ++row) put.setText(row, kAgeGroupColumn, QString());
            put.setText(r, kAgeGroupColumn, label);
        }
    }
    put.number(kSexRatioAtBirth, 20, 4);
    put.code(&Worksheet::ComboVariableRegion, g.ModelFamilyNames, kFamily, 25, 1);
    put.number(kDisplayEvery, 27, 3);
    put.next();
    readPopulation(put, kBasePopulation.Row1, kBasePopulation.Col1);
    readPopulation(put, kBasePopulation.Row1, kBasePopulation.Col2);
    readProjectionSeries(put, kTfrColumn);
    put.next();
    put.repeated(7, 5, 6, kFertilityPatterns.Row1, kFertilityPatterns.Col1);
    put.next();
    put.repeated(7, 5, 6, kFertilityPatterns.Row1, kFertilityPatterns.Col2);
    readProjectionSeries(put, kMaleE0Column);
    readProjectionSeries(put, kFemaleE0Column);
    // The model's values of males, then of females.
    for (int col = kUserModel.Col1; col <= kUserModel.Col2; ++col)
        put.ageGroupValues({kUserModel.Row1, col});
    drawProjectionPeriods(ws);
}

}  // namespace kalv::app
