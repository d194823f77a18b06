// BESTFT run: a model pattern fitted to up to eighteen observed values with one, two and three
// components, each fit shown beside the input and extended to age 100 as a life table. The
// pattern is an Orvanta family, a user-defined one, or for a New family the level of that
// family in "MLTQMA.csv" that lies closest to the observations.
#include <algorithm>
#include <array>
#include <optional>

#include <QFile>

#include "applications/bestft_layout.h"
#include "applications/life_table_input.h"
#include "applications/liftb_layout.h"
#include "common/numbers.h"
#include "common/text_file.h"
#include "run/bestft_steps.h"
#include "run/library_object.h"
#include "run/life_table_block.h"
#include "run/life_table_messages.h"
#include "run/model_table_file.h"
#include "run/run_command.h"
#include "run/run_error_table.h"
#include "run/run_frame.h"
#include "program/globals.h"
#include "run/run_messages.h"

namespace kalv::app {

namespace {

// A New family's level search needs a sex the model tables hold and a data type to compare
// with; a missing one is named and brought into view, and the run ends there.
bool newFamilyChoicesMade(Worksheet& ws, std::int32_t sex, std::int32_t dataType) {
    const auto missing = [&ws](Cell cell, const QString& name) {
        DisplayCell(ws, CellRange{cell.Row, 0, cell.Row, cell.Col + 1});
        ShowRunMessage(QStringLiteral("Error: Invalid or blank entry chosen for \"") + name +
                       QStringLiteral("\"."));
        return false;
    };
    if (sex < 1 || sex > mltqma::Modtab3::kSexes)
        return missing(bestft::kSex, QStringLiteral("Sex"));
    if (dataType != 0 && dataType != 1)
        return missing(bestft::kDataType, QStringLiteral("Selected data type"));
    return true;
}

// The heading row of the life table of fit c (1 to 3).
int fitHeadingRow(int c) { return bestft::kFirstFitTable.Row + bestft::kFitTableRows * (c - 1); }

// The summary table of a fit. A fit the library refused leaves l(x) values of 0, and a value
// that would divide by one shows the not-available text instead of ending the run, so that the
// refusal's own message is still shown.
void writeFitSummary(Worksheet& ws, const RealArray& LT, int H, int C, int n) {
    const QString notAvailable = QStringLiteral("     N.A.");
    // l(0), l(15), l(30) and l(60): the divisors of the six values.
    const bool divisorsNonZero =
        std::all_of(kSummaryProbabilities.begin(), kSummaryProbabilities.end(),
                    [&LT](const SummaryProbability& p) { return LT(p.x + 1, 3) != 0; });
    if (divisorsNonZero) {
        WriteSummaryTable(ws, H, C, n, notAvailable);
        return;
    }
    WriteSummaryHeadings(ws, H, C);
    // l(x) of age y is row y + 1 of the life-table array.
    for (std::size_t i = 0; i < kSummaryProbabilities.size(); ++i) {
        const SummaryProbability& p = kSummaryProbabilities[i];
        const double lx = LT(p.x + 1, 3);
        const int row = H + 1 + int(i);
        if (lx == 0) {
            ws.SS.SetText(row, C + 12, notAvailable);
        } else {
            ws.SS.SetNumber(row, C + 12, 1 - LT(p.xn + 1, 3) / lx);
        }
    }
}

void writeFitTable(Worksheet& ws, const RealArray& LT, int H, const QString& title) {
    const int C = bestft::kFirstFitTable.Col;
    const int n = LifeTableRowCount(100);
    WriteLifeTableHeadingLine(ws, H, C);
    ws.SS.SetText(H - 1, C, title);
    WriteLifeTableHeadings(ws, H, C);
    WriteLifeTableRows(ws, H, C, n, [&LT](int k, int j) { return LT(LifeTableArrayRow(k), j); });
    WriteOpenAgeMarks(ws, H, C, n);
    WriteSurvivorshipNotes(ws, H, C, n, 100);
    writeFitSummary(ws, LT, H, C, n);
}

}  // namespace

void RunBESTFT(Worksheet& ws) {
    using namespace bestft;
    // The inputs, and the number of fits to lay out: one per observed value, at most three.
    com::BStr LABEL = TitleArgument(ws);
    com::BStr LBLAVE = StringArgument(ws.SS.Text(kUserModelTitle) + QString(80, u' '));
    std::int32_t NSEX = ws.ComboVariableSex;
    const std::int32_t F = ws.ComboVariableRegion;
    const std::int32_t D = ws.ComboVariableDataType;
    BestftGroupValues INPUT{}, PATTERN{};
    int K = 0;
    for (int i = 1; i <= 18; ++i) {
        INPUT[i] = CellValue(ws, kObserved.Row1 - 1 + i, kObserved.Col1);
        PATTERN[i] = CellValue(ws, kUserModel.Row1 - 1 + i, kUserModel.Col1);
        if (INPUT[i] != 0) ++K;
    }
    K = std::min(K, 3);

    // The observations and the pattern as the library takes them.
    RealArray QXMX(18), AVE(18), CF(3, 18);
    for (int i = 1; i <= 18; ++i) {
        QXMX(i) = INPUT[i];
        AVE(i) = PATTERN[i];
    }
    std::int32_t NREG = F;

    // A New family: the level whose values lie closest to the observations becomes a
    // user-defined pattern; observed m(x,n) become q(x,n) with that level's a(x,n).
    if (F >= 10) {
        if (!newFamilyChoicesMade(ws, NSEX, D)) return;
        mltqma::Modtab3 MODTAB3;
        mltqma::LoadModtab3(MODTAB3);
        const NewFamilyFit fit = FitNewFamily(MODTAB3, NSEX, F - 9, D, INPUT);
        for (int i = 1; i <= 18; ++i) {
            AVE(i) = fit.Pattern[std::size_t(i)];
            QXMX(i) = fit.Observed[std::size_t(i)];
        }
        NREG = 0;
    }

    // The fits.
    Kalvlib4Object lib = Kalvlib4Object::Create();
    std::int32_t NPLT = 0, NMAX = 0, IOPENF = 1, IERROR = 0;
    CheckCall(lib->BESTFT(LABEL.slot(), &NSEX, &NREG, QXMX.ref(), AVE.ref(), CF.ref(), &NPLT, &NMAX,
                          LBLAVE.slot(), &IOPENF, &IERROR));

    // The fitted values beside the input, whatever the code.
    DrawBox(ws, 7, 4, 7, 6);
    ws.SS.Select(8, 4, 9, 6);
    ws.SS.CellBorder(0, 1, 1, 1, 1, 1, 0);
    ParkCursor(ws);
    ws.SS.SetText(7, 4, QStringLiteral("    Predicted q(x,n) values based on"));
    ws.SS.SetText(8, 4, QStringLiteral("       one"));
    ws.SS.SetText(8, 5, QStringLiteral("       two"));
    ws.SS.SetText(8, 6, QStringLiteral("     three"));
    for (int c = 4; c <= 6; ++c) ws.SS.SetText(9, c, QStringLiteral("components"));
    for (int c = 4; c <= 6; ++c) ws.SS.SetColFormat(c, QStringLiteral("0.00000"));
    EmptyCells(ws, kFits);
    for (int c = 1; c <= K; ++c) {
        for (int i = 1; i <= NMAX; ++i)
            ws.SS.SetNumber(kFits.Row1 - 1 + i, kFits.Col1 - 1 + c, roundHalfEven(CF(c, i), 5));
    }

    // BESTFT's report, kept: each LIFTB call below replaces the report file, and with its
    // report switch at 2 leaves only its error texts there.
    const QString reportPath = CurrentReportPath();
    const QByteArray bestftReport =
        QFile::exists(reportPath) ? readWholeFile(reportPath) : QByteArray();

    // A refusal ends the run: no life table is made.
    const std::vector<RunMessage> messages = BestftMessages();
    const RunErrorCase errors[] = {
        {1, {kValues}, MessageOf(messages, 1)},
        {2, {kChoices}, MessageOf(messages, 2)},
        {3, {kValuesTo65}, MessageOf(messages, 3)},
    };
    ReportRunError(ws, errors, IERROR);
    lib.Release();
    if (IERROR != 0) return;

    // The life-table area of all three fits, and the heading lines of fits an earlier run
    // had and this one has not.
    SetLifeTableFormats(ws, kFirstFitTable.Col);
    EmptyCells(ws, kFitTables);
    const auto eraseHeadingLine = [&ws](int c) {
        const int H = fitHeadingRow(c), C = kFirstFitTable.Col;
        ws.SS.Select(H, C, H, C + 9);
        ws.SS.CellBorder(0, 0, 0, 0, 0, 0, 0);
    };
    if (K == 1) eraseHeadingLine(2);
    if (K <= 2) eraseHeadingLine(3);

    // One life table per fit, each from a library object of its own.
    static const std::array<const char*, 3> titles = {
        "Predicted q(x,n) values extrapolated to age 100+ based on one component fit",
        "Predicted q(x,n) values extrapolated to age 100+ based on two component fit",
        "Predicted q(x,n) values extrapolated to age 100+ based on three component fit",
    };
    // The codes of a fit's LIFTB call, with the views of LIFTB's own; a fit goes in as q(x,n).
    const std::vector<RunMessage> fitMessages = LiftbFitMessages();
    const RunErrorCase fitErrors[] = {
        {1, {kChoices}, MessageOf(fitMessages, 1)},
        {2, {kChoices}, MessageOf(fitMessages, 2)},
        {3, {kChoices}, MessageOf(fitMessages, 3)},
        {4, {life_table_input::kBlock}, MessageOf(fitMessages, 4)},
        {5, {liftb::kAgesFrom25}, MessageOf(fitMessages, 5)},
        {6, {liftb::kAgesFrom25}, MessageOf(fitMessages, 6)},
    };
    RealArray Q101(101), LT(101, 9);
    std::optional<Kalvlib4Object> fitLib;
    QByteArray liftbTexts;
    for (int c = 1; c <= K; ++c) {
        const int H = fitHeadingRow(c);
        // A user-defined pattern may end early: the fit is open five years past its last value.
        const QString title = QString::fromLatin1(titles[std::size_t(c - 1)]);
        fitLib = Kalvlib4Object::Create();
        IERROR = FitLifeTable(*fitLib, title, NSEX, F, CF, c, Q101, LT);
        if (QFile::exists(reportPath)) liftbTexts += readWholeFile(reportPath);
        writeFitTable(ws, LT, H, title);

        ReportRunError(ws, fitErrors, IERROR);
    }

    // The report shown is BESTFT's, followed by what the LIFTB calls had to say.
    if (fitLib) fitLib->Release();
    if (K > 0) writeWholeFile(reportPath, bestftReport + liftbTexts);
}

KALV_RUN_PROCEDURE(BESTFT, RunBESTFT);

}  // namespace kalv::app
