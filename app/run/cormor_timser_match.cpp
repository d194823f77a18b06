/*
 * Keeps the match tables with the worksheet from one run to the next. MatchStores loads the
 * worksheet's stored QRES, CMPVAL and IQFLAG when it is built. It writes them back when it goes,
 * once Called is set, using the MATCHX tables for New families and the MATCH tables otherwise.
 * ReportMatchError pairs each error code with the cells to bring into view and its message. The
 * remaining functions derive the CORMOR and TIMSER indicators from the q(x,n) and l(x) columns of
 * table 1, and write the notice that replaces the report.
 */
#include "run/cormor_timser_match.h"

#include <algorithm>
#include <array>
#include <vector>

#include "applications/life_table_display.h"
#include "applications/match_layout.h"
#include "applications/match_results.h"
#include "common/numbers.h"
#include "common/text_file.h"
#include "run/run_command.h"
#include "run/run_error_table.h"
#include "run/run_frame.h"
#include "program/globals.h"
#include "run/run_messages.h"

namespace kalv::app {

// QRES holds rows by 9 life-table columns by 50 tables; only the row count differs between MATCHX
// and MATCH.
MatchStores::MatchStores(const Worksheet& ws, bool newFamily)
    : QRES(newFamily ? MatchRunResults::kRowsX : MatchRunResults::kRows, 9, 50),
      ws_(ws),
      newFamily_(newFamily) {
    const MatchRunResults* stored = FindMatchResults(ws);
    // A worksheet with no stored results leaves the arrays as freshly constructed.
    if (!stored) return;
    const std::span<double> tables = QRES.elements();
    if (newFamily) {
        // The copy follows QRES's element order, so the stored array must have the same extents
        // and layout.
        std::copy(stored->MatchTablesX.begin(), stored->MatchTablesX.end(), tables.begin());
    } else {
        std::copy(stored->MatchTables.begin(), stored->MatchTables.end(), tables.begin());
    }
    for (int k = 1; k <= 50; ++k) {
        // The stored arrays are indexed by k itself, so they need at least 51 entries.
        CMPVAL(k) = stored->MatchCompareValues[static_cast<std::size_t>(k)];
        IQFLAG(k) = stored->MatchTableFlags[static_cast<std::size_t>(k)];
    }
}

MatchStores::~MatchStores() {
    // Storing only after a call means a run that failed before any call leaves the store
    // untouched. Because this runs in the destructor, it also runs while a run-time error unwinds
    // the run.
    if (Called) Store();
}

void MatchStores::Store() const {
    MatchRunResults& stored = MatchResultsOf(ws_);
    const std::span<double> tables = QRES.elements();
    if (newFamily_) {
        std::copy(tables.begin(), tables.end(), stored.MatchTablesX.begin());
    } else {
        std::copy(tables.begin(), tables.end(), stored.MatchTables.begin());
    }
    for (int k = 1; k <= 50; ++k) {
        stored.MatchCompareValues[static_cast<std::size_t>(k)] = CMPVAL(k);
        stored.MatchTableFlags[static_cast<std::size_t>(k)] = IQFLAG(k);
    }
    // Records which of the two table sets was written last.
    stored.LastFilledX = newFamily_;
}

void ReportMatchError(Worksheet& ws, std::int32_t IERROR, double CMP, bool userPattern,
                      bool newFamily) {
    const CellRange patternRows = match::kUserModelBlock;
    // Code 1 always shows the same range as code 9, plus the pattern rows for a user pattern.
    std::vector<CellRange> levelView{{3, 0, 999, 999}};
    if (userPattern) levelView.push_back(patternRows);
    const std::vector<RunMessage> messages = MatchMessages(CMP, userPattern, newFamily);
    const RunErrorCase errors[] = {
        {1, levelView, MessageOf(messages, 1)},
        {2, {match::kSeriesView}, MessageOf(messages, 2)},
        {3, {match::kChoicesView}, MessageOf(messages, 3)},
        {4, {newFamily ? match::kChoicesView : patternRows}, MessageOf(messages, 4)},
        {5, {match::kUserModelFrom50View}, MessageOf(messages, 5)},
        {6, {match::kAgeView}, MessageOf(messages, 6)},
        {7, {match::kDesiredTableView}, MessageOf(messages, 7)},
        {8, {match::kAgeView}, MessageOf(messages, 8)},
        {9, {{3, 0, 999, 999}}, MessageOf(messages, 9)},
        {10, {match::kIndicatorAndAgeView}, MessageOf(messages, 10)},
        {11, {match::kAgeView}, MessageOf(messages, 11)},
    };
    // ReportRunError picks the case whose code equals IERROR.
    ReportRunError(ws, errors, IERROR);
}

void WriteNewApplicationNotice() {
    // The lines end with CR LF, as the notice has always been written.
    const QString notice = QStringLiteral(
        " \r\n"
        "     Starting with version 4.2 or KALVENO, document style output will no longer be "
        "supported.\r\n"
        "     Enhancements and additions to the output will only appear in the worksheet.\r\n"
        "     Pre-existing application will appear as they did earlier.\r\n"
        "     This message will only appear on outputs from new applications.\r\n");
    // The whole report file is overwritten, so nothing written to it earlier in the run survives.
    writeWholeFile(CurrentReportPath(), toFileText(notice));
}

double ProbabilityOfDying(const MatchStores& stores, int rowA, int rowB) {
    constexpr int kLx = 3;
    // Column 3 is l(x). Example: l(a) = 100000 and l(b) = 95000 give 1 - 0.95 = 0.05.
    return 1 - Divide(stores.table1(rowB, kLx), stores.table1(rowA, kLx));
}

namespace {

// 1q0 and 4q1, the indicators before the summary table's probabilities.
constexpr std::array<const char*, 2> kFirstRowNames = {"1q0", "4q1"};
constexpr int kFirstRowIndicators = int(kFirstRowNames.size());
// Fails the build unless the indicator count equals the two leading names plus the summary
// probabilities.
static_assert(kMortalityIndicators == kFirstRowIndicators + int(kSummaryProbabilities.size()));

}  // namespace

QString MortalityIndicatorHeading(int i, int width) {
    const char* name = i < kFirstRowIndicators
                           ? kFirstRowNames[std::size_t(i)]
                           : kSummaryProbabilities[std::size_t(i - kFirstRowIndicators)].name;
    return QString::fromLatin1(name).rightJustified(width);
}

int MortalityIndicatorRowsNeeded(int i) {
    // 1q0 and 4q1 come from the first two rows, which every table has.
    if (i < kFirstRowIndicators) return 0;
    return kSummaryProbabilities[std::size_t(i - kFirstRowIndicators)].rowsNeeded;
}

double MortalityIndicator(const MatchStores& stores, int i) {
    constexpr int kQxn = 2;
    // Column 2 is q(x,n): i = 0 reads row 1 (age 0), giving 1q0, and i = 1 reads row 2 (age 1),
    // giving 4q1.
    if (i < kFirstRowIndicators) return stores.table1(i + 1, kQxn);
    // Age row k of the table is the grid row of its age in a table headed at row 0.
    const SummaryProbability& p = kSummaryProbabilities[std::size_t(i - kFirstRowIndicators)];
    // Each summary probability comes from the l(x) of its rows for ages x and x + n.
    return ProbabilityOfDying(stores, LifeTableAgeRow(0, p.x), LifeTableAgeRow(0, p.xn));
}

}  // namespace kalv::app
