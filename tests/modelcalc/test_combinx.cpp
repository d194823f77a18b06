// COMBINX on the shipped tables: a table rebuilt from its own indices, the early-age
// alternatives, refusals and the report.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "combinx.h"
#include "model_files.h"
#include "temp_dir.h"
#include "tolerances.h"

using kalv::test::kLifeTableRounding;
using kalv::test::kLongChain;
using kalv::test::kRoundingNoise;

namespace {

using kalv::test::shippedModtab;

// Columns of ARRAY, counted from 1, holding q(x,n), l(x) and e(x).
constexpr int kQColumn = 2, kLColumn = 3, kEColumn = 8;

// Relative: q(5,5) to q(15,5) of a rebuilt table come from the pattern fitted to both ends, not
// from the table; measured: they agree to 2e-18 here.
constexpr double kFittedChildAges = 0.1;
// e(0) of a table rebuilt from the indices of the level named for e(0) 60; measured: 2.5e-9.
constexpr double kLevelLifeExpectancy = 0.1;

// One COMBINX call's arguments with defaults: males of family 3, early ages given as survivors
// (nslx 1) and the adult index as e(20) (ne20 1). ierror starts at -1, so a 0 after run means the
// call set it.
struct Combinx {
    std::string label = "Combined" + std::string(80, ' ');
    std::int32_t nsex = 1, nreg = 3, nslx = 1, ne20 = 1, nq15 = 0, nlevel = 81, nplt = 0,
                 iopenf = 0, ierror = -1;
    double e20 = 0, sl1 = 0, sl5 = 0;
    std::vector<double> modtab = shippedModtab();
    std::vector<double> array = std::vector<double>(101 * 9, 0.0);
    std::vector<double> cmbout = std::vector<double>(10, 0.0);

    std::int32_t run() {
        kalv::modelcalc::COMBINX(label, nsex, nreg, nslx, ne20, e20, sl1, sl5, nq15, modtab, nlevel,
                                 array, cmbout, nplt, iopenf, ierror);
        return ierror;
    }
    // ARRAY(age + 1, column)
    double at(int age, int column) const {
        // Ages run down each column, 101 to a column: e(20) is element 20 + 101 * 7 = 727.
        return array[static_cast<std::size_t>(age + 101 * (column - 1))];
    }
};

// A shipped level's q(x,n) and the indices that follow from them directly.
struct Known {
    double l1, l5, q15_45;
    std::vector<double> q;
};

// l(1) = 100000(1 − q(0,1)) and l(5) = l(1)(1 − q(1,4)). Elements 3 and 4 take the chain to age
// 15, and elements 5 to 13 take it to age 60, the group from x to x+5 being element x/5 + 2.
// q(15,45) is 1 − l(60)/l(15).
Known knownTable(int sex, int family, int level) {
    const auto lines = kalv::test::mltqmaLines();
    const auto& q = kalv::test::mltqmaTable(lines, 1, sex, family, level);
    Known k;
    k.q = q;
    k.l1 = 100000.0 * (1 - q[0]);
    k.l5 = k.l1 * (1 - q[1]);
    double l15 = k.l5;
    for (int g = 3; g <= 4; ++g) l15 *= 1 - q[static_cast<std::size_t>(g - 1)];
    double l60 = l15;
    for (int g = 5; g <= 13; ++g) l60 *= 1 - q[static_cast<std::size_t>(g - 1)];
    k.q15_45 = 1 - l60 / l15;
    return k;
}

TEST(Combinx, ATableIsRebuiltFromItsOwnIndices) {
    // South Asian males at e(0) 60 (level 41): e(20) of that table, its l(1) and l(5).
    Combinx e20Probe;
    Known k = knownTable(1, 3, 41);
    // e(20) of the level's table, from a run on its q(15,45): the adult table is then that level.
    e20Probe.ne20 = 2;
    e20Probe.nq15 = 45;
    e20Probe.e20 = k.q15_45;
    e20Probe.sl1 = k.l1;
    e20Probe.sl5 = k.l5;
    ASSERT_EQ(e20Probe.run(), 0);
    for (int g = 6; g <= 21; ++g) {
        // Groups 6 to 21 start at ages 20 to 95, which lie wholly inside the adult range fitted to
        // the level's own q(15,45).
        const int x = 5 * (g - 2);
        EXPECT_NEAR(e20Probe.at(x, kQColumn), k.q[static_cast<std::size_t>(g - 1)], kLongChain)
            << x;
    }
    const double e20 = e20Probe.at(20, kEColumn);

    Combinx call;
    call.e20 = e20;
    call.sl1 = k.l1;
    call.sl5 = k.l5;
    ASSERT_EQ(call.run(), 0);
    EXPECT_NEAR(call.at(0, kQColumn), k.q[0], kRoundingNoise);
    EXPECT_NEAR(call.at(1, kQColumn), k.q[1], kRoundingNoise);
    EXPECT_NEAR(call.at(20, kEColumn), e20, kLifeTableRounding);
    // The ages between come from the pattern fitted to both ends, close to the table's own.
    for (int x : {5, 10, 15}) {
        // The q element for age x is x/5 + 1: x 5 gives element 2, q(5,5), and x 15 gives element
        // 4, q(15,5).
        const double own = k.q[static_cast<std::size_t>(x / 5 + 1)];
        EXPECT_NEAR(call.at(x, kQColumn), own, kFittedChildAges * own) << x;
    }
    EXPECT_NEAR(call.at(0, kEColumn), 60, kLevelLifeExpectancy);
    // A whole table to age 100.
    for (int x = 5; x <= 95; x += 5) EXPECT_GT(call.at(x, kQColumn), 0);
    // The open group from 100 has q exactly 1, with survivors still above zero.
    EXPECT_EQ(call.at(100, kQColumn), 1.0);
    EXPECT_GT(call.at(100, kLColumn), 0);
}

TEST(Combinx, EarlyAgesFromEitherSurvivorsOrProbabilities) {
    Known k = knownTable(2, 7, 50);
    Combinx bySurvivors;
    bySurvivors.nsex = 2;
    bySurvivors.nreg = 7;
    bySurvivors.e20 = 50;
    bySurvivors.sl1 = k.l1;
    bySurvivors.sl5 = k.l5;
    ASSERT_EQ(bySurvivors.run(), 0);

    // The same table given as probabilities: sl1 is q(0,1), and sl5 is q(0,5) = 1 − l(5)/100000.
    Combinx byProbabilities = bySurvivors;
    byProbabilities.nslx = 2;
    byProbabilities.sl1 = k.q[0];
    byProbabilities.sl5 = 1 - k.l5 / 100000.0;
    ASSERT_EQ(byProbabilities.run(), 0);
    for (int x : {0, 1, 5, 10, 15, 20, 60, 95})
        EXPECT_NEAR(byProbabilities.at(x, kQColumn), bySurvivors.at(x, kQColumn), kLongChain) << x;

    // Only l(5), or only q(0,5): the first two groups are those of the family's table with that
    // value.
    Combinx onlyL5 = bySurvivors;
    // sl1 0 means no l(1) is given, only l(5).
    onlyL5.sl1 = 0;
    ASSERT_EQ(onlyL5.run(), 0);
    EXPECT_NEAR(onlyL5.at(5, kLColumn), k.l5, kLifeTableRounding);
    Combinx onlyQ5 = byProbabilities;
    onlyQ5.sl1 = 0;
    ASSERT_EQ(onlyQ5.run(), 0);
    EXPECT_NEAR(onlyQ5.at(0, kQColumn), onlyL5.at(0, kQColumn), kLongChain);
    EXPECT_NEAR(onlyQ5.at(1, kQColumn), onlyL5.at(1, kQColumn), kLongChain);

    // Only l(1): q(1,4) comes from the fitted pattern.
    Combinx onlyL1 = bySurvivors;
    // sl5 0 means no l(5) is given, only l(1).
    onlyL1.sl5 = 0;
    ASSERT_EQ(onlyL1.run(), 0);
    EXPECT_NEAR(onlyL1.at(1, kLColumn), k.l1, kLifeTableRounding);
    EXPECT_GT(onlyL1.at(1, kQColumn), 0);
}

// One refused call: the arguments that differ from the defaults, and the ierror code expected.
struct RefusalCase {
    const char* what;
    std::int32_t nsex, nreg, nslx, ne20, nq15;
    double e20, sl1, sl5;
    int code;
};

// Names each parameterised case by its description in test output.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.what; }

class CombinxRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(CombinxRefusals, LeaveTheTableAsPassed) {
    const RefusalCase c = GetParam();
    Combinx call;
    call.nsex = c.nsex;
    call.nreg = c.nreg;
    call.nslx = c.nslx;
    call.ne20 = c.ne20;
    call.nq15 = c.nq15;
    call.e20 = c.e20;
    call.sl1 = c.sl1;
    call.sl5 = c.sl5;
    EXPECT_EQ(call.run(), c.code);
    // A refused call must leave ARRAY all zero, as it was created.
    for (double v : call.array) ASSERT_EQ(v, 0.0);
}

const double kNan = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    EveryCode, CombinxRefusals,
    testing::Values(
        RefusalCase{"no sex", -1, 3, 1, 1, 0, 50, 90000, 85000, 1},
        RefusalCase{"no family", 1, -1, 1, 1, 0, 50, 90000, 85000, 2},
        RefusalCase{"family of the program's codes", 1, 12, 1, 1, 0, 50, 90000, 85000, 2},
        RefusalCase{"l(1) above 99999", 1, 3, 1, 1, 0, 50, 99999.5, 0, 3},
        RefusalCase{"l(5) above 99999", 1, 3, 1, 1, 0, 50, 0, 100001, 3},
        RefusalCase{"l(1) not above l(5)", 1, 3, 1, 1, 0, 50, 90000, 89999.5, 3},
        RefusalCase{"l(1) not a number", 1, 3, 1, 1, 0, 50, kNan, 85000, 3},
        RefusalCase{"no survivors", 1, 3, 1, 1, 0, 50, 0, 0, 4},
        RefusalCase{"e(20) of no table", 1, 3, 1, 1, 0, 95, 90000, 85000, 5},
        RefusalCase{"e(20) not a number", 1, 3, 1, 1, 0, kNan, 90000, 85000, 5},
        RefusalCase{"l(5) of no table", 1, 3, 1, 1, 0, 50, 0, 20000, 6},
        RefusalCase{"l(5) of no table beside l(1)", 1, 3, 1, 1, 0, 50, 95000, 500, 6},
        RefusalCase{"q(0,5) of no table beside q(0,1)", 1, 3, 2, 1, 0, 50, 0.05, 0.9, 6},
        RefusalCase{"no early-age choice", 1, 3, 0, 1, 0, 50, 90000, 85000, 7},
        RefusalCase{"no adult choice", 1, 3, 1, 3, 0, 50, 90000, 85000, 8},
        RefusalCase{"q(0,1) of 1", 1, 3, 2, 1, 0, 50, 1, 0, 9},
        RefusalCase{"q(0,1) above q(0,5)", 1, 3, 2, 1, 0, 50, 0.1, 0.08, 9},
        RefusalCase{"no probabilities", 1, 3, 2, 1, 0, 50, 0, 0, 10},
        RefusalCase{"n of 7", 1, 3, 1, 2, 7, 0.2, 90000, 85000, 11},
        RefusalCase{"n of 90", 1, 3, 1, 2, 90, 0.2, 90000, 85000, 11}));

TEST(Combinx, UnusableTablesAreRefusedWithTheirOwnCode) {
    Combinx call;
    call.e20 = 50;
    call.sl1 = 90000;
    call.sl5 = 85000;
    // One zero in MODTAB (male, family 3, level 30, element 5) makes the tables unusable, which
    // gives code 12.
    call.modtab[kalv::test::modtabIndex(1, 3, 30, 5)] = 0;
    EXPECT_EQ(call.run(), 12);
    Combinx fewLevels = call;
    // MODTAB is restored, so that only nlevel 0 differs and causes the second code 12.
    fewLevels.modtab = shippedModtab();
    fewLevels.nlevel = 0;
    EXPECT_EQ(fewLevels.run(), 12);
}

TEST(Combinx, WritesItsReportWhenAskedTo) {
    // output.res is written in the current folder, here a temporary one.
    kalv::test::InTempDir dir;
    Combinx call;
    call.iopenf = 1;
    call.e20 = 50;
    call.sl1 = 90000;
    call.sl5 = 85000;
    ASSERT_EQ(call.run(), 0);
    const std::string report = kalv::test::readFile("output.res");
    EXPECT_NE(report.find("NEW SOUTH ASIAN MODEL LIFE TABLE FOR THE MALE SEX TRANSFORMED TO BE "
                          "CONSISTENT"),
              std::string::npos);
    EXPECT_NE(report.find("WITH E(20)= 50.000, L(1)= 90000. AND L(5)= 85000."), std::string::npos);
    // The printed table reaches age 100.
    EXPECT_NE(report.find("    100 "), std::string::npos);

    Combinx refused = call;
    refused.nsex = 3;
    EXPECT_EQ(refused.run(), 1);
    // The refused run's file holds only its error, so each call rewrites output.res rather than
    // appending. The label appears cut to 72 characters: "Combined" plus 64 blanks.
    EXPECT_EQ(kalv::test::readFile("output.res"),
              " \n     *** ERROR IN COMBINX FOR DATA SET Combined" + std::string(64, ' ') +
                  "\n     SEX MUST BE A VALUE OF 1 OR 2, AND WAS GIVEN AS           3\n");
}

}  // namespace
