// Earlier-version layouts of the population applications: BENHR, CENCT, PRESTO and PROJCT.
#include <utility>

#include "applications/benhr_layout.h"
#include "applications/cenct_layout.h"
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
    const std::int64_t base = CLng(Val(ws.SS.Text(projct::kBaseYear)));
    const std::int64_t end = CLng(Val(ws.SS.Text(projct::kEndYear)));
    if (base == 0 || end == 0 || end - base < 1) return;
    WriteProjectionPeriodLabels(ws, base, end);
}

// Where BENHR and CENCT put the fields of their second line that they share.
struct ImportedEnumerationCells {
    Cell month1, year1, month2, year2, openAgeGroup;
    CellRange openAgeLabels;  // the rows the open age group relabels, in one column
};

// The month and year of each enumeration and the open age group, whose labels it draws with
// these leads.
void readEnumerations(FieldPlacer& put, const ImportedEnumerationCells& at, const QString& lead,
                      const QString& openLead) {
    const Globals& g = globals();
    put.code(&Worksheet::ComboVariableMonth1, g.MonthNames, at.month1.Row, at.month1.Col, 1, 2);
    put.number(at.year1.Row, at.year1.Col, 4, 4);
    put.code(&Worksheet::ComboVariableMonth2, g.MonthNames, at.month2.Row, at.month2.Col, 9, 2);
    put.number(at.year2.Row, at.year2.Col, 12, 4);
    const std::int32_t open = put.openAgeGroup(at.openAgeGroup.Row, at.openAgeGroup.Col, 17, 2);
    const CellRange& labels = at.openAgeLabels;
    drawOpenAgeLabels(put.ws(), open, labels.Col1, labels.Row1 - 1, labels.Row2, lead, openLead);
}

}  // namespace

void ImportBENHR(Worksheet& ws, OldFormatReader& in) {
    using namespace benhr;
    FieldPlacer put(ws, in);
    put.next();
    readEnumerations(put, {kMonth1, kYear1, kMonth2, kYear2, kOpenAgeGroup, kOpenAgeLabels},
                     QStringLiteral("  "), QStringLiteral("    "));
    put.next();
    readPopulation(put, kData.Row1, kPopulation1.Col1);
    readPopulation(put, kData.Row1, kPopulation2.Col1);
    put.next();
    put.next();
    readPopulation(put, kData.Row1, kDeaths.Col1);
}

void ImportCENCT(Worksheet& ws, OldFormatReader& in) {
    using namespace cenct;
    const Globals& g = globals();
    FieldPlacer put(ws, in);
    put.next();
    readEnumerations(put, {kMonth1, kYear1, kMonth2, kYear2, kOpenAgeGroup, kOpenAgeLabels},
                     QStringLiteral("   "), QStringLiteral("     "));
    put.text(kUserModelTitle.Row, kUserModelTitle.Col, 20, 32);
    put.next();
    put.code(&Worksheet::ComboVariableDataChoice, g.MortalityInputNames, kMortalityInput.Row,
             kMortalityInput.Col, 1, 1);
    put.code(&Worksheet::ComboVariableSex, g.SexNames, kSex.Row, kSex.Col, 3, 1);
    put.code(&Worksheet::ComboVariableDataType, g.IndicatorNames, kModelColumn.Row,
             kModelColumn.Col, 7, 1);
    put.text(kModelAge.Row, kModelAge.Col, 9, 2);
    put.text(kModelValue.Row, kModelValue.Col, 12, 6);
    const std::int32_t pattern = put.code(&Worksheet::ComboVariableRegion, g.ModelFamilyNames,
                                          kPattern.Row, kPattern.Col, 5, 1);
    readPopulation(put, kPopulation1.Row1, kPopulation1.Col1);
    readPopulation(put, kPopulation2.Row1, kPopulation2.Col1);
    put.next();
    put.repeated(10, 6, 7, kUserModel.Row1, kUserModel.Col1);
    put.next();
    put.repeated(8, 6, 7, kUserModel.Row1 + 10, kUserModel.Col1);
    readPopulation(put, kDeaths.Row1, kDeaths.Col1);
    if (pattern != 0) return;
    layout::ApplyLayout(ws, kUserModelAsked);
    WriteUserModelAgeGroups(ws);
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
