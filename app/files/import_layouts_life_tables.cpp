// Earlier-version layouts of the life-table and model-life-table applications: BESTFT, COMBIN,
// COMPAR, ICM, LIFTB, MATCH, STABLE and UNABR.
#include "applications/bestft_layout.h"
#include "applications/combin_layout.h"
#include "applications/compar_layout.h"
#include "applications/icm_layout.h"
#include "applications/layout_helpers.h"
#include "applications/life_table_input.h"
#include "applications/liftb_layout.h"
#include "applications/match_layout.h"
#include "applications/stable_layout.h"
#include "applications/unabr_layout.h"
#include "files/import_layouts.h"

namespace kalv::app {

using namespace layout;

namespace {

// The open-age-group text shown when LIFTB and STABLE store ComboVariableOAG as 0.
const QString kSameAsInput = QStringLiteral("Same as input data");

// The data block of LIFTB and STABLE that the data type draws, the ages to the left of the
// values: ages for l(x), age groups up to 95-100 for the others.
void drawLifeTableDataBlock(Worksheet& ws, std::int32_t dataType) {
    using namespace life_table_input;
    const Globals& g = globals();
    const int first = kValues.Row1;  // age 0
    const int ages = kBlock.Col1;
    // The value cells become input cells for every data type.
    MakeInput(ws, kValues);
    SetCellText(ws, kHeading.Row, kHeading.Col, entry(g.DataTypeNames, dataType));
    // Type 3 gets integer format and a usable last exact age. Its age column holds exact ages:
    // first is 0, first + 1 is 1, and from first + 2 on the age is 5 * (r - first - 1). So row
    // first + 2 gets 5 and row first + 18 gets 85.
    if (dataType == 3) {
        ws.SS.SetColFormat(kValues.Col1, QStringLiteral("0."));
        MakeInput(ws, kLastExactAge);
        ws.SS.SetNumber(first, ages, 0);
        ws.SS.SetNumber(first + 1, ages, 1);
        for (int r = first + 2; r <= kLastExactAge.Row; ++r)
            ws.SS.SetNumber(r, ages, 5 * (r - first - 1));
        return;
    }
    // Every other type uses five decimals, shades the last exact age and gives its row a blank
    // label.
    ws.SS.SetColFormat(kValues.Col1, QStringLiteral("0.00000"));
    Shade(ws, kLastExactAge);
    SetCellText(ws, first, ages, QStringLiteral("      0 -   1"));
    SetCellText(ws, first + 1, ages, QStringLiteral("      1 -   5"));
    SetCellText(ws, first + 2, ages, QStringLiteral("      5 - 10"));
    // Starting at first + 3 gives a lower bound of 10. The last row, Row2, takes the fixed "95
    // -100" label instead.
    for (int r = first + 3; r < kValues.Row2; ++r)
        SetCellText(ws, r, ages, AgeGroupLabel(QStringLiteral("   "), 5 * (r - first - 1)));
    SetCellText(ws, kValues.Row2, ages, QStringLiteral("    95 -100"));
    SetCellText(ws, kLastExactAge.Row, ages, QStringLiteral(" "));
}

// Line 2 of LIFTB and STABLE: the data type, then the sex, whose cells are the same in both.
static_assert(stable::kDataType == liftb::kDataType && stable::kSex == liftb::kSex);
// The static_assert lets the LIFTB cells serve STABLE too. Only the data type is returned; the sex
// code stays in its member.
std::int32_t readTypeAndSex(FieldPlacer& put) {
    const Globals& g = globals();
    const Cell type = liftb::kDataType, sex = liftb::kSex;
    const std::int32_t code =
        put.code(&Worksheet::ComboVariableDataType, g.DataTypeNames, type.Row, type.Col, 5, 1);
    put.code(&Worksheet::ComboVariableSex, g.SexNames, sex.Row, sex.Col, 7, 1);
    return code;
}

}  // namespace

void ImportBESTFT(Worksheet& ws, OldFormatReader& in) {
    using namespace bestft;
    const Globals& g = globals();
    FieldPlacer put(ws, in);
    put.next();
    put.code(&Worksheet::ComboVariableSex, g.SexNames, kSex.Row, kSex.Col, 7, 1);
    // The 18 values of a column, ten on one line and eight on the next.
    const auto readColumn = [&put](const CellRange& column) {
        // Each call consumes two lines, so the call at the end reads the last two lines of the
        // file section.
        put.next();
        put.repeated(10, 6, 7, column.Row1, column.Col1);
        put.next();
        put.repeated(8, 6, 7, column.Row1 + 10, column.Col1);
    };
    readColumn(kObserved);
    // Two reads follow the observed values, so the first of these lines is skipped and the pattern
    // code sits at column 1 of the second.
    put.next();
    put.next();
    const std::int32_t pattern = put.code(&Worksheet::ComboVariableRegion, g.ModelFamilyNames,
                                          kPattern.Row, kPattern.Col, 1, 1);
    // Pattern 0 adds the user-model cells before their title and values are placed. Other patterns
    // still read and place both.
    if (pattern == 0) layout::ApplyLayout(ws, kUserModelAsked);
    put.next();
    put.title(kUserModelTitle.Row, kUserModelTitle.Col);
    readColumn(kUserModel);
}

void ImportCOMBIN(Worksheet& ws, OldFormatReader& in) {
    const Globals& g = globals();
    FieldPlacer put(ws, in);
    put.next();
    using namespace combin;
    put.code(&Worksheet::ComboVariableSex, g.SexNames, kSex.Row, kSex.Col, 1, 1);
    put.code(&Worksheet::ComboVariableRegion, g.ModelFamilyNames, kPattern.Row, kPattern.Col, 3, 1);
    put.text(kAdultValue.Row, kAdultValue.Col, 4, 7);
    put.text(kEarly1.Row, kEarly1.Col, 11, 7);
    put.text(kEarly5.Row, kEarly5.Col, 18, 7);
    // The earlier version knew only e(20) for the older ages and l(1), l(5) for the early ages.
    ws.ComboVariableE20 = 1;
    ws.ComboVariableSLX = 1;
}

void ImportCOMPAR(Worksheet& ws, OldFormatReader& in) {
    using namespace life_table_input;
    const Globals& g = globals();
    const Cell type = compar::kDataType, sex = compar::kSex;
    FieldPlacer put(ws, in);
    put.next();
    const std::int32_t code =
        put.code(&Worksheet::ComboVariableDataType, g.DataTypeNames, type.Row, type.Col, 5, 1);
    put.code(&Worksheet::ComboVariableSex, g.SexNames, sex.Row, sex.Col, 7, 1);
    // The 17 values, ten on one line, and the exact age 80 of l(x) on the next.
    const int first = kComparisonValues.Row1, col = kComparisonValues.Col1;
    const Cell last = kComparisonLastExactAge;
    put.next();
    // Seventeen values, ten from one line and seven from the next. Type 3 also takes its last
    // exact age from column 50 of that second line.
    put.repeated(10, 6, 7, first, col);
    put.next();
    put.repeated(7, 6, 7, first + 10, col);
    if (code == 3) put.text(last.Row, last.Col, 50, 6);

    // The input range runs from the first value down to the last exact age cell.
    MakeInput(ws, first, col, last.Row, last.Col);
    put.setText(kComparisonHeading1.Row, kComparisonHeading1.Col, QStringLiteral("   Empirical"));
    put.setText(kComparisonHeading2.Row, kComparisonHeading2.Col,
                QStringLiteral("     ") + entry(g.DataTypeNames, code));
    const int ages = kComparisonBlock.Col1;
    // Ages are laid out as in drawLifeTableDataBlock, but the labelled loop runs through Row2,
    // with no separate closing label.
    if (code == 3) {
        ws.SS.SetColFormat(col, QStringLiteral("0."));
        MakeInput(ws, last);
        ws.SS.SetNumber(first, ages, 0);
        ws.SS.SetNumber(first + 1, ages, 1);
        for (int r = first + 2; r <= last.Row; ++r) ws.SS.SetNumber(r, ages, 5 * (r - first - 1));
    } else {
        ws.SS.SetColFormat(col, QStringLiteral("0.00000"));
        Shade(ws, last);
        put.setText(first, ages, QStringLiteral("      0 -   1"));
        put.setText(first + 1, ages, QStringLiteral("      1 -   5"));
        put.setText(first + 2, ages, QStringLiteral("      5 - 10"));
        for (int r = first + 3; r <= kComparisonValues.Row2; ++r)
            put.setText(r, ages, AgeGroupLabel(QStringLiteral("   "), 5 * (r - first - 1)));
    }
}

void ImportICM(Worksheet& ws, OldFormatReader& in) {
    Globals& g = globals();
    // ICM reads free-format numbers instead of fixed columns.
    in.next();
    // The three numbers go into KeyNumbers[1] to [3] of the globals, where they outlast this
    // worksheet; index 0 is not touched.
    for (int k = 1; k <= 3; ++k) g.KeyNumbers[std::size_t(k)] = in.freeNumber();
    const CellRange& q = icm::kProbabilities;
    for (int k = 1; k <= 3; ++k)
        ws.SS.SetNumber(q.Row1 - 1 + k, q.Col1, g.KeyNumbers[std::size_t(k)]);
}

void ImportLIFTB(Worksheet& ws, OldFormatReader& in) {
    FieldPlacer put(ws, in);
    put.next();
    const std::int32_t type = readTypeAndSex(put);
    put.next();
    // The 21 values, ten to a line.
    const CellRange& values = life_table_input::kValues;
    // Two lines of ten values fill rows Row1 to Row1 + 19. The 21st value comes from the first six
    // characters of the fourth line and goes into Row2.
    put.repeated(10, 6, 7, values.Row1, values.Col1);
    put.next();
    put.repeated(10, 6, 7, values.Row1 + 10, values.Col1);
    put.next();
    put.text(values.Row2, values.Col1, 1, 6);
    // The block is drawn after the values, because type 3 rewrites the column's format and the age
    // labels.
    drawLifeTableDataBlock(ws, type);
    ws.ComboVariableOAG = 0;
    put.setText(liftb::kOpenAgeGroup.Row, liftb::kOpenAgeGroup.Col, kSameAsInput);
}

void ImportSTABLE(Worksheet& ws, OldFormatReader& in) {
    FieldPlacer put(ws, in);
    put.next();
    const std::int32_t type = readTypeAndSex(put);
    // The growth rate comes from column 9 of the same line as the type and the sex.
    put.number(stable::kGrowthRate, 9, 5);
    put.ageGroupValues({life_table_input::kValues.Row1, life_table_input::kValues.Col1});
    drawLifeTableDataBlock(ws, type);
    ws.ComboVariableOAG = 0;
    put.setText(stable::kOpenAgeGroup.Row, stable::kOpenAgeGroup.Col, kSameAsInput);
}

void ImportUNABR(Worksheet& ws, OldFormatReader& in) {
    FieldPlacer put(ws, in);
    put.next();
    // Only the eighteen values are read; ImportOldFormatFile has already placed the title with its
    // blanks kept.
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
    // The family code at column 5 is read last, after the fields to its right.
    const std::int32_t pattern =
        put.code(&Worksheet::ComboVariableRegion, g.ModelFamilyNames, match::kFamily, 5, 1);
    for (int line = 4; line <= 7; ++line) put.next();
    // The user-model block is drawn only for pattern 0, but its values are placed whatever the
    // pattern.
    if (pattern == 0) DrawMatchUserModel(ws, 0);
    put.ageGroupValues({match::kUserModelValues.Row1, match::kUserModelValues.Col1});
}

}  // namespace kalv::app
