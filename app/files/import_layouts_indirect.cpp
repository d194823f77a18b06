// Earlier-version layouts of the indirect estimation applications: CEBCS, FERTCB, FERTPF,
// ORPHAN, QFIVE and WIDOW.
#include "applications/cebcs_layout.h"
#include "applications/fertcb_layout.h"
#include "applications/fertpf_layout.h"
#include "applications/layout_helpers.h"
#include "applications/orphan_layout.h"
#include "applications/qfive_layout.h"
#include "applications/widow_layout.h"
#include "files/import_layouts.h"

namespace kalv::app {

using namespace layout;

namespace {

// The QFIVE data columns' headings that depend only on whether the definition uses the third
// column (definitions up to 3 do).
void drawQfiveCountHeadings(Worksheet& ws, std::int32_t definition) {
    // Only the third column's headings depend on whether the definition is above 3. The first two
    // columns' upper headings are rewritten only for definitions up to 3.
    const CellRange& h = qfive::kDataHeadings;
    const int first = h.Col1, second = h.Col1 + 1, third = h.Col2;
    // Definitions 4 and 5 read no third column, so its heading says that it is not used.
    if (definition > 3) {
        SetCellText(ws, h.Row1, third, QString());
        SetCellText(ws, h.Row1 + 1, third, QStringLiteral("    Column"));
        SetCellText(ws, h.Row1 + 2, third, QStringLiteral("       not"));
        SetCellText(ws, h.Row2, third, QStringLiteral("     used"));
        return;
    }
    SetCellText(ws, h.Row1, third, QString());
    SetCellText(ws, h.Row1 + 1, third, QStringLiteral("    Number"));
    SetCellText(ws, h.Row1 + 2, third, QStringLiteral("       of"));
    SetCellText(ws, h.Row2, third, QStringLiteral("    Women"));
    // Row h.Row2 of the first two columns is left here for drawQfiveDefinitionHeadings to fill.
    SetCellText(ws, h.Row1, first, QString());
    SetCellText(ws, h.Row1, second, QString());
    SetCellText(ws, h.Row1 + 1, first, QStringLiteral("  Number of"));
    SetCellText(ws, h.Row1 + 1, second, QStringLiteral("  Number of"));
    SetCellText(ws, h.Row1 + 2, first, QStringLiteral("    Children"));
    SetCellText(ws, h.Row1 + 2, second, QStringLiteral("    Children"));
}

// The headings that name what the definition's two first columns hold.
void drawQfiveDefinitionHeadings(Worksheet& ws, std::int32_t definition) {
    const auto set = [&ws](int row, int col, const char* text) {
        SetCellText(ws, row, col, QString::fromLatin1(text));
    };
    // These cases write fixed cells in rows 10 to 13 of columns 1 and 2, not cells derived from
    // kDataHeadings. Definitions outside 1 to 5 draw nothing.
    switch (definition) {
        case 1:
            set(13, 1, "  Ever Born");
            set(13, 2, "   Surviving");
            break;
        case 2:
            set(13, 1, "  Ever Born");
            set(13, 2, "     Dead");
            break;
        case 3:
            set(13, 1, "  Surviving");
            set(13, 2, "     Dead");
            break;
        // Both definitions share column 1's headings; only column 2 tells proportion dead apart
        // from average surviving.
        case 4:
        case 5:
            set(10, 1, "   Average");
            set(11, 1, "  Number of");
            set(12, 1, "    Children");
            set(13, 1, "  Ever Born");
            if (definition == 4) {
                set(10, 2, "  Proportion");
                set(11, 2, "        of");
                set(12, 2, "    Children");
                set(13, 2, "     Dead");
            } else {
                set(10, 2, "   Average");
                set(11, 2, "  Number of");
                set(12, 2, "   Children");
                set(13, 2, "  Surviving");
            }
            break;
        default:
            break;
    }
}

}  // namespace

void ImportCEBCS(Worksheet& ws, OldFormatReader& in) {
    const Globals& g = globals();
    FieldPlacer put(ws, in);
    put.next();
    using namespace cebcs;
    put.code(&Worksheet::ComboVariableMonth1, g.MonthNames, kMonth.Row, kMonth.Col, 1, 2);
    put.number(kYear.Row, kYear.Col, 4, 4);
    put.code(&Worksheet::ComboVariableFertilityTabulation, g.CebTabulationNames, kTabulation.Row,
             kTabulation.Col, 9, 1);
    put.number(kMeanAge.Row, kMeanAge.Col, 11, 5);
    put.next();
    // Each of the next two lines gives seven 5-wide fields, 6 apart.
    put.repeated(7, 5, 6, kEverBorn.Row1, kEverBorn.Col1);
    put.next();
    put.repeated(7, 5, 6, kSurviving.Row1, kSurviving.Col1);
}

void ImportQFIVE(Worksheet& ws, OldFormatReader& in) {
    const Globals& g = globals();
    FieldPlacer put(ws, in);
    put.next();
    put.code(&Worksheet::ComboVariableMonth1, g.MonthNames, qfive::kMonth, 1, 2);
    put.number(qfive::kYear, 4, 4);
    put.code(&Worksheet::ComboVariableSex, g.SexNames, qfive::kSex, 9, 1);
    // The earlier version took the sex ratio at birth as fixed.
    ws.SS.SetNumber(qfive::kSexRatioAtBirth, 1.05);
    put.number(qfive::kMeanAgeAtChildbearing, 11, 5);
    // The definition is read before any data line, because it decides how many lines follow and
    // how wide their fields are.
    const std::int32_t definition = put.code(&Worksheet::ComboVariableDataDefinition,
                                             g.DataDefinitionNames, qfive::kDataDefinition, 17, 1);
    drawQfiveCountHeadings(ws, definition);
    const CellRange data = qfive::kData;
    // Definitions up to 3 read one line per column from Col1 through Col2, each with seven 10-wide
    // fields, 10 apart.
    if (definition <= 3) {
        for (int col = data.Col1; col <= data.Col2; ++col) {
            put.next();
            put.repeated(7, 10, 10, data.Row1, col);
        }
    } else {
        // Higher definitions stop before Col2 and use 6-wide fields. Col2 is then emptied so that
        // no template text is left in the unused column.
        for (int col = data.Col1; col < data.Col2; ++col) {
            put.next();
            put.repeated(7, 6, 6, data.Row1, col);
        }
        for (int r = data.Row1; r <= data.Row2; ++r) put.setText(r, data.Col2, QString());
    }
    // Drawn after the data, so these headings come last whatever the template or data put in those
    // fixed cells.
    drawQfiveDefinitionHeadings(ws, definition);
}

void ImportFERTCB(Worksheet& ws, OldFormatReader& in) {
    using namespace fertcb;
    const Globals& g = globals();
    FieldPlacer put(ws, in);
    put.next();
    put.code(&Worksheet::ComboVariableMonth1, g.MonthNames, kMonth1.Row, kMonth1.Col, 3, 2);
    put.number(kYear1.Row, kYear1.Col, 6, 4);
    put.code(&Worksheet::ComboVariableMonth2, g.MonthNames, kMonth2.Row, kMonth2.Col, 13, 2);
    put.number(kYear2.Row, kYear2.Col, 16, 4);
    put.next();
    put.repeated(7, 5, 6, kEverBorn1.Row1, kEverBorn1.Col1);
    put.next();
    // The line after the first ever-born line is read but nothing from it is placed.
    put.next();
    put.repeated(7, 5, 6, kEverBorn2.Row1, kEverBorn2.Col1);
    // The line after the second ever-born line is likewise read and not placed.
    put.next();
}

void ImportFERTPF(Worksheet& ws, OldFormatReader& in) {
    using namespace fertpf;
    const Globals& g = globals();
    FieldPlacer put(ws, in);
    put.next();
    put.code(&Worksheet::ComboVariableMonth1, g.MonthNames, kMonth1.Row, kMonth1.Col, 3, 2);
    put.number(kYear1.Row, kYear1.Col, 6, 4);
    put.code(&Worksheet::ComboVariableFertilityType1, g.FertilityTabulationNames, kTabulation1.Row,
             kTabulation1.Col, 11, 1);
    put.code(&Worksheet::ComboVariableMonth2, g.MonthNames, kMonth2.Row, kMonth2.Col, 13, 2);
    put.number(kYear2.Row, kYear2.Col, 16, 4);
    put.code(&Worksheet::ComboVariableFertilityType2, g.FertilityTabulationNames, kTabulation2.Row,
             kTabulation2.Col, 21, 1);
    // The four value lines come in this order: ever born 1, pattern 1, ever born 2, pattern 2.
    for (const CellRange* values : {&kEverBorn1, &kPattern1, &kEverBorn2, &kPattern2}) {
        put.next();
        put.repeated(7, 5, 6, values->Row1, values->Col1);
    }
}

void ImportORPHAN(Worksheet& ws, OldFormatReader& in) {
    const Globals& g = globals();
    FieldPlacer put(ws, in);
    put.next();
    put.code(&Worksheet::ComboVariableMonth1, g.MonthNames, orphan::kMonth, 1, 2);
    put.number(orphan::kYear, 4, 4);
    put.number(orphan::kMeanAgeAtChildbearing, 9, 5);
    put.next();
    put.repeated(7, 5, 6, orphan::kProportions.Row1, orphan::kProportions.Col1);
    put.next();
    // The last line gives only three values, for the children ever born.
    put.repeated(3, 5, 6, orphan::kChildrenEverBorn.Row1, orphan::kChildrenEverBorn.Col1);
}

void ImportWIDOW(Worksheet& ws, OldFormatReader& in) {
    const Globals& g = globals();
    FieldPlacer put(ws, in);
    put.next();
    put.code(&Worksheet::ComboVariableMonth1, g.MonthNames, widow::kMonth, 1, 2);
    put.number(widow::kYear, 4, 4);
    const std::int32_t sex =
        put.code(&Worksheet::ComboVariableSex, g.RespondentNames, widow::kRespondents, 9, 1);
    put.number(widow::kMalesMeanAge, 11, 5);
    put.number(widow::kFemalesMeanAge, 17, 5);
    put.next();
    put.repeated(8, 5, 6, widow::kProportions.Row1, widow::kProportions.Col1);
    // For code 1 this blanks the first age group's label and proportion after the data has been
    // placed, whatever the line held there.
    DrawWidowRespondents(ws, sex);
}

}  // namespace kalv::app
