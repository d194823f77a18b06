// MATCH run: a model life table of a chosen family and sex set to the level at which one
// indicator at one age takes a given value, or a series of such tables up to a final value.
// Families 0 to 9 go to the library's MATCH, the New families 10 to 18 to MATCHX of the
// model-calculation component. Every table of the series stays with the worksheet for its
// table selector; table 1 is written beside the input.
#include <optional>

#include "applications/match_layout.h"
#include "applications/match_results.h"
#include "applications/match_table.h"
#include "common/colour.h"
#include "common/numbers.h"
#include "run/cormor_timser_match.h"
#include "run/library_object.h"
#include "run/life_table_block.h"
#include "run/match_method.h"
#include "run/model_calc_object.h"
#include "run/run_command.h"
#include "run/run_frame.h"
#include "program/globals.h"
#include "run/run_messages.h"

namespace kalv::app {

namespace {

constexpr int kTables = MatchRunResults::kTables;

// The open age group of the tables: where the family's tables end, for the user-defined
// pattern five years before its last non-zero value.
int openAgeGroup(int F, const RealArray& AVE) {
    if (F == 0) {
        int j = 0;
        for (int i = 1; i <= 18; ++i) {
            if (AVE(i) != 0) j = i;
        }
        return 5 * j - 5;
    }
    if (F >= 6 && F <= 9) return 80;
    if (F >= 10 && F <= 18) return 100;
    return 85;
}

// The indicator's name in the selector's items; "value" when no indicator is chosen.
QString indicatorName(std::int32_t NPARM) {
    if (NPARM >= 1 && NPARM <= 4) return globals().MatchIndicatorNames[std::size_t(NPARM)];
    return QStringLiteral("value");
}

// "#1;e(x)= 50|# 2;e(x)= 55|...": table 1 always, then every further table the call flagged,
// up to the first that it did not.
QString selectorList(std::int32_t NPARM, const MatchRunResults& stored) {
    const QString name = indicatorName(NPARM);
    QString list = QStringLiteral("#1;") + name + u'=' + Str(stored.MatchCompareValues[1]);
    for (int k = 2; k <= kTables && stored.MatchTableFlags[k] != 0; ++k) {
        list +=
            QStringLiteral("|#") + Str(k) + u';' + name + u'=' + Str(stored.MatchCompareValues[k]);
    }
    return list;
}

}  // namespace

void RunMATCH(Worksheet& ws) {
    // The inputs, in the order the worksheet is read.
    com::BStr LABEL = TitleArgument(ws);
    const std::int32_t NSEX = ws.ComboVariableSex;
    const std::int32_t F = ws.ComboVariableRegion;
    std::int32_t NPARM = ws.ComboVariableDataType;
    RealArray AVE(18);
    com::BStr LBLAVE = StringArgument(QString());
    if (F == 0) {
        LBLAVE = StringArgument(ws.SS.Text(match::kUserModelTitle) + QString(80, u' '));
        for (int i = 1; i <= 18; ++i)
            AVE(i) =
                CellValue(ws, match::kUserModelValues.Row1 + i - 1, match::kUserModelValues.Col1);
    }
    double CMP = CellValue(ws, match::kMatchedValue);
    const std::int32_t NAGE = CLng(CellValue(ws, match::kAge));
    const std::int32_t NAGE2 = CLng(CellValue(ws, match::kInterval));
    double CMP2 = CellValue(ws, match::kFinalValue);
    double RNGE = CellValue(ws, match::kIncrement);
    const int L = openAgeGroup(F, AVE);

    // One call of the method of the family. The New families' tables are read before the
    // component is made, so a missing or damaged file leaves the worksheet as it was.
    const bool newFamily = IsNewFamily(F);
    MatchRunResults& stored = MatchResultsOf(ws);
    MatchStores tables(ws, newFamily);
    RealArray ARRAY(101, 9);
    std::optional<Kalvlib4Object> lib;
    std::optional<ModelCalcObject> calc;
    MatchQuery query{&LABEL, &LBLAVE, &AVE, NSEX, F, NPARM, NAGE, NAGE2, CMP, CMP2, RNGE};
    const std::int32_t IERROR =
        CallMatchMethod(query, {ARRAY, tables.QRES, tables.CMPVAL, tables.IQFLAG}, lib, calc);
    // The methods take their arguments by reference: what they leave is what the run shows.
    NPARM = query.NPARM;
    CMP = query.CMP;
    CMP2 = query.CMP2;
    RNGE = query.RNGE;
    tables.Store();

    // The table selector starts blank and lists every table of this run.
    ws.SS.SetText(match::kSelector, QString());
    const int n = stored.MatchTableFlags[1];
    ws.ComboFill = selectorList(NPARM, stored);

    // Everything below table 1 goes, up to the last row a table with its notes can reach.
    const int H = match::kTableRow, C = match::kTableColumn;
    EmptyCells(ws, {H + n, C, match::kLastTableRow, match::kLastTableColumn});

    // The selector is offered only for a series up to a final value.
    const Globals& g = globals();
    if (CMP2 != 0 && RNGE != 0) {
        ws.SS.SetCellForeColor(match::kSelectorCaption, RGB(255, 0, 0));
        ws.SS.SetText(match::kSelectorCaption, QStringLiteral("SELECT TABLE TO SHOW:"));
        ws.SS.SetCellBackColor(match::kSelector, g.InputCellColor);
    } else {
        ws.SS.SetText(match::kSelectorCaption, QString());
        ws.SS.SetCellBackColor(match::kSelector, g.ProtectedCellColor);
    }

    // Table 1 as a life-table block with its notes and summary; with no table only the
    // heading row.
    DrawHeadingLine(ws, H, C, H, C + 9);
    DrawHeadingLine(ws, H, C + 11, H, C + 12);
    WriteLifeTableHeadings(ws, H, C);
    if (n != 0) {
        WriteLifeTableAges(ws, H, C, n);
        WriteMatchTable(
            ws, n,
            [&tables](int k, int j) -> std::optional<double> { return tables.QRES(k, j, 1); },
            RunSurvivorRatio);
        WriteSurvivorshipNotes(ws, H, C, n, L);
        WriteSummaryHeadings(ws, H, C);
    }
    SetLifeTableFormats(ws, C);

    // The message, then the objects released.
    ReportMatchError(ws, IERROR, CMP, F == 0, newFamily);
    if (lib) lib->Release();
    if (calc) calc->Release();
}

KALV_RUN_PROCEDURE(MATCH, RunMATCH);

}  // namespace kalv::app
