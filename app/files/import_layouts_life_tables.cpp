// Earlier-version layouts of the life-table and model-life-table applications: BESTFT, COMBIN,
// COMPAR, ICM, LIFTB, MATCH, STABLE and UNABR.
#include "applications/layout_helpers.h"
#include "applications/match_layout.h"
#include "applications/stable_layout.h"
#include "applications/unabr_layout.h"
#include "files/import_layouts.h"

namespace kalv::app {

using namespace layout;

namespace {

const QString kSameAsInput = QStringLiteral("Same as input data");

// The data block of LIFTB and STABLE that the data type draws, rows 9 to 30 of columns 0 and
// 1: ages for l(x), age groups up to 95-100 for the others.
void drawLifeTableDataBlock(Worksheet& ws, std::int32_t dataType) {
    const Globals& g = globals();
    MakeInput(ws, 9, 1, 29, 1);
    SetCellText(ws, 8, 1, entry(g.DataTypeNames, dataType));
    if (dataType == 3) {
        ws.SS.SetColFormat(1, QStringLiteral("0."));
        MakeInput(ws, 30, 1);
        ws.SS.SetNumber(9, 0, 0);
        ws.SS.SetNumber(10, 0, 1);
        for (int r = 11; r <= 30; ++r) ws.SS.SetNumber(r, 0, 5 * r - 50);
        return;
    }
    ws.SS.SetColFormat(1, QStringLiteral("0.00000"));
    Shade(ws, 30, 1);
    SetCellText(ws, 9, 0, QStringLiteral("      0 -   1"));
    SetCellText(ws, 10, 0, QStringLiteral("      1 -   5"));
    SetCellText(ws, 11, 0, QStringLiteral("      5 - 10"));
    for (int r = 12; r <= 28; ++r)
        SetCellText(ws, r, 0, AgeGroupLabel(QStringLiteral("   "), 5 * r - 50));
    SetCellText(ws, 29, 0, QStringLiteral("    95 -100"));
    SetCellText(ws, 30, 0, QStringLiteral(" "));
}

// Line 2 of LIFTB and STABLE: the data type, then the sex.
std::int32_t readTypeAndSex(FieldPlacer& put) {
    const Globals& g = globals();
    const std::int32_t type =
        put.code(&Worksheet::ComboVariableDataType, g.DataTypeNames, 4, 2, 5, 1);
    put.code(&Worksheet::ComboVariableSex, g.SexNames, 3, 2, 7, 1);
    return type;
}

}  // namespace

void ImportBESTFT(Worksheet& ws, OldFormatReader& in) {
    const Globals& g = globals();
    FieldPlacer put(ws, in);
    put.next();
    put.code(&Worksheet::ComboVariableSex, g.SexNames, 3, 2, 7, 1);
    put.next();
    put.repeated(10, 6, 7, 11, 1);
    put.next();
    put.repeated(8, 6, 7, 21, 1);
    put.next();
    put.next();
    const std::int32_t pattern =
        put.code(&Worksheet::ComboVariableRegion, g.ModelFamilyNames, 4, 2, 1, 1);
    if (pattern == 0) {
        put.setText(5, 0, QStringLiteral("TITLE, user-defined model:"));
        MakeInput(ws, 5, 2);
        MakeInput(ws, 11, 2, 28, 2);
        Border(ws, 8, 2, 9, 2, 1, 1, 1, 1, 0, 0);
        put.setText(8, 2, QStringLiteral("User defined"));
        put.setText(9, 2, QStringLiteral("     model"));
    }
    put.next();
    put.title(5, 2);
    put.next();
    put.repeated(10, 6, 7, 11, 2);
    put.next();
    put.repeated(8, 6, 7, 21, 2);
}

void ImportCOMBIN(Worksheet& ws, OldFormatReader& in) {
    const Globals& g = globals();
    FieldPlacer put(ws, in);
    put.next();
    put.code(&Worksheet::ComboVariableSex, g.SexNames, 3, 2, 1, 1);
    put.code(&Worksheet::ComboVariableRegion, g.ModelFamilyNames, 4, 2, 3, 1);
    put.text(8, 2, 4, 7);
    put.text(13, 2, 11, 7);
    put.text(14, 2, 18, 7);
    // The earlier version knew only e(20) for the older ages and l(1), l(5) for the early ages.
    ws.ComboVariableE20 = 1;
    ws.ComboVariableSLX = 1;
}

void ImportCOMPAR(Worksheet& ws, OldFormatReader& in) {
    const Globals& g = globals();
    FieldPlacer put(ws, in);
    put.next();
    const std::int32_t type =
        put.code(&Worksheet::ComboVariableDataType, g.DataTypeNames, 4, 2, 5, 1);
    put.code(&Worksheet::ComboVariableSex, g.SexNames, 3, 2, 7, 1);
    put.next();
    put.repeated(10, 6, 7, 9, 1);
    put.next();
    put.repeated(7, 6, 7, 19, 1);
    if (type == 3) put.text(26, 1, 50, 6);

    MakeInput(ws, 9, 1, 26, 1);
    put.setText(7, 1, QStringLiteral("   Empirical"));
    put.setText(8, 1, QStringLiteral("     ") + entry(g.DataTypeNames, type));
    if (type == 3) {
        ws.SS.SetColFormat(1, QStringLiteral("0."));
        MakeInput(ws, 26, 1);
        ws.SS.SetNumber(9, 0, 0);
        ws.SS.SetNumber(10, 0, 1);
        for (int r = 11; r <= 26; ++r) ws.SS.SetNumber(r, 0, 5 * r - 50);
    } else {
        ws.SS.SetColFormat(1, QStringLiteral("0.00000"));
        Shade(ws, 26, 1);
        put.setText(9, 0, QStringLiteral("      0 -   1"));
        put.setText(10, 0, QStringLiteral("      1 -   5"));
        put.setText(11, 0, QStringLiteral("      5 - 10"));
        for (int r = 12; r <= 25; ++r)
            put.setText(r, 0, AgeGroupLabel(QStringLiteral("   "), 5 * r - 50));
    }
}

void ImportICM(Worksheet& ws, OldFormatReader& in) {
    Globals& g = globals();
    in.next();
    for (int k = 1; k <= 3; ++k) g.KeyNumbers[std::size_t(k)] = in.freeNumber();
    for (int k = 1; k <= 3; ++k) ws.SS.SetNumber(7 + k, 1, g.KeyNumbers[std::size_t(k)]);
}

void ImportLIFTB(Worksheet& ws, OldFormatReader& in) {
    FieldPlacer put(ws, in);
    put.next();
    const std::int32_t type = readTypeAndSex(put);
    put.next();
    put.repeated(10, 6, 7, 9, 1);
    put.next();
    put.repeated(10, 6, 7, 19, 1);
    put.next();
    put.text(29, 1, 1, 6);
    drawLifeTableDataBlock(ws, type);
    ws.ComboVariableOAG = 0;
    put.setText(5, 2, kSameAsInput);
}

void ImportSTABLE(Worksheet& ws, OldFormatReader& in) {
    FieldPlacer put(ws, in);
    put.next();
    const std::int32_t type = readTypeAndSex(put);
    put.number(stable::kGrowthRate, 9, 5);
    put.ageGroupValues({9, 1});
    drawLifeTableDataBlock(ws, type);
    ws.ComboVariableOAG = 0;
    put.setText(stable::kOpenAgeGroup.Row, stable::kOpenAgeGroup.Col, kSameAsInput);
}

void ImportUNABR(Worksheet& ws, OldFormatReader& in) {
    FieldPlacer put(ws, in);
    put.next();
    put.ageGroupValues({unabr::kObserved.Row1, unabr::kObserved.Col1});
}

void ImportMATCH(Worksheet& ws, OldFormatReader& in) {
    const Globals& g = globals();
    FieldPlacer put(ws, in);
    put.next();
    put.trimmed(match::kUserModelTitle, 20, 32);
    put.next();
    put.code(&Worksheet::ComboVariableSex, g.SexNames, match::kSex, 3, 1);
    put.code(&Worksheet::ComboVariableDataType, g.IndicatorNames, match::kIndicator, 7, 1);
    put.text(match::kAge, 9, 2);
    put.text(match::kMatchedValue, 12, 6);
    put.text(match::kFinalValue, 19, 6);
    put.text(match::kIncrement, 26, 6);
    const std::int32_t pattern =
        put.code(&Worksheet::ComboVariableRegion, g.ModelFamilyNames, match::kFamily, 5, 1);
    for (int line = 4; line <= 7; ++line) put.next();
    if (pattern == 0) DrawMatchUserModel(ws, 0);
    put.ageGroupValues({match::kUserModelValues.Row1, match::kUserModelValues.Col1});
}

}  // namespace kalv::app
