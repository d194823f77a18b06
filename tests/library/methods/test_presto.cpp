// PRESTO: the refusals and their texts, what each open age group and model family makes of the
// regression rows and distributions, and the cells of the returned arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "intercensal_calls.h"
#include "tolerances.h"

using namespace kalv::test;

namespace {

// A mark no result of the call is expected to take by chance; prestoMarkedCall writes it into
// every output array, so a test can tell the cells the call wrote from the cells it left alone.
constexpr double kPrestoUntouched = 7.0;

// l(5) of the model table the match search set to 85000: it stops within 5e-6 of the value,
// relative, 0.425 at 85000.
constexpr double kSurvivorsMatched = 0.5;

// A call whose outputs hold a mark, so that what the call leaves alone shows.
PrestoCall prestoMarkedCall() {
    // The call starts from PrestoCall's defaults. The six Groups arrays, bigarr and bigprm are
    // then marked, and the tests compare each cell with kPrestoUntouched afterwards.
    PrestoCall c;
    for (Groups* g : {&c.r, &c.c, &c.eirx, &c.slx, &c.xval, &c.yval}) g->fill(kPrestoUntouched);
    // bigarr is refilled through assign with its own size, so it keeps whatever length PrestoCall
    // gave it.
    c.bigarr.assign(c.bigarr.size(), kPrestoUntouched);
    c.bigprm.fill(kPrestoUntouched);
    return c;
}

// The censuses with the groups from `nval` on taken into the open group.
void closeAt(PrestoCall& c, int nval) {
    // Groups nval+1 to 18, counted from 1, are added into group nval, so each census total stays
    // the same. For example, nval 14 folds groups 15 to 18 into group 14. Entries after nval keep
    // their old values. Callers pass 14 to 18.
    c.nval = nval;
    for (int k = nval + 1; k <= 18; ++k) {
        c.pop1[nval - 1] += c.pop1[k - 1];
        c.pop2[nval - 1] += c.pop2[k - 1];
    }
}

// Splits at '\n'. getline drops the newline, and a report that ends in a newline gives no empty
// last entry.
std::vector<std::string> prestoLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Compares whole lines rather than searching for substrings, so expected text must match a report
// line exactly, leading spaces included.
bool prestoHasLine(const std::string& report, const std::string& line) {
    for (const std::string& l : prestoLines(report))
        if (l == line) return true;
    return false;
}

// Right-justifies text in a field of the given width by padding on the left. Text as long as the
// field or longer is cut to its first width characters. For example, "31420." in width 12 becomes
// six spaces followed by the number.
std::string prestoRight(const std::string& text, std::size_t width) {
    return text.size() >= width ? text.substr(0, width)
                                : std::string(width - text.size(), ' ') + text;
}

// Rebuilds the refusal banner: the label right-justified in 40 columns, followed by lblave in 32
// more when withPattern is set. There is no trailing newline because prestoHasLine compares single
// lines.
std::string banner(const PrestoCall& c, bool withPattern) {
    return "     *** ERROR IN PRESTO FOR DATA SET " + prestoRight(c.label, 40) +
           (withPattern ? prestoRight(c.lblave, 32) : "");
}

// A caller's female pattern of q(x,n) for the eighteen mortality groups 0-1, 1-5, ..., 80-85.
const Groups kPrestoOwnPattern = {0.1,   0.05,  0.015, 0.01,  0.013, 0.018, 0.02, 0.023, 0.028,
                                  0.035, 0.047, 0.065, 0.095, 0.135, 0.2,   0.28, 0.38,  0.5};

// Counts lines exactly 125 characters long that begin with four spaces and have a dash in the
// seventh column. OpenGroupSetsTheRowsAndTheGroupsCompared expects three of them for each group
// compared, 3 * nags.
int resultRows(const std::string& report) {
    int n = 0;
    for (const std::string& l : prestoLines(report))
        if (l.size() == 125 && l[6] == '-' && l.substr(0, 4) == "    ") ++n;
    return n;
}

}  // namespace

// Each case changes a few fields of a marked call. The loop then checks the code, the banner and
// each expected line, and then checks that the call wrote no results.
TEST(Presto, RefusalsWriteTheirTextAndNothingElse) {
    struct Case {
        const char* what;
        std::function<void(PrestoCall&)> change;
        std::int32_t code;
        bool withPattern;  // the banner carries LBLAVE
        std::vector<std::string> textLines;
    };
    // A case with no textLines checks only its code and banner. withPattern is false for the
    // open-group, sex/family/column and age refusals, whose banners omit lblave.
    const Case cases[] = {
        {"open group 60+",
         [](PrestoCall& c) { c.nval = 13; },
         1,
         false,
         {"     FINAL OPEN AGE GROUP MUST BE BETWEEN 65+ AND 85+, BUT",
          "     A FINAL OPEN AGE GROUP OF  60+ IS GIVEN."}},
        {"open group 90+",
         [](PrestoCall& c) { c.nval = 19; },
         1,
         false,
         {"     A FINAL OPEN AGE GROUP OF  90+ IS GIVEN."}},
        {"sex 3 with a bad month: the sex is checked first",
         [](PrestoCall& c) {
             // Sex 3 together with month 13 returns code 3 rather than 4, so the sex, family and
             // column checks come before the month check. The block prints all three parameters,
             // whether or not each one is bad.
             c.nsex = 3;
             c.month1 = 13;
         },
         3,
         false,
         {"     INPUT ERROR IN AT LEAST ONE OF THE FOLLOWING PARAMETERS:", "",
          "     SEX MUST BE 1 OR 2. SEX =   3",
          "     MODEL LIFE TABLE PATTERN MUST BE BETWEEN 0 AND 9. THE CODE ENTERED IS   1",
          "     MODEL LIFE TABLE COLUMN IS INDICATED BY A VALUE BETWEEN 1 AND 4. THE CODE "
          "ENTERED IS   3"}},
        {"column 5",
         [](PrestoCall& c) { c.nparm = 5; },
         3,
         false,
         {"     MODEL LIFE TABLE COLUMN IS INDICATED BY A VALUE BETWEEN 1 AND 4. THE CODE "
          "ENTERED IS   5"}},
        {"family 10",
         [](PrestoCall& c) { c.nreg = 10; },
         3,
         false,
         {"     MODEL LIFE TABLE PATTERN MUST BE BETWEEN 0 AND 9. THE CODE ENTERED IS  10"}},
        {"first month 0",
         [](PrestoCall& c) { c.month1 = 0; },
         4,
         true,
         {"     THE MONTH MUST BE AN INTEGER VALUE FROM 1 TO 12,", "     FIRST ENUMERATION IS    0",
          "     SECOND ENUMERATION IS  10"}},
        {"second month 13",
         [](PrestoCall& c) { c.month2 = 13; },
         4,
         true,
         {"     SECOND ENUMERATION IS  13"}},
        {"PSTAR5 of 1",
         [](PrestoCall& c) { c.pstar5 = 1; },
         6,
         true,
         {"     PROBABILITY OF SURVIVING TO AGE 1 (PSTAR1) AND 5 (PSTAR5) ARE  90000.0 AND      "
          "1.0 RESPECTIVELY.",
          "     PSTAR1 AND PSTAR5 MUST BE IN THE RANGE OF 1 AND 100000, AND PSTAR1 MUST BE "
          "GREATER THAN PSTAR5."}},
        {"PSTAR1 of 100000", [](PrestoCall& c) { c.pstar1 = 100000; }, 6, true, {}},
        {"PSTAR1 equal to PSTAR5", [](PrestoCall& c) { c.pstar1 = c.pstar5; }, 6, true, {}},
        {"PSTAR5 not a number",
         [](PrestoCall& c) { c.pstar5 = std::numeric_limits<double>::quiet_NaN(); },
         6,
         true,
         {}},
        {"second year before the first",
         [](PrestoCall& c) { c.year2 = 1959; },
         7,
         true,
         {"     THE YEAR OF THE SECOND ENUMERATION CANNOT BE LESS THAN THE YEAR OF THE FIRST "
          "ENUMERATION.",
          "     FIRST ENUMERATION  - 1960", "     SECOND ENUMERATION - 1959"}},
        {"censuses on the same date",
         [](PrestoCall& c) {
             // The expected text puts the first census in July 1960. The same year and month
             // therefore give a period of zero, and dates in this refusal print as a month name
             // and a year.
             c.year2 = 1960;
             c.month2 = 7;
         },
         kalv::lib::kPrestoPeriodNotPositive,
         true,
         {"     THE SECOND ENUMERATION MUST BE LATER THAN THE FIRST ENUMERATION.",
          "     FIRST ENUMERATION  - JUL 1960", "     SECOND ENUMERATION - JUL 1960"}},
        {"second census earlier in the same year",
         [](PrestoCall& c) {
             // Month 3 of 1960 is before the first census in July 1960, so the period is negative,
             // and that takes the same code as a period of zero.
             c.year2 = 1960;
             c.month2 = 3;
         },
         kalv::lib::kPrestoPeriodNotPositive,
         true,
         {"     SECOND ENUMERATION - MAR 1960"}},
        {"own pattern of 13 groups",
         [](PrestoCall& c) {
             // Only the first 13 q values are set, through group 55-60. The text counts the values
             // supplied against the 14 required through 60-65.
             c.nreg = 0;
             for (int i = 0; i < 13; ++i) c.ave[i] = kPrestoOwnPattern[i];
         },
         8,
         true,
         {"     AT LEAST 14 CONSECUTIVE INPUT Q(X,N) VALUES FOR THE USER DEFINED MODEL ARE "
          "REQUIRED",
          "     (I.E., THROUGH AGE GROUP 60-65), BUT ONLY 13 ARE SUPPLIED."}},
        {"own pattern all zero",
         [](PrestoCall& c) { c.nreg = 0; },
         8,
         true,
         {"     (I.E., THROUGH AGE GROUP 60-65), BUT ONLY  1 ARE SUPPLIED."}},
        {"own pattern with a zero inside: not a short pattern",
         [](PrestoCall& c) {
             // A zero inside the pattern does not cut it short: the result is code 9, a value
             // outside the range, not code 8. With nval 15 the listing shows fifteen values, ten
             // to a line.
             c.nreg = 0;
             c.nval = 15;
             c.ave = kPrestoOwnPattern;
             c.ave[4] = 0;
         },
         9,
         true,
         {"     INPUT USER DEFINED MODEL Q(X,N) VALUES MUST BE BETWEEN 0 AND 1. Q(X,N) VALUES "
          "ENTERED ARE:",
          "", "  0.10000 0.05000 0.01500 0.01000 0.00000 0.01800 0.02000 0.02300 0.02800 0.03500",
          "  0.04700 0.06500 0.09500 0.13500 0.20000"}},
        {"own pattern with a value of 1",
         [](PrestoCall& c) {
             // A q of exactly 1 in the last group is refused with code 9 too, so the accepted
             // range excludes both 0 and 1.
             c.nreg = 0;
             c.ave = kPrestoOwnPattern;
             c.ave[17] = 1;
         },
         9,
         true,
         {}},
        {"age 7 for the model",
         [](PrestoCall& c) { c.nage = 7; },
         10,
         false,
         {"     \"AGE\" MUST BE A MULTIPLE OF 5 WHEN GREATER THAN AGE 5.",
          "     A VALUE OF    7 WAS GIVEN."}},
        {"age 3 for e(x)",
         [](PrestoCall& c) {
             // With nparm 4 (e(x)), an age of 3 gives code 11. Under the default column, an age of
             // 7 instead gives code 10 because it is not a multiple of 5.
             c.nparm = 4;
             c.nage = 3;
         },
         11,
         false,
         {"     \"AGE\" MAY BE SET TO 2, 3 OR 4 ONLY FOR SURVIVORS TO AGE 2, 3 OR 4, NOT FOR "
          "M(X,N), Q(X,N) OR E(X)."}},
        {"model e(0) above 80.05",
         [](PrestoCall& c) {
             // An e(0) of 80.2 is past the limit of 80.05 named in the case, so no model table is
             // built and code 5 follows. InputsAtTheEdgesOfTheirRanges shows that 80 does not give
             // code 5.
             c.nparm = 4;
             c.nage = 0;
             c.cmp = 80.2;
         },
         5,
         true,
         {"     CALCULATION OF MODEL LIFE TABLE WAS NOT SUCESSFUL AND NO TABLE WAS PRINTED.",
          "     PLEASE CHECK INPUT DATA FOR POSSIBLE ERROR."}},
        {"model e(0) below 19.95",
         [](PrestoCall& c) {
             // This is the lower counterpart: 19.9 is below 19.95 and gives code 5, while 20 does
             // not.
             c.nparm = 4;
             c.nage = 0;
             c.cmp = 19.9;
         },
         5,
         true,
         {}},
        {"model age beyond the table: no table, so no e(0)",
         [](PrestoCall& c) { c.nage = 90; },
         5,
         true,
         {}},
        {"empty census",
         [](PrestoCall& c) {
             // With both censuses all zero, the text names group 0-5. The later cases name 10-15
             // and 85+, and they show both censuses' values for the group that fails.
             c.pop1.fill(0);
             c.pop2.fill(0);
         },
         kalv::lib::kPrestoPopulationNotPositive,
         true,
         {"     POPULATION OF EVERY AGE GROUP MUST BE GREATER THAN ZERO AT BOTH ENUMERATIONS.",
          "     AGE GROUP  0- 5:   FIRST ENUMERATION          0.;   SECOND ENUMERATION          "
          "0."}},
        {"a group missing at the first census",
         [](PrestoCall& c) { c.pop1[2] = 0; },
         kalv::lib::kPrestoPopulationNotPositive,
         true,
         {"     AGE GROUP 10-15:   FIRST ENUMERATION          0.;   SECOND ENUMERATION     "
          "165454."}},
        {"a negative open group",
         [](PrestoCall& c) { c.pop2[17] = -5; },
         kalv::lib::kPrestoPopulationNotPositive,
         true,
         {"     AGE GROUP 85+  :   FIRST ENUMERATION       4141.;   SECOND ENUMERATION         "
          "-5."}},
        {"a population that is not a number",
         [](PrestoCall& c) { c.pop2[6] = std::numeric_limits<double>::quiet_NaN(); },
         kalv::lib::kPrestoPopulationNotPositive,
         true,
         {"     AGE GROUP 30-35:   FIRST ENUMERATION      66623.;   SECOND ENUMERATION"
          "************"}},
        {"survivors that do not fall between 5 and 10",
         [](PrestoCall& c) {
             // A q of 1e-300 for group 5-10 passes the check that each q lies in (0, 1). It is the
             // case for the kPrestoSurvivorsNotFalling code, which fits survivors that do not fall
             // between ages 5 and 10.
             c.nreg = 0;
             c.ave = kPrestoOwnPattern;
             c.ave[2] = 1e-300;
             c.nparm = 4;
             c.nage = 0;
             c.cmp = 60;
         },
         kalv::lib::kPrestoSurvivorsNotFalling,
         true,
         {"     SURVIVORS OF THE CHOSEN MODEL LIFE TABLE MUST DECREASE WITH AGE, BUT"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case gets a fresh marked call, so marks and counts from one case cannot carry into
        // the next.
        PrestoCall c = prestoMarkedCall();
        k.change(c);
        c.run();
        EXPECT_EQ(c.ierror, k.code);
        EXPECT_TRUE(prestoHasLine(c.report, banner(c, k.withPattern))) << c.report;
        for (const std::string& line : k.textLines)
            EXPECT_TRUE(prestoHasLine(c.report, line)) << line;
        // Only the model matching may have written before the refusal.
        EXPECT_EQ(c.report.find("INTEGRATED ESTIMATES"), std::string::npos);
        // Even a refusal sets xval[0] and yval[0] to 0. Every other cell checked here must still
        // hold the mark.
        EXPECT_EQ(c.xval[0], 0);
        EXPECT_EQ(c.yval[0], 0);
        for (const Groups* g : {&c.r, &c.c, &c.eirx, &c.slx})
            for (double v : *g) EXPECT_EQ(v, kPrestoUntouched);
        for (int k2 = 1; k2 < 18; ++k2) EXPECT_EQ(c.xval[k2], kPrestoUntouched);
        for (double v : c.bigarr) EXPECT_EQ(v, kPrestoUntouched);
        for (double v : c.bigprm) EXPECT_EQ(v, kPrestoUntouched);
        // After a refusal, all three counts are -1.
        EXPECT_EQ(c.numprn, -1);
        EXPECT_EQ(c.nags, -1);
        EXPECT_EQ(c.nnoag, -1);
    }
}

// The open-group refusal starts its report with " \n". The year refusal starts with four empty
// lines and then a space.
TEST(Presto, RefusalTextsBeginAsTheirLayoutsSay) {
    PrestoCall open;
    open.nval = 13;
    open.run();
    EXPECT_EQ(open.report.substr(0, 2), " \n");
    PrestoCall year;
    year.year2 = 1959;
    year.run();
    EXPECT_EQ(year.report.substr(0, 5), "\n\n\n\n ");
}

TEST(Presto, PopulationsWithoutAPositiveThetaEndInTheRegression) {
    // Numbers that grow with age: the dependent variable falls as the independent one rises.
    PrestoCall c = prestoMarkedCall();
    // Each group has the same size at both censuses, so every group's growth rate r is 0, as r[0]
    // shows below.
    for (int k = 1; k <= 18; ++k) c.pop1[k - 1] = c.pop2[k - 1] = 1000.0 * k;
    c.run();
    // Code 2 is returned after the head and the table of characteristics have been written. That
    // is why numprn 16, nags 3, yval and bigprm are filled, while bigarr keeps its mark and nnoag
    // stays -1.
    ASSERT_EQ(c.ierror, 2);
    const std::string text =
        "$\n     *** ERROR IN PRESTO FOR DATA SET " + prestoRight(c.label, 40) +
        "\n     EITHER POPULATION IS NOT CLOSED (EXPERIENCES SUBSTANTIAL MIGRATION) OR\n"
        "     QUALITY OF INPUT DATA INSUFFICIENT TO PRODUCE MEANINGFUL TABLE.\n";
    // The size check comes first, so the substr offset below cannot wrap around.
    ASSERT_GE(c.report.size(), text.size());
    EXPECT_EQ(c.report.substr(c.report.size() - text.size()), text);
    // The head and the table of characteristics stand; the regression's results do not.
    EXPECT_NE(c.report.find("INTEGRATED ESTIMATES"), std::string::npos);
    EXPECT_NE(c.report.find("     TOTAL"), std::string::npos);
    EXPECT_EQ(c.report.find("REGRESSION RESULTS"), std::string::npos);
    EXPECT_EQ(c.numprn, 16);
    EXPECT_EQ(c.nags, 3);
    EXPECT_EQ(c.r[0], 0);
    EXPECT_NE(c.yval[5], kPrestoUntouched);
    EXPECT_NE(c.bigprm[6], kPrestoUntouched);
    for (double v : c.bigarr) EXPECT_EQ(v, kPrestoUntouched);
    EXPECT_EQ(c.nnoag, -1);
}

TEST(Presto, ExtremeGrowthEndsInTheRegressionNotInNumbersWithoutValue) {
    // A second census a thousand million times the first in one group: the growth rate's
    // exponentials run out of range.
    PrestoCall c = prestoMarkedCall();
    // Multiplying group 9 of the second census by 1e300 makes the call fail with code 2 and leave
    // bigarr unwritten.
    c.pop2[8] *= 1e300;
    c.run();
    EXPECT_EQ(c.ierror, 2);
    for (double v : c.bigarr) EXPECT_EQ(v, kPrestoUntouched);
}

TEST(Presto, OpenGroupSetsTheRowsAndTheGroupsCompared) {
    struct Case {
        std::int32_t nval, nreg;
        int numprn, nags, nnoag;
        const char* lastGroup;
    };
    // The rows read nval, nreg, numprn, nags, nnoag and the last group. With 85+, family 1
    // compares 18 groups and family 6 compares 17, ending at 80+. Open groups 75+ to 85+ all give
    // nags 3.
    const Case cases[] = {
        {14, 1, 12, 1, 14, "65+"}, {15, 1, 13, 2, 15, "70+"}, {16, 1, 14, 3, 16, "75+"},
        {17, 1, 15, 3, 17, "80+"}, {18, 1, 16, 3, 18, "85+"}, {18, 6, 16, 3, 17, "80+"},
        {14, 8, 12, 1, 14, "65+"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.nval) + " family " + std::to_string(k.nreg));
        PrestoCall c = prestoMarkedCall();
        closeAt(c, k.nval);
        c.nreg = k.nreg;
        c.run();
        ASSERT_EQ(c.ierror, 0) << c.report;
        EXPECT_EQ(c.numprn, k.numprn);
        EXPECT_EQ(c.nags, k.nags);
        EXPECT_EQ(c.nnoag, k.nnoag);
        EXPECT_EQ(resultRows(c.report), 3 * k.nags);
        EXPECT_EQ(c.xval[1], 0);
        // The Coale-Demeny tables end at 80+.
        EXPECT_EQ(c.slx[17] == 0, k.nreg >= 6);
        EXPECT_NE(c.report.find(std::string(" ") + k.lastGroup + "\n"), std::string::npos);
        // Rows and groups beyond those of the call keep what the caller passed.
        const int rows = 3 * k.nags;
        // Column 1 is written for rows 1 to 3*nags, and column 10 for rows 10 to 9+3*nags. Row 20
        // holds the observed proportions in columns 15 to 14+nnoag. Row 19, and rows 10 to 20 in
        // columns 1 to 9, are never written.
        for (int row = 1; row <= 9; ++row) {
            EXPECT_EQ(c.big(row, 1) != kPrestoUntouched, row <= rows) << row;
            EXPECT_EQ(c.big(row + 9, 10) != kPrestoUntouched, row <= rows) << row;
        }
        for (int col = 15; col <= 32; ++col) {
            EXPECT_EQ(c.big(20, col) != kPrestoUntouched, col - 14 <= k.nnoag) << col;
            EXPECT_EQ(c.big(19, col), kPrestoUntouched);
        }
        for (int row = 10; row <= 20; ++row)
            for (int col = 1; col <= 9; ++col) EXPECT_EQ(c.big(row, col), kPrestoUntouched);
        // The adjusted proportions of each row add to one.
        for (int row = 1; row <= rows; ++row) {
            double total = 0, observed = 0;
            for (int i = 1; i <= k.nnoag; ++i) {
                total += c.big(row, 14 + i);
                observed += c.big(20, 14 + i);
            }
            EXPECT_NEAR(total, 1, kSinglePrecision);
            EXPECT_NEAR(observed, 1, kRoundingNoise);
        }
    }
}

TEST(Presto, CoaleDemenyComparesTheCensusGroup80To85WithTheAdjusted80Plus) {
    PrestoCall c;
    c.nreg = 6;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    // Row 20, column 31, the 17th group (80-85), is that group's geometric mean of the two
    // censuses over the sum of the geometric means of groups 1 to 17. Column 32, for 85+, is 0.
    double total = 0;
    for (int i = 0; i < 17; ++i) total += std::sqrt(c.pop1[i] * c.pop2[i]);
    EXPECT_DOUBLE_EQ(c.big(20, 31), std::sqrt(c.pop1[16] * c.pop2[16]) / total);
    EXPECT_EQ(c.big(20, 32), 0);
}

TEST(Presto, AnOwnPatternEndingAt65ClosesTheCensusesAt70) {
    PrestoCall c;
    c.nreg = 0;
    // A pattern of 14 q values ends at 60-65, so slx[14] is 0 and numprn 13, nags 2 and nnoag 14
    // follow.
    for (int i = 0; i < 14; ++i) c.ave[i] = kPrestoOwnPattern[i];
    c.nparm = 4;
    c.nage = 0;
    c.cmp = 55;
    c.run();
    ASSERT_EQ(c.ierror, 0) << c.report;
    EXPECT_EQ(c.slx[14], 0);
    EXPECT_EQ(c.numprn, 13);
    EXPECT_EQ(c.nags, 2);
    // The adjusted tables are open at 65: fourteen groups compared, the last 65+.
    EXPECT_EQ(c.nnoag, 14);
    double p1 = 0, p2 = 0;
    // The censuses are closed at 70, so groups 15 to 18 are summed. Groups 16 to 18 then take the
    // same rate as group 15, 70+.
    for (int i = 14; i < 18; ++i) {
        p1 += kCensus1[i];
        p2 += kCensus2[i];
    }
    // Months 1 and 7 of one year give a period of 0.5 in
    // CensusesInOneYearTakeThePeriodFromTheMonths. The 10.25 here therefore matches the default
    // censuses: July 1960 and a second census in month 10 of 1970.
    const double t = 10.25;
    EXPECT_DOUBLE_EQ(c.r[14], std::log(p2 / p1) / t);
    for (int k = 16; k <= 18; ++k) EXPECT_EQ(c.r[k - 1], c.r[14]);
    EXPECT_NE(c.report.find("     70+  " + prestoRight("31420.", 12) + prestoRight("40686.", 12)),
              std::string::npos)
        << c.report;
    EXPECT_NE(
        c.report.find("USER SUPPLIED FOR " + prestoRight(c.label, 40) + prestoRight(c.lblave, 32)),
        std::string::npos);
}

TEST(Presto, InputsAtTheEdgesOfTheirRanges) {
    struct Case {
        const char* what;
        std::function<void(PrestoCall&)> change;
        bool refused;
        std::int32_t code;
    };
    // Each case sits just inside a limit and passes when ierror is not the code of the refusal
    // that limit would bring.
    const Case cases[] = {
        {"PSTAR1 just below 100000, PSTAR5 just above 1",
         [](PrestoCall& c) {
             c.pstar1 = 99999.9;
             c.pstar5 = 1.1;
         },
         false, 6},
        {"model e(0) of 80",
         [](PrestoCall& c) {
             c.nparm = 4;
             c.nage = 0;
             c.cmp = 80;
         },
         false, 5},
        {"model e(0) of 20",
         [](PrestoCall& c) {
             c.nparm = 4;
             c.nage = 0;
             c.cmp = 20;
         },
         false, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        PrestoCall c;
        k.change(c);
        c.run();
        EXPECT_EQ(c.ierror == k.code, k.refused) << c.ierror;
    }
}

TEST(Presto, CensusesInOneYearTakeThePeriodFromTheMonths) {
    PrestoCall c;
    c.year2 = 1960;
    c.month1 = 1;
    c.month2 = 7;
    c.pop2 = kCensus1;
    // Every group grows by 1.01 over half a year, so both the total rate bigprm[6] and group 4's
    // rate r[3] are log(1.01) / 0.5, about 0.0199.
    for (double& v : c.pop2) v *= 1.01;
    c.run();
    ASSERT_EQ(c.ierror, 0) << c.report;
    EXPECT_NEAR(c.bigprm[6], std::log(1.01) / 0.5, kFewUlps);
    EXPECT_NEAR(c.r[3], std::log(1.01) / 0.5, kFewUlps);
}

TEST(Presto, PointsAndTheirVariables) {
    PrestoCall c;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    const double t = 10.25;
    double tot1 = 0, tot2 = 0;
    for (int i = 0; i < 18; ++i) {
        tot1 += kCensus1[i];
        tot2 += kCensus2[i];
    }
    // bigprm[4] and bigprm[5] hold the census totals, and bigprm[6] holds their yearly growth
    // rate.
    EXPECT_EQ(c.bigprm[4], tot1);
    EXPECT_EQ(c.bigprm[5], tot2);
    EXPECT_DOUBLE_EQ(c.bigprm[6], std::log(tot2 / tot1) / t);
    EXPECT_DOUBLE_EQ(c.r[0], std::log(kCensus2[0] / kCensus1[0]) / t);
    // The point at exact age 10 (k = 3).
    const double g = std::sqrt(tot1 * tot2);
    // The point at exact age 10 uses groups 2 and 3, 5-10 and 10-15. Its c is the fourth root of
    // their four census values, divided by 5 times the geometric mean of the two totals.
    const double c3 =
        std::pow(kCensus1[1] * kCensus2[1] * kCensus1[2] * kCensus2[2], 0.25) / (5 * g);
    EXPECT_DOUBLE_EQ(c.c[2], c3);
    // eirx at age 10 adds up the growth of groups 1 and 2, the five-year groups below age 10. yval
    // divides pstar5 times eirx by c scaled to a radix of 100000.
    EXPECT_DOUBLE_EQ(c.eirx[2], std::exp(-5 * (c.r[0] + c.r[1])));
    EXPECT_DOUBLE_EQ(c.xval[2], c.slx[1] / c.slx[2] - 1);
    EXPECT_DOUBLE_EQ(c.yval[2], c.pstar5 * c.eirx[2] / (c3 * 100000));
    EXPECT_EQ(c.slx[0], 100000);
    EXPECT_EQ(c.slx[1], c.bigprm[1]);
    // slx[0] is the radix 100000, and slx[1] is the matched l(5), which lies within
    // kSurvivorsMatched of 85000.
    EXPECT_NEAR(c.bigprm[1], 85000, kSurvivorsMatched);
}

TEST(Presto, SignChangesCountEveryPointWhateverTheRange) {
    PrestoCall c;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    // For each of the nine rows, column 4 counts the sign changes of the residual y - b*x - a
    // between neighbouring points 2 to 17, taken with that row's slope (column 1) and intercept
    // (column 2).
    for (int row = 1; row <= 9; ++row) {
        const double b = c.big(row, 1), a = c.big(row, 2);
        int changes = 0;
        for (int k = 3; k <= 17; ++k) {
            const double before = c.yval[k - 2] - b * c.xval[k - 2] - a;
            const double now = c.yval[k - 1] - b * c.xval[k - 1] - a;
            if (before * now < 0) ++changes;
        }
        EXPECT_EQ(c.big(row, 4), changes) << row;
    }
}

TEST(Presto, SlopeInterceptLifeExpectanciesAndProportionsHoldSinglePrecision) {
    PrestoCall c;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    auto single = [](double v) { return static_cast<double>(static_cast<float>(v)) == v; };
    bool doubleSeen = false;
    for (int row = 1; row <= 9; ++row) {
        // Columns 1, 2, 8, 9 and 10 to 32 of rows 1 to 9 must survive a round trip through float
        // unchanged.
        for (int col : {1, 2, 8, 9}) EXPECT_TRUE(single(c.big(row, col))) << row << "," << col;
        for (int col = 10; col <= 32; ++col) EXPECT_TRUE(single(c.big(row, col))) << col;
        // The broad adjusted proportions are single-precision sums of the group proportions.
        const int broad[6][2] = {{0, 0}, {1, 1}, {2, 3}, {4, 10}, {11, 13}, {14, 18}};
        for (int b = 1; b <= 5; ++b) {
            float sum = 0;
            for (int i = broad[b][0]; i <= broad[b][1]; ++i)
                sum += static_cast<float>(c.big(row, 14 + i));
            EXPECT_EQ(c.big(row, 9 + b), static_cast<double>(sum)) << b;
            EXPECT_DOUBLE_EQ(c.big(row + 9, 9 + b), c.big(20, 9 + b) / sum);
        }
        for (int i = 1; i <= 18; ++i)
            EXPECT_NEAR(c.big(row + 9, 14 + i), c.big(20, 14 + i) / c.big(row, 14 + i),
                        kSinglePrecision * c.big(row + 9, 14 + i));
        // Columns 3 and 6, and column 15 of the ratio rows, may carry double values, and at least
        // one such value must appear.
        if (!single(c.big(row, 6)) || !single(c.big(row, 3)) || !single(c.big(row + 9, 15)))
            doubleSeen = true;
    }
    EXPECT_TRUE(doubleSeen);
    // The birth rate comes from the unrounded intercept.
    EXPECT_NEAR(c.big(1, 6), 1 / c.big(1, 2), kSinglePrecision * c.big(1, 6));
    EXPECT_NE(c.big(1, 6), 1 / c.big(1, 2));
}
