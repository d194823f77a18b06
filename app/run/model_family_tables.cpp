/*
 * Estimates, for each age group and each of nine model families (five Orvanta, four Coale-Demeny),
 * probabilities of dying from 15 to 60 and from 15 to 50. MatchFamilyLifeTables calls MATCH with
 * each cell's e(20) and reads column 3 of the resulting table. It also keeps the worksheet's
 * shared match tables in step. WriteFamilyResultTables then writes two tables, the life
 * expectancies at column layout.A and the probabilities at layout.B. Each table has headings in
 * rows 4 and 5, an upper block in rows i + 7 and a lower block in rows i + 18.
 */
#include "run/model_family_tables.h"

#include "applications/match_results.h"
#include "common/numbers.h"
#include "run/run_dates.h"
#include "run/run_frame.h"
#include "program/globals.h"

namespace kalv::app {

namespace {

// Example: 15 gives "  15-20".
QString ageLabel(int a) { return QStringLiteral("  ") + Str(a) + u'-' + Str(a + 5); }

QString referenceDateText(int month, int year) {
    return u' ' + MonthAbbreviation(month) + u' ' + Str(year);
}

// Rows 4 and 5 of a table whose first column is C.
void writeHeadings(Worksheet& ws, const FamilyTableLayout& layout, int C) {
    DrawBorders(ws, 4, C, 5, C + 2, 1, 1, 1, 1, 1);
    ws.SS.SetText(4, C, QStringLiteral("Age Group of"));
    ws.SS.SetText(5, C, QStringLiteral(" Respondent"));
    ws.SS.SetText(4, C + 1, layout.ReferenceDateHeading);
    ws.SS.SetText(5, C + 1, QStringLiteral(" Mon/Year"));
    ws.SS.SetText(5, C + 2, QStringLiteral(" Decimal"));

    DrawBorders(ws, 4, C + 3, 4, C + 7, 0, 1, 1, 1, 0);
    ws.SS.SetText(4, C + 4, QStringLiteral("                Orvanta Models"));
    DrawBorders(ws, 4, C + 8, 4, C + 11, 0, 1, 1, 1, 0);
    ws.SS.SetText(4, C + 9, QStringLiteral("    Coale-Demeny Models"));

    static const char* const kOrvanta[] = {"   Latin Am.", "   Chilean", "  So. Asian",
                                           "    Far East", "   General"};
    static const char* const kCoaleDemeny[] = {"     West", "     North", "     East", "    South"};
    DrawBorders(ws, 5, C + 3, 5, C + 7, 0, 0, 1, 1, 0);
    // The family order matches t = 1 to 9 everywhere: column C + 2 + t in writeBody and NREG = t
    // in the MATCH call.
    for (int t = 0; t < 5; ++t) ws.SS.SetText(5, C + 3 + t, QString::fromLatin1(kOrvanta[t]));
    DrawBorders(ws, 5, C + 8, 5, C + 11, 0, 0, 1, 1, 0);
    for (int t = 0; t < 4; ++t) ws.SS.SetText(5, C + 8 + t, QString::fromLatin1(kCoaleDemeny[t]));
}

using CellValues = std::function<std::optional<double>(int i, int t)>;

// The body of one table: per shown group its label, reference date and the nine families, the
// upper value in row i + 7 and the lower one in row i + 18. A flagged cell shows the flag in
// both rows; a cell without a value is emptied.
void writeBody(Worksheet& ws, const FamilyTableLayout& layout, const FamilyEstimates& est, int C,
               const CellValues& upper, const CellValues& lower) {
    for (int i = layout.f; i <= layout.n; ++i) {
        const int r1 = i + 7;
        const int r2 = i + 18;
        // Example: an AgeBase of 10 and i = 2 give age 20 and the label "  20-25".
        const int a = layout.AgeBase + 5 * i;
        ws.SS.SetText(r1, C, ageLabel(a));
        ws.SS.SetText(r2, C, ageLabel(a));
        const QString date = referenceDateText(est.IMNREF(i), est.IYR(i));
        for (const int r : {r1, r2}) {
            ws.SS.SetText(r, C + 1, date);
            ws.SS.SetNumber(r, C + 2, est.DecimalDate[std::size_t(i)]);
        }
        for (int t = 1; t <= 9; ++t) {
            const int col = C + 2 + t;
            const std::int32_t flag = est.IGLNUM(i, t);
            // Flags 1 and 2 replace the values in both rows. Any other non-zero flag falls through
            // to the values.
            if (flag == 1 || flag == 2) {
                const QString text =
                    flag == 1 ? QStringLiteral(" e(0) < 20.0") : QStringLiteral(" e(0) > 80.0");
                ws.SS.SetText(r1, col, text);
                ws.SS.SetText(r2, col, text);
                continue;
            }
            const std::pair<int, const CellValues*> rows[] = {{r1, &upper}, {r2, &lower}};
            for (const auto& [r, values] : rows) {
                if (const std::optional<double> v = (*values)(i, t)) {
                    ws.SS.SetNumber(r, col, *v);
                } else {
                    // A missing value is written as empty text, so no value from an earlier run
                    // stays in the cell.
                    ws.SS.SetText(r, col, QString());
                }
            }
        }
    }
}

}  // namespace

FamilyProbabilities MatchFamilyLifeTables(Kalvlib4Object& lib, com::BStr& LABEL, int tableSex,
                                          int n, const RealArray& AE20, const IntegerArray& IGLNUM,
                                          const Worksheet& ws) {
    FamilyProbabilities result;
    RealArray ARRAY(101, 9), AVE(18);
    // The match tables go in as the worksheet holds them: MATCH replaces only table 1.
    MatchRunResults& shared = MatchResultsOf(ws);
    RealArray QRES(MatchRunResults::kRows, MatchRunResults::kColumns, MatchRunResults::kTables);
    RealArray CMPVAL(MatchRunResults::kTables);
    IntegerArray IQFLAG(MatchRunResults::kTables);
    // QRES is laid out exactly like the shared tables, so a flat copy of the elements fills it in
    // order.
    std::copy(shared.MatchTables.begin(), shared.MatchTables.end(), QRES.elements().begin());
    com::BStr LBLAVE(u"");
    bool matched = false;

    for (int i = 1; i <= n; ++i) {
        for (int t = 1; t <= 9; ++t) {
            // A flagged cell gets no MATCH call, and so no probabilities.
            if (IGLNUM(i, t) != 0) continue;
            std::int32_t NSEX = tableSex, NREG = t, NPARM = 4, NAGE = 20;
            // The cell's e(20) is the value matched.
            double CMP = AE20(i, t), CMP2 = 0, RNGE = 0;
            std::int32_t NPLT = 2, IOPENF = 1, IERROR = 0;
            CheckCall(lib->MATCH(LABEL.slot(), &NSEX, &NREG, &NPARM, &NAGE, &CMP, &CMP2, &RNGE,
                                 AVE.ref(), ARRAY.ref(), &NPLT, QRES.ref(), CMPVAL.ref(),
                                 IQFLAG.ref(), LBLAVE.slot(), &IOPENF, &IERROR));
            matched = true;
            // A MATCH that refused its arguments leaves ARRAY as it was, possibly without any
            // table yet; such a cell gets no probabilities.
            const double l15 = ARRAY(16, 3);
            if (l15 == 0) continue;
            // Example: l(15) = 95000 and l(60) = 80000 give 1 - 80000 / 95000, about 0.158.
            result.ProbDying15to60[std::size_t(i)][std::size_t(t)] = 1 - ARRAY(61, 3) / l15;
            result.ProbDying15to50[std::size_t(i)][std::size_t(t)] = 1 - ARRAY(51, 3) / l15;
        }
    }

    // When every cell was flagged there was no call, and the shared results are left exactly as
    // they were.
    if (matched) {
        std::copy(QRES.elements().begin(), QRES.elements().end(), shared.MatchTables.begin());
        for (int k = 1; k <= MatchRunResults::kTables; ++k) {
            shared.MatchTableFlags[std::size_t(k)] = IQFLAG(k);
            shared.MatchCompareValues[std::size_t(k)] = CMPVAL(k);
        }
        shared.LastFilledX = false;
    }
    return result;
}

void SetFamilyTableFormats(Worksheet& ws, const FamilyTableLayout& layout) {
    // The decimal reference date has two decimals. The nine family columns have one decimal for
    // the life expectancies and four for the probabilities.
    ws.SS.SetColFormat(layout.A + 2, QStringLiteral("0.00"));
    for (int c = layout.A + 3; c <= layout.A + 11; ++c)
        ws.SS.SetColFormat(c, QStringLiteral("0.0"));
    ws.SS.SetColFormat(layout.B + 2, QStringLiteral("0.00"));
    for (int c = layout.B + 3; c <= layout.B + 11; ++c) {
        ws.SS.SetColFormat(c, QStringLiteral("0.0000"));
    }
}

void WriteFamilyResultTables(Worksheet& ws, const FamilyTableLayout& layout,
                             const FamilyEstimates& estimates,
                             const FamilyProbabilities& probabilities) {
    // Life expectancies at age 20 above, at birth below.
    int C = layout.A;
    ws.SS.SetText(3, layout.LifeTitleCol, layout.LifeTitle);
    writeHeadings(ws, layout, C);
    ws.SS.SetText(7, C, layout.LifeUpperHeading);
    ws.SS.SetText(18, C, layout.LifeLowerHeading);
    // Both life expectancies are wrapped in a filled optional, so every unflagged cell of this
    // table shows a number.
    writeBody(
        ws, layout, estimates, C,
        [&](int i, int t) { return std::optional<double>(estimates.AE20(i, t)); },
        [&](int i, int t) { return std::optional<double>(estimates.AE0(i, t)); });
    // The hook is called only when it is set, and only after the body is written, so it acts on
    // the cells just filled.
    if (layout.MaskDates) layout.MaskDates(ws, C);

    // Probabilities of dying between 15 and 60 above, between 15 and 50 below.
    C = layout.B;
    ws.SS.SetText(3, layout.ProbTitleCol, layout.ProbTitle);
    writeHeadings(ws, layout, C);
    ws.SS.SetText(7, C, layout.ProbUpperHeading);
    ws.SS.SetText(18, C, layout.ProbLowerHeading);
    ws.SS.SetText(layout.NoteRow, layout.B,
                  QStringLiteral("Probably of dying tables only displayed here (i.e. not in "
                                 "document output page)"));
    writeBody(
        ws, layout, estimates, C,
        [&](int i, int t) { return probabilities.ProbDying15to60[std::size_t(i)][std::size_t(t)]; },
        [&](int i, int t) {
            return probabilities.ProbDying15to50[std::size_t(i)][std::size_t(t)];
        });
    if (layout.MaskDates) layout.MaskDates(ws, C);
}

}  // namespace kalv::app
