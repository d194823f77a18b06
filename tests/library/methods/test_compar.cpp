// COMPAR: the e(0) each model family implies for each age group's observed mortality.
#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "compar/compar.h"
#include "golden.h"
#include "liftb_fixture.h"
#include "report_lines.h"
#include "match/match.h"

using namespace kalv;

// The e(0) that a group of a model table implies in the table's own family, against the e(0)
// it was set to: the comparison builds its own table (separation factors, old-age tail);
// measured: the largest difference is 0.035 years.
constexpr double kImpliedLifeExpectancy = 1.0;

namespace {

// Holds one COMPAR call's inputs and outputs. The sizes follow the 1-based accessors below: `exab`
// and `msgnum` are 18 groups by 9 families, `gof` is 3 statistics by 9 families, and `array` is 9
// columns of 101 ages.
struct ComparCall {
    std::string label = "COMPARISON TEST";
    std::int32_t nfin = 85, ntype = 1, nsex = 1, iopenf = 1, ierror = -1;
    std::array<double, 101> qxmx{};
    std::array<double, 909> array{};
    std::array<double, 27> gof{};
    std::array<std::int32_t, 162> msgnum{};
    std::array<double, 162> exab{};
    std::array<double, 9> difmed{};

    ComparCall() {
        // The -5 sentinel marks entries COMPAR never wrote. Tests use it to find rows past the
        // compared groups, and outputs left untouched after an error.
        gof.fill(-5);
        msgnum.fill(-5);
        exab.fill(-5);
        difmed.fill(-5);
        input(test::kMaleQ);
    }
    ComparCall& input(const test::Schedule& s) {
        // Only the ages `scheduleAge` gives are set. Every other age keeps its earlier value, zero
        // on a fresh call.
        for (std::size_t i = 0; i < s.size(); ++i) qxmx[test::scheduleAge(i)] = s[i];
        return *this;
    }
    ComparCall& run() {
        lib::COMPAR(std::span<char>(label), nfin, ntype, nsex, qxmx, array, gof, msgnum, exab,
                    difmed, iopenf, ierror);
        return *this;
    }
    // Column-major with 18 rows per family: EXAB(4, 2) reads index 3 + 18 = 21. GOF uses 3 rows
    // per family, so GOF(3, 6) reads 2 + 15 = 17.
    double EXAB(int i, int j) const { return exab[(i - 1) + 18 * (j - 1)]; }
    std::int32_t MSGNUM(int i, int j) const { return msgnum[(i - 1) + 18 * (j - 1)]; }
    double GOF(int p, int j) const { return gof[(p - 1) + 3 * (j - 1)]; }
};

// The q column of a model table of family `family` with e(0) = e0, at the ages 0, 1, 5, ...
std::array<double, 101> modelQ(int family, int sex, double e0) {
    std::string label = "MODEL", name = " ";
    std::int32_t nsex = sex, nreg = family, nparm = 4, nage = 0, nplt = 2, iopenf = 0, code = 0;
    double cmp = e0, cmp2 = 0, rnge = 0;
    std::array<double, 18> ave{};
    std::array<double, 909> array{};
    std::array<double, 19 * 9 * 50> qres{};
    std::array<double, 50> cmpval{};
    std::array<std::int32_t, 50> iqflag{};
    // A MATCH call with `cmp` set to the wanted e(0). A nonzero code fails the calling test
    // through EXPECT_EQ, but the table is still returned.
    lib::MATCH(std::span<char>(label), nsex, nreg, nparm, nage, cmp, cmp2, rnge, ave, array, nplt,
               qres, cmpval, iqflag, std::span<char>(name), iopenf, code);
    EXPECT_EQ(code, 0);
    std::array<double, 101> q{};
    // Copies `array[101..201]`, the second of the nine 101-age columns, which holds the model
    // table's q.
    for (int r = 0; r <= 100; ++r) q[r] = array[101 + r];
    return q;
}

}  // namespace

TEST(Compar, AModelTableAgreesWithItsOwnFamily) {
    test::InTempDir dir;
    for (int family : {1, 6}) {
        ComparCall c;
        c.qxmx = modelQ(family, 2, 65.0);
        c.nsex = 2;
        c.nfin = 80;
        c.run();
        ASSERT_EQ(c.ierror, 0);
        // Every group implies about the same e(0) in the table's own family.
        for (int i = 1; i <= 17; ++i)
            EXPECT_NEAR(c.EXAB(i, family), 65.0, kImpliedLifeExpectancy) << family << " " << i;
        // The third statistic of the table's own family must stay small, besides each group's e(0)
        // lying near 65.
        EXPECT_LT(c.GOF(3, family), 0.5);
        for (int i = 1; i <= 17; ++i) EXPECT_EQ(c.MSGNUM(i, family), 0);
    }
}

TEST(Compar, GroupsComparedAndRowsKept) {
    test::InTempDir dir;
    struct Case {
        int nfin, compared;
    } cases[] = {{85, 17}, {65, 14}, {70, 15}};
    for (const auto& cs : cases) {
        ComparCall c;
        c.nfin = cs.nfin;
        c.run();
        ASSERT_EQ(c.ierror, 0);
        for (int j = 1; j <= 9; ++j) {
            for (int i = 1; i <= cs.compared; ++i) EXPECT_NE(c.EXAB(i, j), -5) << cs.nfin;
            for (int i = cs.compared + 1; i <= 18; ++i) {
                EXPECT_EQ(c.EXAB(i, j), -5) << "rows past the compared groups keep their values";
                EXPECT_EQ(c.MSGNUM(i, j), -5);
            }
        }
    }
}

TEST(Compar, BoundsOfTheImpliedLifeExpectancy) {
    test::InTempDir dir;
    ComparCall low;
    low.input(test::kHighQ);
    // The step walks x through 0, 1, 5, 10, ..., 55, the schedule's ages. Each q there is
    // multiplied by 2.2 so that some groups imply an e(0) below the lowest model level.
    for (int x = 0; x <= 55; x += (x == 0 ? 1 : x == 1 ? 4 : 5)) low.qxmx[x] *= 2.2;
    low.run();
    ASSERT_EQ(low.ierror, 0);
    bool sawLow = false;
    for (int i = 1; i <= 17; ++i)
        for (int j = 1; j <= 9; ++j) {
            const double e = low.EXAB(i, j);
            if (low.MSGNUM(i, j) == 1) {
                sawLow = true;
                // A group flagged 1 holds exactly the float constant 19.99 widened to double, so
                // the comparison is exact.
                EXPECT_EQ(e, double(19.99f));
            }
            // Entries marked not available hold 0 (see the test below), so they are left out of
            // the bounds check.
            if (low.MSGNUM(i, j) != lib::kComparNotAvailable) {
                EXPECT_GE(e, double(19.99f));
                EXPECT_LE(e, double(80.01f));
            }
        }
    EXPECT_TRUE(sawLow);
}

TEST(Compar, ChecksAndCodes) {
    test::InTempDir dir;
    struct Case {
        const char* what;
        int nfin, ntype, nsex;
        int badAge;
        double badValue;
        int code;
    } cases[] = {
        {"type 0", 85, 0, 1, -1, 0, 2},      {"sex 0", 85, 1, 0, -1, 0, 3},
        {"open age 90", 90, 1, 1, -1, 0, 1}, {"open age 60", 60, 1, 1, -1, 0, 1},
        {"q of one", 85, 1, 1, 35, 1.0, 4},  {"negative q", 85, 1, 1, 0, -0.1, 4},
    };
    for (const auto& cs : cases) {
        ComparCall c;
        c.nfin = cs.nfin;
        c.ntype = cs.ntype;
        c.nsex = cs.nsex;
        // `badAge` of -1 leaves the schedule as loaded.
        if (cs.badAge >= 0) c.qxmx[cs.badAge] = cs.badValue;
        c.run();
        EXPECT_EQ(c.ierror, cs.code) << cs.what;
        // On every error code the outputs keep their sentinel, so nothing was written before the
        // check failed.
        EXPECT_EQ(c.exab[0], -5) << cs.what;
        EXPECT_EQ(c.gof[0], -5) << cs.what;
    }
}

TEST(Compar, RatesArePrintedButProbabilitiesMatched) {
    test::InTempDir dir;
    ComparCall c;
    c.ntype = 2;
    c.nsex = 2;
    // NTYPE 2 feeds rates; the golden report shows them printed while the matching still works on
    // probabilities.
    c.input(test::kFemaleM);
    c.run();
    ASSERT_EQ(c.ierror, 0);
    KALV_EXPECT_GOLDEN("compar_female_m.res", test::readFile("output.res"));
}

TEST(Compar, ReportAgainstReviewedFile) {
    test::InTempDir dir;
    ComparCall c;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    KALV_EXPECT_GOLDEN("compar_male_q.res", test::readFile("output.res"));
}

TEST(Compar, AFamilyWithoutAMatchingTableIsMarkedNotAvailable) {
    test::InTempDir dir;
    ComparCall c;
    // Index 10 is q(10,5), the fourth group after ages 0, 1 and 5. That is why MSGNUM(4, j) is the
    // entry checked.
    c.qxmx[10] = 1e-9;  // far below every model table's q(10,5)
    c.run();
    ASSERT_EQ(c.ierror, 0);
    int unavailable = 0;
    for (int j = 1; j <= 9; ++j)
        if (c.MSGNUM(4, j) == lib::kComparNotAvailable) {
            ++unavailable;
            // A family without a matching table reports e(0) as 0 for that group, and its
            // statistics still stay finite.
            EXPECT_EQ(c.EXAB(4, j), 0.0);
        }
    EXPECT_GT(unavailable, 0);
    for (double g : c.gof) EXPECT_TRUE(std::isfinite(g));
    EXPECT_NE(test::readFile("output.res").find("N.A."), std::string::npos);
}

// The report's line that begins with `start`.
std::string lineStarting(const std::string& report, const std::string& start) {
    // Searching for a newline before `start` finds only whole-line starts, so the report's first
    // line can never match. With no newline after the match, `npos - at - 1` is huge and `substr`
    // takes the rest of the report; with no match, the result is empty.
    const std::size_t at = report.find("\n" + start);
    if (at == std::string::npos) return {};
    return report.substr(at + 1, report.find('\n', at + 1) - at - 1);
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    // The search restarts one character past each hit, so overlapping occurrences are counted too.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Women with extremely low child mortality: no Latin American or South Asian table has so low a
// q(x,n) at ages 0 to 10, so those families' statistics of the young ages have no values behind
// them and are not available, while the other families' are numbers.
TEST(Compar, AStatisticWithoutValuesIsNotAvailable) {
    test::InTempDir dir;
    ComparCall c;
    c.nsex = 2;
    c.input(test::kFemaleQ);
    // Scaling q(0), q(1,4) and q(5,5) by 0.005 gives child mortality below the first and third
    // families' tables.
    for (int x : {0, 1, 5}) c.qxmx[x] *= 0.005;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    for (int j = 1; j <= 9; ++j) {
        // Families 1 and 3 are the Latin American and South Asian columns, in the heading order of
        // the report.
        const bool none = j == 1 || j == 3;
        int unavailable = 0;
        for (int i = 1; i <= 3; ++i) unavailable += c.MSGNUM(i, j) == lib::kComparNotAvailable;
        EXPECT_EQ(unavailable == 3, none) << j;
        EXPECT_EQ(std::isnan(c.GOF(1, j)), none) << j;
        EXPECT_EQ(std::isnan(c.difmed[j - 1]), none) << j;
        EXPECT_TRUE(std::isfinite(c.GOF(2, j))) << j;
        EXPECT_TRUE(std::isfinite(c.GOF(3, j))) << j;
    }
    const std::string report = test::readFile("output.res");
    const std::string young = lineStarting(report, "     AGES 0 TO 10    :");
    EXPECT_EQ(young.rfind("     AGES 0 TO 10    :       N.A.", 0), 0u) << young;
    // The young line is a 22-column label followed by nine 11-column fields. The third family's
    // field starts at 22 + 2 × 11 = 44, and the whole line is 22 + 99 columns long.
    EXPECT_EQ(young.substr(22 + 2 * 11, 11), "       N.A.") << young;
    EXPECT_EQ(count(young, "N.A."), 2) << young;
    EXPECT_EQ(young.size(), 22u + 9 * 11);
    EXPECT_EQ(count(lineStarting(report, "     AGES 10 AND OVER:"), "N.A."), 0);
    const std::string difference = lineStarting(report, "  MEDN(0-10)-MEDN(10+)");
    EXPECT_EQ(difference.rfind("  MEDN(0-10)-MEDN(10+)       N.A.", 0), 0u) << difference;
    EXPECT_EQ(count(difference, "N.A."), 2) << difference;
}

using test::blanks;
using test::fixedField;

namespace {

// The median of some values: the middle one, or the mean of the two middle ones.
double comparMedian(std::vector<double> v) {
    // `v` is taken by value, so sorting does not reorder the caller's data. The vector must hold
    // at least one value. For example, {3, 1, 2} gives 2, and {4, 1, 3, 2} gives (2 + 3) / 2 =
    // 2.5.
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double meanDeviation(const std::vector<double>& v, double m) {
    double sum = 0;
    // Mean absolute deviation from `m`: for {1, 2, 6} with m = 2, (1 + 0 + 4) / 3 = 5/3.
    for (double x : v) sum += std::fabs(m - x);
    return sum / static_cast<double>(v.size());
}

}  // namespace

// The heading, the first two rows and the summaries typed from their layouts; the summaries
// computed here from the implied e(0) the run returned: medians and mean absolute deviations
// over groups 1-3, 4-14 and 1-14 (NFIN 65).
TEST(Compar, TableAndSummariesReadAsTheirLayouts) {
    test::InTempDir dir;
    ComparCall c;
    c.nfin = 65;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    const std::string dashes =
        "   -------   ----------   " + std::string(53, '-') + "   " + std::string(41, '-');
    std::vector<std::string> block = {
        " COMPARISON OF MODEL AGE PATTERNS OF MORTALITY WITH THOSE OF " + blanks(57) +
            "COMPARISON TEST",
        "",
        "",
        "",
        "",
        blanks(57) + "IMPLIED LIFE EXPECTANCY AT BIRTH",
        dashes,
        "     AGE      EMPIRICAL" + blanks(18) + "ORVANTA MODELS" + blanks(37) +
            "COALE-DEMENY MODELS",
        "    GROUP      Q(X,N)      LATIN AM.  CHILEAN   SO. ASIAN   FAR EAST   GENERAL      WEST"
        "      NORTH       EAST      SOUTH",
        dashes,
        ""};
    const char* groups[] = {"    0- 1", "    1- 5"};
    const int ages[] = {0, 1};
    // Rows for groups 1 and 2 (ages 0 and 1). Each has the group label, 7 blanks and q, then, per
    // family, 5 blanks, "LT" for flag 1, "GT" for flag 2 or two blanks otherwise, and the implied
    // e(0).
    for (int i = 1; i <= 2; ++i) {
        std::string row = std::string(groups[i - 1]) + blanks(7) +
                          fixedField(6, 5, c.qxmx[std::size_t(ages[i - 1])]) + " ";
        for (int j = 1; j <= 9; ++j) {
            const int flag = c.MSGNUM(i, j);
            row += blanks(5) +
                   (flag == 1   ? "LT"
                    : flag == 2 ? "GT"
                                : "  ") +
                   fixedField(4, 1, c.EXAB(i, j));
        }
        block.push_back(row);
    }
    EXPECT_TRUE(test::holdsBlock(test::reportLines(), block));

    std::string young = "     AGES 0 TO 10    :", old = "     AGES 10 AND OVER:",
                all = "     AGES  0 AND OVER:", difference = "  MEDN(0-10)-MEDN(10+)";
    for (int j = 1; j <= 9; ++j) {
        std::vector<double> e1, e2, e3;
        // With NFIN 65 there are 14 groups: groups 1-3 (ages 0-10) go to `e1`, groups 4-14 to
        // `e2`, and `e3` joins them. The last summary line is median(e1) - median(e2).
        for (int i = 1; i <= 14; ++i) (i <= 3 ? e1 : e2).push_back(c.EXAB(i, j));
        e3 = e1;
        e3.insert(e3.end(), e2.begin(), e2.end());
        young += blanks(6) + fixedField(5, 1, meanDeviation(e1, comparMedian(e1)));
        old += blanks(6) + fixedField(5, 1, meanDeviation(e2, comparMedian(e2)));
        all += blanks(6) + fixedField(5, 1, meanDeviation(e3, comparMedian(e3)));
        difference += blanks(6) + fixedField(5, 1, comparMedian(e1) - comparMedian(e2));
    }
    EXPECT_TRUE(test::holdsBlock(
        test::reportLines(),
        {"", "  AVERAGE ABSOLUTE DEVIATION FROM MEDIAN", young, old, all, "", difference}));
}

// Both error texts typed from their layouts.
TEST(Compar, ErrorTextsReadAsTheirLayouts) {
    test::InTempDir dir;
    const std::string banner =
        "     *** ERROR IN COMPAR FOR DATA SET " + blanks(57) + "COMPARISON TEST";
    ComparCall params;
    // Both NFIN 90 and sex 0 are wrong here. The code returned is 3, the sex code from the cases
    // above, while the text lists every parameter.
    params.nfin = 90, params.nsex = 0;
    params.run();
    EXPECT_EQ(params.ierror, 3);
    EXPECT_EQ(test::reportLines(),
              (std::vector<std::string>{
                  " ", banner,
                  "     ERROR DETECTED IN AT LEAST ONE OF THE FOLLOWING INPUT PARAMETERS:", "",
                  "     FINAL CLOSED AGE GROUP MUST BE BETWEEN 60-65 AND 80-85;",
                  "     AGE GROUP 85 -  90 IS THE LAST FOR WHICH DATA IS ENTERED.",
                  "     TYPE OF MORTALITY RATE MUST BE A 1 OR 2.   1 IS ENTERED.",
                  "     SEX MUST BE ENTERED AS 1 OR 2. SEX =   0"}));

    // NFIN 85: the values of ages 0, 1, 5, ..., 80, a line of ten and one of eight.
    ComparCall range;
    // Only 1.5 lies outside zero and one, yet all the values are printed: 0.125 prints as 0.12500,
    // and ages 5-80 print as 0.005 to 0.080.
    range.qxmx[0] = 0.125, range.qxmx[1] = 1.5;
    for (int age = 5; age <= 80; age += 5) range.qxmx[std::size_t(age)] = age / 1000.0;
    range.run();
    EXPECT_EQ(range.ierror, 4);
    EXPECT_EQ(test::reportLines(),
              (std::vector<std::string>{
                  " ", banner,
                  "     INPUT Q(X,N) OR M(X,N) VALUE(S) IS OUTSIDE THE RANGE OF ZERO AND ONE.",
                  "     PLEASE CHECK INPUT VALUES:", "",
                  "     0.12500 1.50000 0.00500 0.01000 0.01500 0.02000 0.02500 0.03000 0.03500 "
                  "0.04000",
                  "     0.04500 0.05000 0.05500 0.06000 0.06500 0.07000 0.07500 0.08000"}));
}
