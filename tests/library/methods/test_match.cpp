// MATCH: the level searches of every family, series of tables, the e(0) range, the report
// detail switch and the ten error codes with their texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "icm/icm.h"
#include "match_call.h"
#include "report.h"
#include "tolerances.h"

using kalv::test::kLongChain;

namespace {

using kalv::test::MatchCall;

// A caller's own pattern: q(x,n) of the groups 0-1 to 80-85.
const double kMatchOwnPattern[18] = {0.1,   0.05,  0.015, 0.01,  0.013, 0.018, 0.02, 0.023, 0.028,
                                     0.035, 0.047, 0.065, 0.095, 0.135, 0.2,   0.28, 0.39,  0.52};

// Selects the caller's own pattern (NREG 0) and copies its first groups values into AVE, clearing
// the rest, so the first zero marks where the pattern ends. For example, 14 groups fill 0-1
// through 60-65.
void setOwnPattern(MatchCall& c, int groups) {
    c.nreg = 0;
    for (int i = 0; i < 18; ++i) c.ave[i] = i < groups ? kMatchOwnPattern[i] : 0;
}

// Right-aligns a label in 40 columns by padding blanks on the left. "MATCH TEST" has 10
// characters, so it gets 30 blanks in front.
std::string a40(const std::string& text) { return std::string(40 - text.size(), ' ') + text; }

// The error and warning headers carry the data set label right-aligned in 40 columns. The expected
// texts below assume the call's label reads "MATCH TEST".
const std::string kError = "     *** ERROR IN MATCH FOR DATA SET " + a40("MATCH TEST") + "\n";
const std::string kWarning = "     *** WARNING IN MATCH FOR DATA SET " + a40("MATCH TEST") + "\n";

// Relative error below the float nearest 5e-6, widened to double. For a target of 60, the value
// must lie within about 0.0003 of it.
bool withinTolerance(double value, double target) {
    return std::fabs(value - target) / std::fabs(target) < double(5e-6f);
}

// ---------------------------------------------------------------------------------------------
// Every error code, with the text it writes. A call that ends before any table leaves CMPVAL and
// IQFLAG cleared.

struct ErrorCase {
    // Serves as the test's name and as its printed form.
    const char* name;
    // The changes this case makes to a default call before it runs.
    std::function<void(MatchCall&)> setup;
    // The IERROR the call must return.
    int code;
    // The whole report text the call must leave, which is empty when nothing is written.
    std::string text;
    // How many tables were finished before the error. Those tables keep IQFLAG 19 and keep their
    // CMPVAL unchecked, while every slot after them must be zero.
    int tablesBefore = 0;
};

// Codes 1 to 10 in order. Some codes have several cases, because each bound or input check writes
// its own text.
const ErrorCase kErrorCases[] = {
    {"NoLevelWithinFortyTrials",
     [](MatchCall& c) {
         // The own pattern is flat at 0.1 and q at age 1 is asked to reach 2e-12. Code 1 is a
         // warning, not an error, and its text ends by saying no table is printed.
         c.nreg = 0;
         c.ave.fill(0.1);
         c.nparm = 2;
         c.nage = 1;
         c.cmp = 2e-12;
     },
     1,
     "\n\n" + kWarning +
         "     ITERATION LIMIT EXCEEDED ATTEMPTING TO INTERPOLATE FOR MODEL LIFE TABLE\n"
         "     MODEL LIFE TABLE NOT PRINTED\n\n\n\n"},
    {"FiftyOneTables",
     [](MatchCall& c) {
         // From 20 to 80 by 1 asks for 61 tables. Only 50 are made, with slots 0 to 49 flagged,
         // and then code 2 stops the series.
         c.cmp = 20;
         c.cmp2 = 80;
         c.rnge = 1;
     },
     2,
     "$\n" + kError +
         "     EXECUTION STOPPED BECAUSE LIMIT OF 50 CALCULATED LIFE TABLES PERMITTED.\n",
     50},
    {"SexOutOfRange", [](MatchCall& c) { c.nsex = 3; }, 3,
     " \n" + kError +
         "     INPUT ERROR IN AT LEAST ONE OF THE FOLLOWING PARAMETERS:\n\n"
         "     SEX MUST BE 1 OR 2. SEX =   3\n"
         "     MODEL LIFE TABLE PATTERN MUST BE BETWEEN 0 AND 9. THE CODE ENTERED IS   1\n"
         "     MODEL LIFE TABLE COLUMN IS INDICATED BY A VALUE BETWEEN 1 AND 4. THE CODE "
         "ENTERED IS   4\n"},
    {"FamilyAndColumnOutOfRangeEvenWithQOnly",
     [](MatchCall& c) {
         // Both the family and the column are out of range. NPLT 4 silences the report elsewhere,
         // yet this input-error text is still written.
         c.nreg = 10;
         c.nparm = 0;
         c.nplt = 4;
     },
     3,
     " \n" + kError +
         "     INPUT ERROR IN AT LEAST ONE OF THE FOLLOWING PARAMETERS:\n\n"
         "     SEX MUST BE 1 OR 2. SEX =   1\n"
         "     MODEL LIFE TABLE PATTERN MUST BE BETWEEN 0 AND 9. THE CODE ENTERED IS  10\n"
         "     MODEL LIFE TABLE COLUMN IS INDICATED BY A VALUE BETWEEN 1 AND 4. THE CODE "
         "ENTERED IS   0\n"},
    {"OwnPatternWithAGap",
     [](MatchCall& c) {
         // A zero at group 40-45 inside a 15-group pattern counts as a value out of range, giving
         // code 4 rather than a short pattern. All 15 values are listed, ten to a line.
         setOwnPattern(c, 15);
         c.ave[9] = 0;
     },
     4,
     " \n" + kError +
         "     INPUT USER DEFINED MODEL Q(X,N) VALUES MUST BE BETWEEN 0 AND 1. Q(X,N) VALUES "
         "ENTERED ARE:\n"
         "\n"
         "  0.10000 0.05000 0.01500 0.01000 0.01300 0.01800 0.02000 0.02300 0.02800 0.00000\n"
         "  0.04700 0.06500 0.09500 0.13500 0.20000\n"},
    {"OwnPatternAboveOne",
     [](MatchCall& c) {
         // The open group 80-85 is above one, so all 18 values are listed.
         setOwnPattern(c, 18);
         c.ave[17] = 1.25;
     },
     4,
     " \n" + kError +
         "     INPUT USER DEFINED MODEL Q(X,N) VALUES MUST BE BETWEEN 0 AND 1. Q(X,N) VALUES "
         "ENTERED ARE:\n"
         "\n"
         "  0.10000 0.05000 0.01500 0.01000 0.01300 0.01800 0.02000 0.02300 0.02800 0.03500\n"
         "  0.04700 0.06500 0.09500 0.13500 0.20000 0.28000 0.39000 1.25000\n"},
    {"OwnPatternTooShort", [](MatchCall& c) { setOwnPattern(c, 13); }, 5,
     " \n" + kError +
         "     AT LEAST 14 CONSECUTIVE INPUT Q(X,N) VALUES FOR THE USER DEFINED MODEL ARE "
         "REQUIRED\n"
         "     (I.E., THROUGH AGE GROUP 60-65), BUT ONLY 13 ARE SUPPLIED.\n"},
    {"AgeAboveTheBoundOfQ",
     [](MatchCall& c) {
         // For q (column 2), ages above 80 are refused: age 85 is the open group.
         c.nparm = 2;
         c.nage = 85;
     },
     6,
     " \n" + kError +
         "     THE VALUE FOR \"AGE\" MUST BE BETWEEN 0 AND 80 FOR THIS TABLE.\n"
         "     A VALUE OF   85 IS GIVEN.\n"},
    {"NegativeAge",
     [](MatchCall& c) {
         // A negative age gets the same code and text as one above the bound.
         c.nreg = 6;
         c.nage = -5;
     },
     6,
     " \n" + kError +
         "     THE VALUE FOR \"AGE\" MUST BE BETWEEN 0 AND 80 FOR THIS TABLE.\n"
         "     A VALUE OF   -5 IS GIVEN.\n"},
    {"AgeAboveTheBoundOfAShortOwnPattern",
     [](MatchCall& c) {
         // With only 14 groups, through 60-65, the age bound falls to 65.
         setOwnPattern(c, 14);
         c.nage = 70;
     },
     6,
     " \n" + kError +
         "     THE VALUE FOR \"AGE\" MUST BE BETWEEN 0 AND 65 FOR THIS TABLE.\n"
         "     A VALUE OF   70 IS GIVEN.\n"},
    {"LifeExpectancyAboveEighty", [](MatchCall& c) { c.cmp = 85; }, 7,
     "$\n\n\n" + kError +
         "     REQUESTED PARAMETER RELATES TO A LIFE TABLE WITH A LIFE \n"
         "     EXPECTANCY AT BIRTH OUTSIDE THE RANGE OF 20 YEARS TO 80 YEARS.\n"
         "     NO MODEL LIFE TABLE CALCULATED FOR E( 0)=   85.00000\n"},
    {"OwnPatternAboveNinety",
     [](MatchCall& c) {
         // The own pattern allows e(0) up to 90, so 90.1 is just outside.
         setOwnPattern(c, 18);
         c.cmp = 90.1;
     },
     7,
     "$\n\n\n" + kError +
         "     REQUESTED PARAMETER RELATES TO A LIFE TABLE WITH A LIFE \n"
         "     EXPECTANCY AT BIRTH OUTSIDE THE RANGE OF 20 YEARS TO 90 YEARS.\n"
         "     NO MODEL LIFE TABLE CALCULATED FOR E( 0)=   90.10000\n"},
    {"OwnPatternBelowTwenty",
     [](MatchCall& c) {
         // The lower bound for the own pattern is 20 as well, so 19.9 fails.
         setOwnPattern(c, 18);
         c.cmp = 19.9;
     },
     7,
     "$\n\n\n" + kError +
         "     REQUESTED PARAMETER RELATES TO A LIFE TABLE WITH A LIFE \n"
         "     EXPECTANCY AT BIRTH OUTSIDE THE RANGE OF 20 YEARS TO 80 YEARS.\n"
         "     NO MODEL LIFE TABLE CALCULATED FOR E( 0)=   19.90000\n"},
    {"RangeTextNotWrittenWithoutReport",
     [](MatchCall& c) {
         // Under NPLT 3 the range error returns code 7 but writes no text.
         c.nreg = 7;
         c.nplt = 3;
         c.cmp = 19.9;
     },
     7, ""},
    {"AgeOffTheGrid", [](MatchCall& c) { c.nage = 7; }, 8,
     " \n" + kError +
         "     \"AGE\" MUST BE A MULTIPLE OF 5 WHEN GREATER THAN AGE 5.\n"
         "     A VALUE OF    7 WAS GIVEN.\n"},
    {"ImpossibleProbability",
     [](MatchCall& c) {
         // No table can give q 0.9 at the default age, so the level search fails with code 9.
         c.nparm = 2;
         c.cmp = 0.9;
     },
     9, " \n" + kError + "     COULD NOT SET LIFE TABLE TO REQUESTED LEVEL.\n"},
    {"ValueNotANumber", [](MatchCall& c) { c.cmp = std::nan(""); }, 9,
     " \n" + kError + "     COULD NOT SET LIFE TABLE TO REQUESTED LEVEL.\n"},
    {"SingleAgeForAnotherColumn", [](MatchCall& c) { c.nage = 3; }, 10,
     " \n" + kError +
         "     \"AGE\" MAY BE SET TO 2, 3 OR 4 ONLY FOR SURVIVORS TO AGE 2, 3 OR 4, NOT FOR "
         "M(X,N), Q(X,N) OR E(X).\n"},
};

// gtest prints a failing parameter with this. Only the name is printed, since the setup function
// has no text form.
void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class MatchError : public testing::TestWithParam<ErrorCase> {};

// Each error case runs once, and its code, its whole report and the cleared series arrays are
// checked.
TEST_P(MatchError, WritesItsTextAndReturnsItsCode) {
    const ErrorCase& e = GetParam();
    MatchCall c;
    // Filling with -1 lets the test see that the call itself clears every slot it does not fill.
    c.cmpval.fill(-1);
    c.iqflag.fill(-1);
    e.setup(c);
    c.run();
    EXPECT_EQ(c.ierror, e.code);
    EXPECT_EQ(c.report, e.text);
    for (int k = 0; k < 50; ++k) {
        // Slot k holds a finished table only if k is below tablesBefore.
        EXPECT_EQ(c.iqflag[k], k < e.tablesBefore ? 19 : 0) << k;
        if (k >= e.tablesBefore) {
            EXPECT_EQ(c.cmpval[k], 0) << k;
        }
    }
}

// The third argument names each instance after its case, for example
// AllCodes/MatchError.WritesItsTextAndReturnsItsCode/SexOutOfRange.
INSTANTIATE_TEST_SUITE_P(AllCodes, MatchError, testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Series of values.

struct SeriesCase {
    // The first value, the last value and the step, passed unchanged to CMP, CMP2 and RNGE.
    double cmp, cmp2, rnge;
    // The values expected in CMPVAL, in order.
    std::vector<double> values;
    // The IERROR that ends the series.
    int code;
};

// Counts from first to last inclusive. The 1e-9 slack keeps the last value when repeated addition
// of the step lands just above it. fromTo(20, 69, 1) gives 50 values.
std::vector<double> fromTo(double first, double last, double step) {
    std::vector<double> v;
    for (double x = first; x <= last + 1e-9; x += step) v.push_back(x);
    return v;
}

// A number as a test's name may hold it.
std::string nameOf(double x) {
    std::ostringstream text;
    text << std::abs(x);
    std::string name = (x < 0 ? "Minus" : "") + text.str();
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

// For example, {60, 70, 5} becomes "From60To70By5".
std::string seriesName(const SeriesCase& c) {
    return "From" + nameOf(c.cmp) + "To" + nameOf(c.cmp2) + "By" + nameOf(c.rnge);
}

void PrintTo(const SeriesCase& c, std::ostream* out) { *out << seriesName(c); }

class MatchSeries : public testing::TestWithParam<SeriesCase> {};

// Each value asked for must give one table, whose e(0) in RES row 1, column 8 matches its CMPVAL.
// Every slot after the last table must be zero.
TEST_P(MatchSeries, GivesATableForEachValue) {
    const SeriesCase& s = GetParam();
    MatchCall c;
    c.cmp = s.cmp;
    c.cmp2 = s.cmp2;
    c.rnge = s.rnge;
    c.run();
    EXPECT_EQ(c.ierror, s.code);
    const int n = static_cast<int>(s.values.size());
    for (int k = 1; k <= 50; ++k) {
        SCOPED_TRACE(k);
        if (k <= n) {
            EXPECT_NEAR(c.cmpval[k - 1], s.values[k - 1], kLongChain);
            EXPECT_EQ(c.iqflag[k - 1], 19);
            // RES(1, 8, k) is e(0) of the k-th table, since column 8 holds e(x) in ARRAY and RES
            // alike.
            EXPECT_TRUE(withinTolerance(c.res(1, 8, k), c.cmpval[k - 1])) << c.res(1, 8, k);
        } else {
            EXPECT_EQ(c.cmpval[k - 1], 0);
            EXPECT_EQ(c.iqflag[k - 1], 0);
        }
    }
    // ARRAY holds the last table computed, also when a later value failed.
    if (s.code == 0 || s.code == 2) {
        // Code 2 stops only after the 50th table is stored, so ARRAY's e(0) equals the last stored
        // table's.
        EXPECT_EQ(c.at(0, 8), c.res(1, 8, n));
    }
}

// A step of 0 gives only the first value. The order of CMP and CMP2 sets the direction, whatever
// the step's sign. A step of 3 stops at 69, below 70. From 20 to 80 stops after 50 tables with
// code 2. From 75 to 85, 85 is out of range, so code 7 follows two tables.
INSTANTIATE_TEST_SUITE_P(
    Values, MatchSeries,
    testing::Values(SeriesCase{60, 0, 0, {60}, 0}, SeriesCase{60, 90, 0, {60}, 0},
                    SeriesCase{60, 70, 5, {60, 65, 70}, 0},
                    SeriesCase{60, 70, 3, {60, 63, 66, 69}, 0},
                    SeriesCase{70, 60, 5, {70, 65, 60}, 0}, SeriesCase{70, 60, -5, {70, 65, 60}, 0},
                    SeriesCase{60, 60, 5, {60}, 0}, SeriesCase{20, 80, 1, fromTo(20, 69, 1), 2},
                    SeriesCase{20, 69, 1, fromTo(20, 69, 1), 0},
                    SeriesCase{75, 85, 5, {75, 80}, 7}),
    [](const auto& info) { return seriesName(info.param); });

// ---------------------------------------------------------------------------------------------
// Matching e(0) in every family and sex gives a table with that e(0); the series arrays hold the
// abridged rows of that table, ending with the open group.

struct FamilyCase {
    int family, sex;
};

// For example, {3, 2} becomes "Family3Females".
std::string familyName(const FamilyCase& c) {
    return "Family" + std::to_string(c.family) + (c.sex == 1 ? "Males" : "Females");
}

void PrintTo(const FamilyCase& c, std::ostream* out) { *out << familyName(c); }

class MatchFamily : public testing::TestWithParam<FamilyCase> {};

// Family 0 means the full 18-group own pattern.
TEST_P(MatchFamily, LifeExpectancyAtBirth) {
    const auto [family, sex] = GetParam();
    for (double target : {25.0, 60.0, 78.5}) {
        SCOPED_TRACE(target);
        MatchCall c;
        c.nsex = sex;
        if (family == 0)
            setOwnPattern(c, 18);
        else
            c.nreg = family;
        c.cmp = target;
        c.run();
        ASSERT_EQ(c.ierror, 0);
        EXPECT_TRUE(withinTolerance(c.at(0, 8), target)) << c.at(0, 8);
        // Families 6 and above end with the open group 80, giving 18 rows. The others end at 85,
        // giving 19.
        const int rows = family >= 6 ? 18 : 19;
        EXPECT_EQ(c.iqflag[0], rows);
        EXPECT_EQ(c.cmpval[0], target);
        const int age[19] = {0,  1,  5,  10, 15, 20, 25, 30, 35, 40,
                             45, 50, 55, 60, 65, 70, 75, 80, 85};
        // Each RES row is ARRAY's row at the group's starting age. The one exception is column 6
        // of the open group, which RES sets to zero.
        for (int r = 1; r <= rows; ++r)
            for (int col = 1; col <= 9; ++col)
                if (r < rows || col != 6) {
                    EXPECT_EQ(c.res(r, col, 1), c.at(age[r - 1], col));
                }
        EXPECT_EQ(c.res(rows, 6, 1), 0);
        // Everyone in the open group dies, so its q is 1.
        EXPECT_EQ(c.res(rows, 2, 1), 1);
    }
}

// All ten families, 0 to 9, for both sexes: 20 instances.
INSTANTIATE_TEST_SUITE_P(EveryFamily, MatchFamily, testing::ValuesIn([] {
                             std::vector<FamilyCase> v;
                             for (int f = 0; f <= 9; ++f)
                                 for (int s = 1; s <= 2; ++s) v.push_back({f, s});
                             return v;
                         }()),
                         [](const auto& info) { return familyName(info.param); });

// ---------------------------------------------------------------------------------------------
// The other columns, and the single ages 2 to 4 of l(x) through the early-age interpolation.

struct ColumnCase {
    // column is NPARM: 1 to 4 pick M, Q, L or E, which are the letters at those places in "_MQLE".
    // age is NAGE and target is CMP.
    int family, sex, column, age;
    double target;
};

// For example, {2, 1, 4, 10} becomes "Family2E10".
std::string columnName(const ColumnCase& c) {
    return "Family" + std::to_string(c.family) + std::string("_MQLE")[c.column] +
           std::to_string(c.age);
}

void PrintTo(const ColumnCase& c, std::ostream* out) {
    *out << columnName(c) << " sex " << c.sex << " target " << c.target;
}

class MatchColumn : public testing::TestWithParam<ColumnCase> {};

TEST_P(MatchColumn, ReturnedTableHoldsTheValue) {
    const ColumnCase& p = GetParam();
    MatchCall c;
    c.nsex = p.sex;
    if (p.family == 0)
        setOwnPattern(c, 16);
    else
        c.nreg = p.family;
    c.nparm = p.column;
    c.nage = p.age;
    c.cmp = p.target;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    // Maps NPARM to ARRAY's column: 1, 2 and 3 keep their number, and 4 (E) is column 8.
    const int col[5] = {0, 1, 2, 3, 8};
    double value = c.at(p.age, col[p.column]);
    if (p.age >= 2 && p.age <= 4) {
        // The returned table carries l(5) in the single-age rows; the value matched is the one
        // the interpolation gives from the table's first three probabilities.
        std::string label = "X";
        std::array<double, 18> q{};
        std::array<double, 6> slx{}, qs{};
        std::array<double, 8> t{};
        // ICM is given q of 0-1, 1-5 and 5-10, taken at ARRAY's rows 0, 1 and 5.
        q[0] = c.at(0, 2);
        q[1] = c.at(1, 2);
        q[2] = c.at(5, 2);
        std::int32_t nplt = 2, iopenf = 0, ierror = 0;
        kalv::lib::ICM(label, q, slx, nplt, t, qs, iopenf, ierror);
        // SLX is indexed by single age here, so slx[3] is l(3).
        value = slx[p.age];
    }
    EXPECT_TRUE(withinTolerance(value, p.target)) << value;
}

// The cases cover each column, the own pattern, both sexes, and the single ages 2, 3 and 4 of
// l(x).
INSTANTIATE_TEST_SUITE_P(
    Columns, MatchColumn,
    testing::Values(ColumnCase{1, 1, 1, 60, 0.02}, ColumnCase{6, 2, 1, 0, 0.05},
                    ColumnCase{0, 2, 1, 70, 0.06}, ColumnCase{3, 2, 2, 1, 0.05},
                    ColumnCase{9, 1, 2, 75, 0.3}, ColumnCase{0, 1, 2, 70, 0.25},
                    ColumnCase{5, 1, 3, 5, 85000}, ColumnCase{8, 2, 3, 60, 70000},
                    ColumnCase{4, 2, 3, 3, 90000}, ColumnCase{7, 1, 3, 2, 88000},
                    ColumnCase{0, 1, 3, 4, 87000}, ColumnCase{2, 1, 4, 10, 55},
                    ColumnCase{6, 1, 4, 80, 5.5}, ColumnCase{0, 2, 4, 75, 9}),
    [](const auto& info) { return columnName(info.param); });

// ---------------------------------------------------------------------------------------------
// The e(0) range of a table: 80.05 and 90.05 pass, values beyond them do not.

TEST(MatchRange, BoundsOfLifeExpectancy) {
    struct Case {
        int family;
        double target;
        int code;
    };
    // Families 1 and 6 pass 80.05 and fail 80.06. The own pattern passes 90.05 and fails 90.06.
    // 20.0 passes and 19.9 fails.
    for (const Case& r :
         {Case{1, 80.05, 0}, Case{1, 80.06, 7}, Case{6, 80.05, 0}, Case{6, 80.06, 7},
          Case{0, 90.05, 0}, Case{0, 90.06, 7}, Case{4, 20.0, 0}, Case{4, 19.9, 7}}) {
        SCOPED_TRACE(testing::Message() << r.family << " " << r.target);
        MatchCall c;
        if (r.family == 0)
            setOwnPattern(c, 18);
        else
            c.nreg = r.family;
        c.nsex = 2;
        c.cmp = r.target;
        c.run();
        EXPECT_EQ(c.ierror, r.code);
        // A success stores one table with its family's row count, and a failure leaves the slot
        // cleared.
        EXPECT_EQ(c.iqflag[0], r.code == 0 ? (r.family >= 6 ? 18 : 19) : 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Report detail.

TEST(MatchDetail, QColumnOnly) {
    MatchCall c;
    // Filling ARRAY with 7 shows which cells the call overwrites.
    c.array.assign(c.array.size(), 7.0);
    c.nreg = 8;
    c.nparm = 2;
    c.nage = 1;
    c.cmp = 0.04;
    c.cmp2 = 0.02;
    c.rnge = 0.01;
    // Under NPLT 4, neither report nor table file is written, and the series arrays stay cleared.
    c.nplt = 4;
    c.run();
    EXPECT_EQ(c.ierror, 0);
    EXPECT_EQ(c.report, "");
    EXPECT_EQ(c.table, "");
    EXPECT_EQ(c.iqflag[0], 0);
    EXPECT_EQ(c.cmpval[0], 0);
    // ARRAY holds the table of the first value, 0.04, even though the series runs on to 0.02.
    EXPECT_TRUE(withinTolerance(c.at(1, 2), 0.04));
    for (int age = 0; age <= 100; ++age)
        for (int col = 1; col <= 9; ++col) {
            // Family 8's groups start at 0, 1 and 5 to 75, and 80 is its open group, where q is 1.
            // Only the q column is filled, and all else stays zero.
            const bool groupStart = age == 0 || age == 1 || (age >= 5 && age <= 75 && age % 5 == 0);
            if (col == 2 && groupStart)
                EXPECT_GT(c.at(age, col), 0) << age;
            else if (col == 2 && age == 80)
                EXPECT_EQ(c.at(age, col), 1);
            else
                EXPECT_EQ(c.at(age, col), 0) << age << " " << col;
        }
}

TEST(MatchDetail, WhatEachSwitchWrites) {
    // Asks for e(0) 60 and 65, two tables, under the given switch.
    auto run = [](int nplt) {
        MatchCall c;
        c.nplt = nplt;
        c.cmp = 60;
        c.cmp2 = 65;
        c.rnge = 5;
        c.run();
        EXPECT_EQ(c.ierror, 0);
        return c;
    };
    // NPLT 0 writes a "$" title, the table heading and the value line. NPLT 1 drops the title, and
    // NPLT 2 and 3 write no report at all.
    const MatchCall full = run(0), noTitle = run(1), silent = run(2), tableOnly = run(3);
    EXPECT_NE(full.report.find("$\n"), std::string::npos);
    EXPECT_NE(full.report.find("MODEL LIFE TABLE FOR THE"), std::string::npos);
    EXPECT_NE(full.report.find("/C/ VALUE GIVEN"), std::string::npos);
    EXPECT_EQ(noTitle.report.find("$"), std::string::npos);
    EXPECT_NE(noTitle.report.find("MODEL LIFE TABLE FOR THE"), std::string::npos);
    EXPECT_EQ(silent.report, "");
    EXPECT_EQ(tableOnly.report, "");
    // The table file is the same whatever is printed.
    EXPECT_FALSE(full.table.empty());
    EXPECT_EQ(noTitle.table, full.table);
    EXPECT_EQ(silent.table, full.table);
    EXPECT_EQ(tableOnly.table, full.table);
}

// Called by another method with IOPENF 0, MATCH writes into the files its caller has open and
// leaves them open.
TEST(MatchDetail, InnerCallWritesIntoTheCallersFiles) {
    // A fresh directory, so output.res and output.csv hold only this test's writes.
    kalv::test::InTempDir dir;
    {
        // The inner block ends the caller's files before they are read back.
        kalv::report::ReportFiles files(1, kalv::report::Files::ReportAndTable);
        kalv::report::write(R"(" CALLER")");
        MatchCall c;
        c.iopenf = 0;
        std::string label = c.label, lblave = c.lblave;
        kalv::lib::MATCH(label, c.nsex, c.nreg, c.nparm, c.nage, c.cmp, c.cmp2, c.rnge, c.ave,
                         c.array, c.nplt, c.qres, c.cmpval, c.iqflag, lblave, c.iopenf, c.ierror);
        EXPECT_EQ(c.ierror, 0);
        EXPECT_TRUE(kalv::report::reportIsOpen());
        EXPECT_TRUE(kalv::report::tableIsOpen());
        kalv::report::write(R"(" AFTER")");
    }
    // The report holds just the caller's two lines, and the table file begins with a
    // blank-line-separated age header and ends at the open group 85.
    EXPECT_EQ(kalv::test::readFile("output.res"), " CALLER\n AFTER\n");
    const std::string table = kalv::test::readFile("output.csv");
    EXPECT_EQ(table.rfind("\n\nage,", 0), 0u);
    EXPECT_NE(table.find("\n   85,"), std::string::npos);
}

}  // namespace
