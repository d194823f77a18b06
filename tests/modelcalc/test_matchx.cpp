// MATCHX on the shipped tables: a level's own table comes back exactly, values between levels
// give tables between them in order, series, refusals and the report.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "matchx_call.h"
#include "temp_dir.h"
#include "tolerances.h"

using kalv::test::kLifeTableRounding;
using kalv::test::kLongChain;
using kalv::test::kModelFileDecimals;
using kalv::test::kRoundingNoise;

using kalv::test::Matchx;
using kalv::test::mltqmaLines;
using kalv::test::mltqmaTable;
using kalv::test::shippedModtab;

namespace {

// The MLTQMA lines are read on the first call only and kept in a function-local static. Every
// later test gets the same const vector, so no test can change what another reads.
const std::vector<std::vector<double>>& shippedLines() {
    static const auto lines = mltqmaLines();
    return lines;
}

// Columns of a table as res() takes them, counted from 1: m at 1, q at 2, l at 3, e at 8 and a at
// 9. Column 6 is checked only in the open group, where it must be 0.
constexpr int kColM = 1, kColQ = 2, kColL = 3, kColS = 6, kColE = 8, kColA = 9;

// l(5) of a table the search met: it takes a level within 1e-9 of the value, relative, and a
// mixture of two levels within 1e-10; 8e-5 at l(5) of 80000.
constexpr double kSurvivorsMet = 1e-3;
// e(20) of a table met between two levels: the mixture is taken within 1e-10 of the value,
// relative; 4.5e-9 at e(20) of 45.
constexpr double kLifeExpectancyMet = 1e-8;

// Names one table of the file by sex, family and level, each counted from 1. The tests treat level
// L as the table whose e(0) is L + 19, so level 41 has e(0) 60.
struct LevelCase {
    int sex, family, level;
};

// Google Test prints this in place of the raw bytes of a case when a parameterised test fails.
void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << "sex " << c.sex << ", family " << c.family << ", level " << c.level;
}

class LevelTables : public testing::TestWithParam<LevelCase> {};

// A value that falls exactly on a level must return that level's own q. So q is compared with
// EXPECT_EQ, bit for bit, while m and a only have to agree to the file's decimals.
TEST_P(LevelTables, ATableOfTheFileComesBackExactlyWhenAskedForItsLevel) {
    const LevelCase c = GetParam();
    const auto& lines = shippedLines();
    // The second argument picks the quantity: 1 is q, 2 is m and 3 is a, matching the columns they
    // are compared with below.
    const auto& q = mltqmaTable(lines, 1, c.sex, c.family, c.level);
    const auto& m = mltqmaTable(lines, 2, c.sex, c.family, c.level);
    const auto& a = mltqmaTable(lines, 3, c.sex, c.family, c.level);

    Matchx call;
    call.nsex = c.sex;
    call.nreg = c.family;
    call.cmp = c.level + 19;  // e(0) of the level
    ASSERT_EQ(call.run(), 0);
    ASSERT_EQ(call.tables(), 1);
    EXPECT_EQ(call.iqflag[0], 22);
    EXPECT_EQ(call.cmpval[0], c.level + 19);
    for (int k = 1; k <= 21; ++k) {
        EXPECT_EQ(call.res(k, kColQ, 1), q[static_cast<std::size_t>(k - 1)]) << "group " << k;
        // m and a as the file holds them, to its 10 decimals.
        EXPECT_NEAR(call.res(k, kColM, 1), m[static_cast<std::size_t>(k - 1)], kModelFileDecimals);
        EXPECT_NEAR(call.res(k, kColA, 1), a[static_cast<std::size_t>(k - 1)], kModelFileDecimals);
    }
    EXPECT_NEAR(call.res(1, kColE, 1), c.level + 19, kLifeTableRounding);
    // Group 22 is the open group 100+. Everyone dies in it, so q is exactly 1 and column 6 is
    // exactly 0.
    EXPECT_EQ(call.res(22, kColQ, 1), 1.0);
    EXPECT_EQ(call.res(22, kColS, 1), 0.0);
    // With 101 entries per column, 7 * 101 is the first entry of the eighth column.
    EXPECT_NEAR(call.array[7 * 101], c.level + 19,
                kLifeTableRounding);  // ARRAY(1, 8): the last table

    // Matched on another column, q(1,4) of the same table, the table is the same.
    Matchx byChild = call;
    byChild.nparm = 2;
    byChild.nage = 1;
    byChild.cmp = q[1];
    ASSERT_EQ(byChild.run(), 0);
    for (int k = 1; k <= 21; ++k)
        EXPECT_EQ(byChild.res(k, kColQ, 1), q[static_cast<std::size_t>(k - 1)]);
}

// One case for each of the nine families, both sexes, with levels from 1 up to 81, so both end
// levels are covered.
INSTANTIATE_TEST_SUITE_P(SomeOfEveryFamily, LevelTables,
                         testing::Values(LevelCase{1, 1, 1}, LevelCase{2, 2, 41},
                                         LevelCase{1, 3, 61}, LevelCase{2, 4, 62},
                                         LevelCase{1, 5, 81}, LevelCase{2, 6, 41},
                                         LevelCase{1, 7, 30}, LevelCase{2, 8, 70},
                                         LevelCase{1, 9, 81}));

// The defaults give West females matched on e(0). From 60 to 61 in steps of 0.1 the call makes 11
// tables. Levels 41 and 42 have e(0) 60 and 61, so every q must lie between theirs and must fall
// strictly from one table to the next.
TEST(Matchx, ValuesBetweenTwoLevelsGiveTablesBetweenThemInOrder) {
    Matchx call;  // West females, e(0) 60.0, 60.1, ..., 61.0
    call.cmp = 60;
    call.cmp2 = 61;
    call.rnge = 0.1;
    ASSERT_EQ(call.run(), 0);
    ASSERT_EQ(call.tables(), 11);
    const auto& lower = mltqmaTable(shippedLines(), 1, 2, 6, 41);
    const auto& upper = mltqmaTable(shippedLines(), 1, 2, 6, 42);
    for (int t = 1; t <= 11; ++t) {
        EXPECT_NEAR(call.res(1, kColE, t), 60 + 0.1 * (t - 1), kLifeTableRounding) << "table " << t;
        EXPECT_NEAR(call.cmpval[static_cast<std::size_t>(t - 1)], 60 + 0.1 * (t - 1),
                    kRoundingNoise);
        for (int k = 1; k <= 21; ++k) {
            const double q = call.res(k, kColQ, t);
            EXPECT_LE(q, lower[static_cast<std::size_t>(k - 1)]);
            EXPECT_GE(q, upper[static_cast<std::size_t>(k - 1)]);
            if (t > 1) {
                EXPECT_LT(q, call.res(k, kColQ, t - 1)) << "table " << t << " group " << k;
            }
        }
    }

    // The same between two levels of l(5), a column that falls as e(0) rises.
    Matchx survivors;
    // Group 3 is age 5, since the groups start at ages 0, 1, 5. From 80000 to 81000 in steps of
    // 250 the call makes 80000, 80250, 80500, 80750 and 81000, which is 5 tables, each with a
    // higher e(0) than the one before.
    survivors.nparm = 3;
    survivors.nage = 5;
    survivors.cmp = 80000;
    survivors.cmp2 = 81000;
    survivors.rnge = 250;
    ASSERT_EQ(survivors.run(), 0);
    ASSERT_EQ(survivors.tables(), 5);
    for (int t = 1; t <= 5; ++t) {
        EXPECT_NEAR(survivors.res(3, kColL, t), 80000 + 250 * (t - 1), kSurvivorsMet);
        if (t > 1) {
            EXPECT_GT(survivors.res(1, kColE, t), survivors.res(1, kColE, t - 1));
        }
    }
}

TEST(Matchx, ColumnsAtAgesAndOverIntervals) {
    // l(3) through the interpolation of early ages, q(15,45) and m(60,20) over intervals, e(20).
    struct Case {
        int nparm, nage, nage2;
        double value;
    };
    // The cases are l(3) at an age inside the early groups, q(15,45) and m(60,20) over intervals,
    // e(20), and m of the open group 100+.
    for (const Case c : {Case{3, 3, 0, 85000}, Case{2, 15, 45, 0.3}, Case{1, 60, 20, 0.03},
                         Case{4, 20, 0, 45}, Case{1, 100, 0, 0.3}}) {
        Matchx call;
        call.nparm = c.nparm;
        call.nage = c.nage;
        call.nage2 = c.nage2;
        call.cmp = c.value;
        ASSERT_EQ(call.run(), 0) << c.nparm << " at " << c.nage;
        const double e0 = call.res(1, kColE, 1);
        EXPECT_GT(e0, 20);
        EXPECT_LT(e0, 100);
        // l(15) is group 5 and l(60) is group 14, because after 0, 1, 5 and 10 the groups go in
        // steps of five years.
        if (c.nparm == 2) {  // 1 - l(60) / l(15)
            EXPECT_NEAR(1 - call.res(14, kColL, 1) / call.res(5, kColL, 1), c.value, kLongChain);
        }
        if (c.nparm == 4) {
            // Group 6 is age 20, so its e must be the value asked for.
            EXPECT_NEAR(call.res(6, kColE, 1), c.value, kLifeExpectancyMet);
        }
    }
}

// From 70 down to 60 with a positive step of 5 gives 70, 65 and 60. The step is taken towards cmp2
// whichever way it lies.
TEST(Matchx, SeriesRunsTowardsTheFinalValueAndStopsAtFiftyTables) {
    Matchx down;
    down.cmp = 70;
    down.cmp2 = 60;
    down.rnge = 5;
    ASSERT_EQ(down.run(), 0);
    ASSERT_EQ(down.tables(), 3);
    EXPECT_EQ(down.cmpval[2], 60);

    // A value beyond the tables ends the series; the tables before it stay.
    Matchx beyond;
    // The series 97, 98, 99 and 100 is made, then 101 lies beyond the tables. The call returns 7
    // and keeps the four tables, the last of them e(0) 100.
    beyond.cmp = 97;
    beyond.cmp2 = 103;
    beyond.rnge = 1;
    EXPECT_EQ(beyond.run(), 7);
    EXPECT_EQ(beyond.tables(), 4);
    EXPECT_EQ(beyond.cmpval[3], 100);
    EXPECT_NEAR(beyond.array[7 * 101], 100, kLifeTableRounding);

    Matchx many;
    many.cmp = 20;
    many.cmp2 = 100;
    many.rnge = 1;
    // From 20 to 100 in steps of 1 would give 81 tables. The call stops at 50 and returns 2, so
    // the last table has e(0) 20 + 49 = 69.
    EXPECT_EQ(many.run(), 2);
    EXPECT_EQ(many.tables(), 50);
    EXPECT_NEAR(many.res(1, kColE, 50), 69, kLifeTableRounding);
}

struct MatchxRefusal {
    const char* what;
    std::int32_t nsex, nreg, nparm, nage, nage2;
    double cmp;
    int code;
};

void PrintTo(const MatchxRefusal& c, std::ostream* os) { *os << c.what; }

class MatchxRefusals : public testing::TestWithParam<MatchxRefusal> {};

// The outputs are set to 7 beforehand. A refusal must clear them to 0, not just leave them as they
// were, and every entry of array must also be 0.
TEST_P(MatchxRefusals, AreReportedByTheirCodeWithNoTable) {
    const MatchxRefusal c = GetParam();
    Matchx call;
    call.nsex = c.nsex;
    call.nreg = c.nreg;
    call.nparm = c.nparm;
    call.nage = c.nage;
    call.nage2 = c.nage2;
    call.cmp = c.cmp;
    call.cmpval[0] = 7;
    call.iqflag[0] = 7;
    EXPECT_EQ(call.run(), c.code);
    EXPECT_EQ(call.iqflag[0], 0);
    EXPECT_EQ(call.cmpval[0], 0);
    for (double v : call.array) ASSERT_EQ(v, 0.0);
}

const double kMatchxNan = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    EveryCode, MatchxRefusals,
    testing::Values(MatchxRefusal{"no sex", -1, 6, 4, 0, 0, 60, 3},
                    MatchxRefusal{"family of the library's codes", 2, 10, 4, 0, 0, 60, 3},
                    MatchxRefusal{"no column", 2, 6, -1, 0, 0, 60, 3},
                    MatchxRefusal{"e at age 3", 2, 6, 4, 3, 0, 60, 10},
                    MatchxRefusal{"negative age", 2, 6, 4, -5, 0, 60, 6},
                    MatchxRefusal{"q of the open group", 2, 6, 2, 100, 0, 0.5, 6},
                    MatchxRefusal{"age beyond 100", 2, 6, 3, 105, 0, 500, 6},
                    MatchxRefusal{"age 7", 2, 6, 4, 7, 0, 60, 8},
                    MatchxRefusal{"interval not ending on a group", 2, 6, 2, 15, 7, 0.3, 11},
                    MatchxRefusal{"negative interval", 2, 6, 1, 15, -5, 0.01, 11},
                    MatchxRefusal{"interval past 100", 2, 6, 2, 90, 15, 0.5, 11},
                    MatchxRefusal{"e(0) below 20", 2, 6, 4, 0, 0, 10, 7},
                    MatchxRefusal{"e(0) above 100", 2, 6, 4, 0, 0, 105, 7},
                    MatchxRefusal{"q(0,1) beyond every table", 1, 3, 2, 0, 0, 0.9, 7},
                    MatchxRefusal{"a value that is not a number", 2, 6, 4, 0, 0, kMatchxNan, 9}),
    [](const testing::TestParamInfo<MatchxRefusal>& info) {
        // Test names may hold only letters, digits and underscores, so every other character
        // becomes '_'; for example "e(0) below 20" becomes "e_0__below_20".
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(Matchx, UnusableTablesAreRefusedWithCode4) {
    using kalv::test::modtabIndex;
    struct Damage {
        const char* what;
        void (*apply)(Matchx&);
    };
    // Each damage hits sex 2, family 6, the one the defaults use. nlevel 82 goes past the 81
    // filled levels and 101 past the array's 100.
    const Damage damages[] = {
        {"all zero", [](Matchx& m) { std::fill(m.modtab.begin(), m.modtab.end(), 0.0); }},
        {"a gap at level 40", [](Matchx& m) { m.modtab[modtabIndex(2, 6, 40, 9)] = 0; }},
        {"a value of 1", [](Matchx& m) { m.modtab[modtabIndex(2, 6, 1, 21)] = 1; }},
        {"not a number", [](Matchx& m) { m.modtab[modtabIndex(2, 6, 81, 1)] = kMatchxNan; }},
        {"one level", [](Matchx& m) { m.nlevel = 1; }},
        {"more levels than the array holds", [](Matchx& m) { m.nlevel = 101; }},
        {"levels beyond those filled", [](Matchx& m) { m.nlevel = 82; }},
    };
    for (const Damage& d : damages) {
        // A fresh call for each damage keeps one damage from adding to another.
        Matchx call;
        d.apply(call);
        EXPECT_EQ(call.run(), 4) << d.what;
        EXPECT_EQ(call.iqflag[0], 0) << d.what;
    }
    // Damage to another family or sex does not matter.
    Matchx other;
    // The damaged cells lie in sex 1 of family 6 and in family 7 of sex 2, neither of which the
    // default call reads.
    other.modtab[modtabIndex(1, 6, 40, 9)] = 0;
    other.modtab[modtabIndex(2, 7, 40, 9)] = 0;
    EXPECT_EQ(other.run(), 0);
}

TEST(Matchx, WritesItsReportWhenAskedTo) {
    // The report goes to output.res in the working directory, so each test runs in its own
    // temporary directory.
    kalv::test::InTempDir dir;
    Matchx call;
    call.iopenf = 1;
    call.cmp = 60;
    call.cmp2 = 65;
    call.rnge = 5;
    ASSERT_EQ(call.run(), 0);
    const std::string report = kalv::test::readFile("output.res");
    EXPECT_NE(report.find("NEW WEST MODEL LIFE TABLE FOR THE FEMALE SEX"), std::string::npos);
    EXPECT_NE(report.find("WITH A VALUE OF E(0)=   60.00000"), std::string::npos);
    EXPECT_NE(report.find("WITH A VALUE OF E(0)=   65.00000"), std::string::npos);
    EXPECT_NE(report.find("FOR THE STUDY OF Test data set"), std::string::npos);
    EXPECT_NE(report.find("AGE        M(X,N)"), std::string::npos);
    EXPECT_NE(report.find("  100 "), std::string::npos);  // the open group 100+

    // A refusal writes its text; report detail 2 writes no tables.
    Matchx refused;
    refused.iopenf = 1;
    refused.nage = 7;
    EXPECT_EQ(refused.run(), 8);
    // The file is compared whole, so each run replaces output.res instead of adding to it.
    EXPECT_EQ(kalv::test::readFile("output.res"),
              " \n     *** ERROR IN MATCHX FOR DATA SET Test data set                           \n"
              "     \"AGE\" MUST BE A MULTIPLE OF 5 WHEN GREATER THAN AGE 5.\n"
              "     A VALUE OF           7 WAS GIVEN.\n");
    Matchx quiet;
    quiet.iopenf = 1;
    // With report detail 2 the file is still rewritten, but it comes out empty.
    quiet.nplt = 2;
    EXPECT_EQ(quiet.run(), 0);
    EXPECT_EQ(kalv::test::readFile("output.res"), "");
}

}  // namespace
