// MATCHX: for each value of a series, the table of the New family in which the chosen column
// takes that value at the chosen age, found among the family's levels and between two of them.
#include "matchx.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "family_tables.h"
#include "fortran_array.h"
#include "report.h"
#include "report_texts.h"
#include "single_precision.h"

namespace kalv::modelcalc {

namespace {

using lib::single;

constexpr int kMaxTables = 50;
// The series runs up to CMP2 plus 1% of the step, so that rounding in the repeated additions to v
// cannot drop CMP2 itself: CMP 10, CMP2 12, RNGE 1 give the limit 12.01 and tables for 10, 11 and
// 12, and 13 stops the series.
const double kSeriesSlack = single(0.01f);
// Range of e(0) that a table may have.
const double kLowestE0 = single(19.95f);
// Each bound has 0.05 of slack around the 20 and 100 that the error text states.
const double kHighestE0 = single(100.05f);

// Every error text follows this head, and its a40 takes LABEL, the first value that writeError
// passes on.
constexpr std::string_view kErrorHead = R"~(" " / b5 "*** ERROR IN MATCHX FOR DATA SET " a40 / )~";

// Filled in the order family, sex, indicator name, value, LABEL.
constexpr std::string_view kTitle =
    R"~(/ / / / b25 "NEW " a " MODEL LIFE TABLE FOR THE " a " SEX" / )~"
    R"~(b25 "WITH A VALUE OF " a "=" f11.5 / b25 "FOR THE STUDY OF " a40 / /)~";
constexpr std::string_view kParameterError =
    R"~(b5 "INPUT ERROR IN AT LEAST ONE OF THE FOLLOWING PARAMETERS:" / / )~"
    R"~(b5 "SEX MUST BE 1 OR 2. SEX =" i11 / )~"
    R"~(b5 "NEW MODEL LIFE TABLE FAMILY MUST BE BETWEEN 1 AND 9. THE CODE ENTERED IS" i11 / )~"
    R"~(b5 "MODEL LIFE TABLE COLUMN IS INDICATED BY A VALUE BETWEEN 1 AND 4. THE CODE )~"
    R"~(ENTERED IS" i11)~";
constexpr std::string_view kAgeColumnError =
    R"~(b5 '"AGE" MAY BE SET TO 2, 3 OR 4 ONLY FOR SURVIVORS TO AGE 2, 3 OR 4, NOT FOR )~"
    R"~(M(X,N), Q(X,N) OR E(X).')~";
constexpr std::string_view kAgeRangeError =
    R"~(b5 'THE VALUE FOR "AGE" MUST BE BETWEEN 0 AND' i4 " FOR THIS TABLE." / )~"
    R"~(b5 "A VALUE OF " i11 " IS GIVEN.")~";
constexpr std::string_view kAgeGridError =
    R"~(b5 '"AGE" MUST BE A MULTIPLE OF 5 WHEN GREATER THAN AGE 5.' / )~"
    R"~(b5 "A VALUE OF " i11 " WAS GIVEN.")~";
constexpr std::string_view kIntervalError =
    R"~(b5 "THE AGE INTERVAL FROM" i4 " TO" i12 " IS NOT VALID: ITS END MUST BE 1 OR A )~"
    R"~(MULTIPLE OF 5," / b5 "ABOVE ITS START AND NOT OVER 100.")~";
constexpr std::string_view kTablesError =
    R"~(b5 "THE MODEL LIFE TABLES OF THE NEW " a " FAMILY FOR THE " a " SEX CANNOT BE )~"
    R"~(USED:" / b5 "THERE MUST BE 2 TO 100 LEVELS (" i11 " ARE GIVEN), AND EVERY Q(X,N) OF )~"
    R"~(THEM MUST LIE STRICTLY BETWEEN 0 AND 1.")~";
constexpr std::string_view kLevelError = R"~(b5 "COULD NOT SET LIFE TABLE TO REQUESTED LEVEL.")~";
// Used both when no pair of levels brackets the value and when the matched table's e(0) falls
// outside the range.
constexpr std::string_view kE0RangeError =
    R"~(b5 "REQUESTED PARAMETER RELATES TO A LIFE TABLE WITH A LIFE " / )~"
    R"~(b5 "EXPECTANCY AT BIRTH OUTSIDE THE RANGE OF 20 YEARS TO 100 YEARS." / )~"
    R"~(b5 "NO MODEL LIFE TABLE CALCULATED FOR " a "=" f11.5)~";
constexpr std::string_view kLimitError =
    R"~(b5 "EXECUTION STOPPED BECAUSE LIMIT OF 50 CALCULATED LIFE TABLES PERMITTED.")~";

// LABEL goes first so that it fills the head's a40, and the body's own values follow it.
void writeError(std::span<char> label, std::string_view body,
                std::initializer_list<report::Value> values = {}) {
    std::vector<report::Value> all{label};
    all.insert(all.end(), values.begin(), values.end());
    report::write(std::string(kErrorHead) + std::string(body), all);
}

}  // namespace

void MATCHX(std::span<char> LABEL, std::int32_t& NSEX, std::int32_t& NREG, std::int32_t& NPARM,
            std::int32_t& NAGE, double& CMP, double& CMP2, double& RNGE, std::int32_t& NAGE2,
            std::span<double> MODTAB, std::int32_t& NLEVEL, std::span<double> ARRAY,
            std::int32_t& NPLT, std::span<double> QRES, std::span<double> CMPVAL,
            std::span<std::int32_t> IQFLAG, std::int32_t& IOPENF, std::int32_t& IERROR) {
    // The outputs are cleared before any check, so after an error they hold only the tables made
    // before it.
    IERROR = 0;
    report::ReportFiles files(IOPENF, report::Files::Report);
    std::fill(CMPVAL.begin(), CMPVAL.end(), 0.0);
    std::fill(IQFLAG.begin(), IQFLAG.end(), 0);
    // fail returns nothing, so each `return fail(...)` writes the text, sets IERROR and ends
    // MATCHX.
    auto fail = [&](int code, std::string_view body, std::initializer_list<report::Value> v) {
        writeError(LABEL, body, v);
        IERROR = code;
    };

    if (NSEX < 1 || NSEX > 2 || NREG < 1 || NREG > 9 || NPARM < 1 || NPARM > 4)
        return fail(3, kParameterError, {NSEX, NREG, NPARM});
    // The order of the checks decides the code: NAGE 97 for q gives 8 (not on the grid) before 6,
    // and NAGE 100 for q gives 6 because q stops at 95.
    if (NAGE >= 2 && NAGE <= 4 && NPARM != 3) return fail(10, kAgeColumnError, {});
    const int highest = highestAge(NPARM);
    if (NAGE < 0) return fail(6, kAgeRangeError, {highest, NAGE});
    if (NAGE > 5 && NAGE % 5 != 0) return fail(8, kAgeGridError, {NAGE});
    if (NAGE > highest) return fail(6, kAgeRangeError, {highest, NAGE});
    // Only m and q carry a width; l and e take 0.
    const Indicator indicator{NPARM, NAGE, NPARM <= 2 ? NAGE2 : 0};
    // NAGE 10 with NAGE2 7 ends at 17, which is not a multiple of 5, so this gives code 11; the
    // end is summed in long long for the text.
    if (!intervalValid(indicator))
        return fail(11, kIntervalError, {NAGE, static_cast<long long>(NAGE) + NAGE2});

    const FamilyTables tables(MODTAB, NSEX, NREG, NLEVEL);
    const std::string_view family = kFamilyName[static_cast<std::size_t>(NREG)];
    const std::string_view sex = kSexName[static_cast<std::size_t>(NSEX)];
    if (!tables.usable()) return fail(4, kTablesError, {family, sex, NLEVEL});
    // The matcher keeps each level's value for later calls, so every value of the series reuses
    // them.
    LevelMatcher matcher(tables, indicator, LABEL);

    const std::string name = indicatorText(NPARM, NAGE, indicator.width);
    // The direction comes from CMP and CMP2, not from RNGE's sign: CMP 70, CMP2 60, RNGE 2 give
    // the step -2 and the values 70, 68, ..., 60.
    double step = std::fabs(RNGE);
    if (CMP2 < CMP) step = -step;
    const double limit = CMP2 + kSeriesSlack * step;
    // QRES seen as 22 rows by 9 columns per table, with the third index the table's place in the
    // series.
    lib::Array3<double> qres(QRES, kTableRows, 9);
    LifeTable table;

    double v = CMP;
    for (int k = 1;; ++k) {
        GroupValues q{};
        const Match found = matcher.match(v, q);
        if (found == Match::Stalled) return fail(9, kLevelError, {});
        if (found == Match::OutOfRange) return fail(7, kE0RangeError, {name, v});
        // The matched q are built once more for the stored table, and a refusal there counts as an
        // unusable family.
        if (found == Match::Unbuildable || !buildLifeTable(q, NSEX, 2, LABEL, table))
            return fail(4, kTablesError, {family, sex, NLEVEL});
        const double e0 = table(0, kColE);
        if (!(e0 >= kLowestE0 && e0 <= kHighestE0)) return fail(7, kE0RangeError, {name, v});

        // ARRAY is overwritten at every step, so at the end it holds the last table.
        std::copy(table.data().begin(), table.data().end(), ARRAY.begin());
        CMPVAL[static_cast<std::size_t>(k - 1)] = v;
        IQFLAG[static_cast<std::size_t>(k - 1)] = kTableRows;
        // Row r takes the table's row at age groupStart(r): 0, 1, 5, ..., 100.
        for (int r = 1; r <= kTableRows; ++r)
            for (int c = 1; c <= 9; ++c) qres(r, c, k) = table(groupStart(r), c);
        qres(kTableRows, kColS, k) = 0;
        if (NPLT == 0) {
            report::write(kTitle, {family, sex, name, v, LABEL});
            // Rebuilt with detail 1 only to print it; table already holds the same values.
            buildLifeTable(q, NSEX, 1, LABEL, table);
        }

        if (RNGE == 0) return;
        v += step;
        // The stop is tested before the limit, so a series of exactly 50 values ends without
        // error, while a 51st value inside the limit gives code 2.
        if ((step > 0 && v > limit) || (step < 0 && v < limit)) return;
        if (k == kMaxTables) return fail(2, kLimitError, {});
    }
}

}  // namespace kalv::modelcalc
