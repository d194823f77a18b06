// What the MATCH, CORMOR and TIMSER runs share: the stored match tables passed to every MATCH
// or MATCHX call (kept with the worksheet that ran them) and the scroll and message for each
// error code of those calls; CORMOR and TIMSER also share the notice that replaces the report at
// the end of a run.
#pragma once

#include <QString>
#include <cstdint>

#include "run/library_object.h"
#include "worksheet/worksheet.h"

namespace kalv::app {

// The stored match tables of a worksheet as call arguments: QRES (19 age rows for the library's
// MATCH, 22 for MATCHX), CMPVAL and IQFLAG, holding what the worksheet's last run left. What the
// calls leave goes back into the worksheet's store when this goes, also when a run-time error
// ends the run, provided a call was made (Called). A run that reads the store back before it ends
// puts them there itself with Store().
class MatchStores {
  public:
    MatchStores(const Worksheet& ws, bool newFamily);
    ~MatchStores();
    MatchStores(const MatchStores&) = delete;
    MatchStores& operator=(const MatchStores&) = delete;

    // Element (r, c, 1): age row r (age 0, 1, 5, 10, ...), life-table column c of table 1.
    double table1(int r, int c) const { return QRES(r, c, 1); }

    // Puts QRES, CMPVAL and IQFLAG into the worksheet's store now, whether or not Called is set;
    // a run of families 0 to 9 leaves the New families' tables as they were, and the other way
    // round.
    void Store() const;

    RealArray QRES;
    RealArray CMPVAL{50};
    IntegerArray IQFLAG{50};
    bool Called = false;

  private:
    const Worksheet& ws_;
    bool newFamily_;
};

// After the calls: brings the input to fix into view and shows the message of a MATCH or MATCHX
// error code (1 to 11; others show nothing). CMP is the value named by the message of code 1;
// `userPattern` adds the pattern's rows to the view of code 1; a New family's code 4 is the
// model-table file's, shown with the family's choice.
void ReportMatchError(Worksheet& ws, std::int32_t IERROR, double CMP, bool userPattern,
                      bool newFamily);

// Replaces ProgramFolder & "output.res" by the five-line notice that new applications show in
// place of the document-style report.
void WriteNewApplicationNotice();

// 1 - l(b) / l(a) of a table's l(x) column; error 11 when l(a) is 0.
double ProbabilityOfDying(const MatchStores& stores, int rowA, int rowB);

// The mortality indicators CORMOR and TIMSER show of table 1, i from 0: 1q0 and 4q1, the
// q(x,n) of its first two age rows, then the probabilities of the summary table.
inline constexpr int kMortalityIndicators = 8;
// The name column headings give indicator i, right-aligned in `width` characters.
QString MortalityIndicatorHeading(int i, int width);
// The number of age rows a table needs before indicator i is shown (0: any table).
int MortalityIndicatorRowsNeeded(int i);
// Indicator i of table 1; error 11 when its l(x) is 0.
double MortalityIndicator(const MatchStores& stores, int i);

}  // namespace kalv::app
