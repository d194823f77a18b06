// QFIVEX on the shipped "qtables.txt": a population whose children die by a known model table
// gives that table back, the results' structure, estimates beyond the tables, refusals and
// the report.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model_files.h"
#include "qfivex.h"
#include "temp_dir.h"
#include "tolerances.h"

using kalv::test::kFewUlps;
using kalv::test::kRoundingNoise;

namespace {

// The shipped qtables.txt is loaded once and shared. Each Qfivex gets its own copy of it, so
// damaging one call's tables leaves the other calls alone.
const kalv::test::Qtables& shippedQtables() {
    static const kalv::test::Qtables tables = kalv::test::loadQtables();
    return tables;
}

// Holds every argument of QFIVEX with defaults: July 2000, females, mean age 27 and a sex ratio at
// birth of 1.05. Each result has 63 entries, one for each of 7 age groups times 9 families. ierror
// starts at -1, so the value run() returns is the one QFIVEX set.
struct Qfivex {
    std::string label = "Constructed" + std::string(80, ' ');
    std::int32_t month = 7, nyear = 2000, nsex = 2, nplt = 0, iopenf = 0, ierror = -1;
    double age = 27, srb = 1.05;
    std::vector<double> ceb = std::vector<double>(7, 0.0), cs = std::vector<double>(7, 0.0);
    kalv::test::Qtables tables = shippedQtables();
    std::vector<double> q1q0 = std::vector<double>(63, 0.0), q5q0 = q1q0, q4q1 = q1q0, e0 = q1q0,
                        refdat = q1q0, qx = q1q0, tx = q1q0;
    std::vector<double> pdead = std::vector<double>(7, 0.0);
    std::vector<std::int32_t> iage = std::vector<std::int32_t>(7, 0);

    // Passes the fields in QFIVEX's argument order and returns the error code that QFIVEX leaves
    // in ierror.
    std::int32_t run() {
        kalv::modelcalc::QFIVEX(label, month, nyear, nsex, age, ceb, cs, srb, tables.nqtab,
                                tables.qtab, q1q0, q5q0, q4q1, e0, refdat, qx, tx, pdead, iage,
                                nplt, iopenf, ierror);
        return ierror;
    }
    // (group g, family f), both from 1
    static std::size_t at(int g, int f) { return static_cast<std::size_t>((g - 1) + 7 * (f - 1)); }
};

// Women who have borne children at a constant rate by age (a Brass polynomial from 15 to 48,
// total 5 children, mean age about 28.2) under constant mortality of their children: the
// survivors of the model table of one family and level (for sex 3 both sexes' tables weighted
// by the births of each). Their averages of children ever born and surviving by age group are
// what QFIVEX gets.
struct Population {
    std::vector<double> ceb = std::vector<double>(7, 0.0), cs = std::vector<double>(7, 0.0);
    double meanAge = 0;
};

// Builds averages of children ever born and surviving for a population whose mortality is exactly
// one table of the shipped file. This lets the recovery test know the answer in advance.
Population constructed(int family, int sex, int level, double srb) {
    const auto& t = shippedQtables();
    // Survivors at exact ages 0, 1, 2, 3, 4, 5, 10, 15, 20 from the table's q(x); age 4 between
    // 3 and 5, and beyond 20 the slope of 15-20 carried on.
    constexpr int kAges[] = {0, 1, 2, 3, 4, 5, 10, 15, 20, 25, 30, 35};
    auto survivorsOf = [&](int run) {
        auto q = [&](int k) {
            // qtab has 100 levels per column, 8 columns per family and 9 families per run, and run
            // 1 is males and run 2 is females. Columns 1 to 7 hold q at ages 1, 2, 3, 5, 10, 15
            // and 20.
            return t.qtab[static_cast<std::size_t>((level - 1) + 100 * (k - 1) +
                                                   800 * (family - 1) + 7200 * (run - 1))];
        };
        std::vector<double> l = {1,        1 - q(1), 1 - q(2), 1 - q(3), 0,
                                 1 - q(4), 1 - q(5), 1 - q(6), 1 - q(7)};
        // l(4) is taken as the geometric mean of l(3) and l(5), which is the straight line between
        // them on the log scale.
        l[4] = std::sqrt(l[3] * l[5]);
        // This adds ages 25, 30 and 35, each one the last times l(20)/l(15). For example, with
        // l(15) = 0.9 and l(20) = 0.89, l(25) = 0.89 * 0.89 / 0.9.
        for (int i = 0; i < 3; ++i) l.push_back(l.back() * l[8] / l[7]);
        return l;
    };
    std::vector<double> l(12);
    if (sex == 3) {
        const auto m = survivorsOf(1), f = survivorsOf(2);
        // For both sexes, each age's survivors are a weighted average: males count srb and females
        // 1, so srb 1.05 weights males 1.05 / 2.05.
        for (std::size_t i = 0; i < l.size(); ++i) l[i] = (srb * m[i] + f[i]) / (1 + srb);
    } else {
        l = survivorsOf(sex);
    }
    // Interpolates log-linearly between the listed ages. An age past 35 gets l(35).
    auto survivors = [&](double a) {
        for (std::size_t i = 0; i + 1 < l.size(); ++i)
            if (a <= kAges[i + 1]) {
                const double w = (a - kAges[i]) / (kAges[i + 1] - kAges[i]);
                return std::exp((1 - w) * std::log(l[i]) + w * std::log(l[i + 1]));
            }
        return l.back();
    };
    // The rate is zero outside 15 to 48 and peaks nearer 15 because of the squared term.
    auto fertility = [](double a) {
        return a <= 15 || a >= 48 ? 0.0 : (a - 15) * (48 - a) * (48 - a);
    };
    double total = 0, moment = 0;
    // Midpoint sums with a step of 0.001 give the total rate and its first moment. scale then
    // makes the total exactly 5 children.
    for (double a = 15.0005; a < 50; a += 0.001) {
        total += fertility(a) * 0.001;
        moment += a * fertility(a) * 0.001;
    }
    Population p;
    p.meanAge = moment / total;
    const double scale = 5 / total;
    for (int g = 0; g < 7; ++g) {
        double born = 0, surviving = 0;
        int women = 0;
        // Each group holds 50 women, at ages 0.1 apart from 0.05 past the start of the group. Each
        // woman's children born at age u are now a - u years old and survive with that
        // probability.
        for (double a = 15 + 5 * g + 0.05; a < 20 + 5 * g; a += 0.1, ++women)
            for (double u = 15.01; u < a; u += 0.02) {
                const double births = scale * fertility(u) * 0.02;
                born += births;
                surviving += births * survivors(a - u);
            }
        p.ceb[static_cast<std::size_t>(g)] = born / women;
        p.cs[static_cast<std::size_t>(g)] = surviving / women;
    }
    return p;
}

struct RecoveryCase {
    int family, sex, level;
};

void PrintTo(const RecoveryCase& c, std::ostream* os) {
    *os << "family " << c.family << ", sex " << c.sex << ", e(0) " << c.level + 19;
}

class Recovery : public testing::TestWithParam<RecoveryCase> {};

// The equations are approximations: from the women of 20-25 on, the e(0) found lies within one
// year of the table's, q(x) within 3 per cent of the table's. The women of 15-20 are known to
// mislead and are not looked at.
constexpr double kEquationsE0 = 1.0;

TEST_P(Recovery, ThePopulationsModelTableComesBack) {
    const RecoveryCase c = GetParam();
    // The mean age is passed too, so that QFIVEX uses the same childbearing pattern the population
    // was built with.
    const Population p = constructed(c.family, c.sex, c.level, 1.05);
    Qfivex call;
    call.nsex = c.sex;
    call.ceb = p.ceb;
    call.cs = p.cs;
    call.age = p.meanAge;
    ASSERT_EQ(call.run(), 0);
    // Group 1, the women of 15-20, is skipped.
    for (int g = 2; g <= 7; ++g) {
        const std::size_t i = Qfivex::at(g, c.family);
        EXPECT_NEAR(call.e0[i], c.level + 19, kEquationsE0) << "group " << g;
        EXPECT_GT(call.q1q0[i], 0);
        EXPECT_LT(call.q1q0[i], call.q5q0[i]);
    }
}

// Includes a both-sexes case (sex 3) in family 2 and levels from 21 to 61.
INSTANTIATE_TEST_SUITE_P(SomeFamiliesAndLevels, Recovery,
                         testing::Values(RecoveryCase{6, 2, 41}, RecoveryCase{3, 2, 41},
                                         RecoveryCase{6, 1, 21}, RecoveryCase{1, 1, 56},
                                         RecoveryCase{9, 2, 61}, RecoveryCase{2, 3, 51}));

// Built from family 6, females, level 41, and run with the default mean age of 27.
TEST(Qfivex, ResultsOfEveryGroupAndFamily) {
    const Population p = constructed(6, 2, 41, 1.05);
    Qfivex call;
    call.ceb = p.ceb;
    call.cs = p.cs;
    ASSERT_EQ(call.run(), 0);
    const int ages[] = {1, 2, 3, 5, 10, 15, 20};
    for (int g = 1; g <= 7; ++g) {
        // Group g reports q at ages 1, 2, 3, 5, 10, 15 and 20, in that order.
        EXPECT_EQ(call.iage[static_cast<std::size_t>(g - 1)], ages[g - 1]);
        EXPECT_DOUBLE_EQ(
            call.pdead[static_cast<std::size_t>(g - 1)],
            1 - p.cs[static_cast<std::size_t>(g - 1)] / p.ceb[static_cast<std::size_t>(g - 1)]);
        for (int f = 1; f <= 9; ++f) {
            const std::size_t i = Qfivex::at(g, f);
            // One reference-time equation for families 1 to 5 and one for 6 to 9.
            EXPECT_EQ(call.tx[i], call.tx[Qfivex::at(g, f <= 5 ? 1 : 6)]);
            // The enumeration date is taken as 2000 + 6.5/12, the middle of month 7, and each
            // reference date lies tx years before it.
            EXPECT_DOUBLE_EQ(call.refdat[i], 2000 + 6.5 / 12 - call.tx[i]);
            EXPECT_GT(call.qx[i], 0);
            EXPECT_GT(call.e0[i], 20);
            EXPECT_LT(call.e0[i], 100);
            // q(1,4) must follow from the two other indices: the share of those alive at 1 who die
            // before 5.
            EXPECT_NEAR(call.q4q1[i], (call.q5q0[i] - call.q1q0[i]) / (1 - call.q1q0[i]), kFewUlps);
        }
    }
    // The infant mortality of the women of 15-20 is their own q(1).
    for (int f = 1; f <= 9; ++f)
        EXPECT_NEAR(call.q1q0[Qfivex::at(1, f)], call.qx[Qfivex::at(1, f)], kRoundingNoise);
    // Reference times grow with the women's age.
    EXPECT_LT(call.tx[Qfivex::at(2, 6)], call.tx[Qfivex::at(7, 6)]);

    // A mean age of childbearing left at 0 counts as 27.
    Qfivex withoutAge = call;
    // The copy keeps the results of the first run, and call is then run again at 27. The two calls
    // differ only in age 0 against 27, so they must give the same qx and e0.
    withoutAge.age = 0;
    call.age = 27;
    ASSERT_EQ(call.run(), 0);
    ASSERT_EQ(withoutAge.run(), 0);
    EXPECT_EQ(withoutAge.qx, call.qx);
    EXPECT_EQ(withoutAge.e0, call.e0);
}

TEST(Qfivex, EstimatesBeyondTheTablesLeaveTheIndicesAt0) {
    Qfivex call;
    for (std::size_t g = 0; g < 7; ++g) {
        call.ceb[g] = 1 + 0.5 * static_cast<double>(g);
        // With cs equal to ceb no child has died in groups 1 to 6, and group 7 has 70 per cent
        // dead. Every index stays 0, while qx and refdat are still filled.
        call.cs[g] = call.ceb[g];  // no child dead: q(x) is below every table
    }
    call.cs[6] = 0.3 * call.ceb[6];  // seven children in ten dead: above every table
    ASSERT_EQ(call.run(), 0);
    for (int f = 1; f <= 9; ++f)
        for (int g = 1; g <= 7; ++g) {
            const std::size_t i = Qfivex::at(g, f);
            EXPECT_EQ(call.e0[i], 0);
            EXPECT_EQ(call.q1q0[i], 0);
            EXPECT_EQ(call.q5q0[i], 0);
            EXPECT_EQ(call.q4q1[i], 0);
            EXPECT_GT(call.qx[i], 0);
            EXPECT_LT(call.qx[i], 1);
            EXPECT_NE(call.refdat[i], 0);
        }
}

struct QfivexRefusal {
    const char* what;
    void (*apply)(Qfivex&);
    int code;
};

void PrintTo(const QfivexRefusal& c, std::ostream* os) { *os << c.what; }

class QfivexRefusals : public testing::TestWithParam<QfivexRefusal> {};

// Each case starts from a valid population and spoils one thing. Nothing may be computed: every qx
// and every pdead must stay 0.
TEST_P(QfivexRefusals, ComputeNothing) {
    const QfivexRefusal c = GetParam();
    const Population p = constructed(6, 2, 41, 1.05);
    Qfivex call;
    call.ceb = p.ceb;
    call.cs = p.cs;
    c.apply(call);
    EXPECT_EQ(call.run(), c.code);
    for (double v : call.qx) ASSERT_EQ(v, 0.0);
    for (double v : call.pdead) ASSERT_EQ(v, 0.0);
}

const double kQfivexNan = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    EveryInputCode, QfivexRefusals,
    testing::Values(
        QfivexRefusal{"no children born", [](Qfivex& q) { q.ceb[3] = 0; }, 1},
        QfivexRefusal{"no child surviving", [](Qfivex& q) { q.cs[0] = 0; }, 1},
        QfivexRefusal{"more surviving than born", [](Qfivex& q) { q.cs[2] = q.ceb[2] + 0.01; }, 1},
        QfivexRefusal{"ten children", [](Qfivex& q) { q.ceb[6] = 10; }, 1},
        QfivexRefusal{"not a number", [](Qfivex& q) { q.cs[5] = kQfivexNan; }, 1},
        QfivexRefusal{"no month", [](Qfivex& q) { q.month = -1; }, 2},
        QfivexRefusal{"month 13", [](Qfivex& q) { q.month = 13; }, 2},
        QfivexRefusal{"mean age 14", [](Qfivex& q) { q.age = 14.9; }, 3},
        QfivexRefusal{"mean age 51", [](Qfivex& q) { q.age = 50.1; }, 3},
        QfivexRefusal{"mean age not a number", [](Qfivex& q) { q.age = kQfivexNan; }, 3},
        QfivexRefusal{"no sex", [](Qfivex& q) { q.nsex = -1; }, 4},
        QfivexRefusal{"sex 4", [](Qfivex& q) { q.nsex = 4; }, 4},
        QfivexRefusal{"both sexes, no sex ratio",
                      [](Qfivex& q) {
                          q.nsex = 3;
                          q.srb = 0;
                      },
                      5},
        QfivexRefusal{"both sexes, sex ratio 2",
                      [](Qfivex& q) {
                          q.nsex = 3;
                          q.srb = 2;
                      },
                      5}));

TEST(Qfivex, TheSexRatioIsOnlyNeededForBothSexes) {
    const Population p = constructed(6, 2, 41, 1.05);
    Qfivex call;
    call.ceb = p.ceb;
    call.cs = p.cs;
    // A sex ratio of 0 would be refused for both sexes but passes for females alone.
    call.srb = 0;
    EXPECT_EQ(call.run(), 0);
}

TEST(Qfivex, UnusableFamilyBlocksAreReportedAndTheOthersStillPlaced) {
    struct Damage {
        const char* what;
        void (*apply)(kalv::test::Qtables&);
    };
    // Every damage is to family 3 of the female run, at t.at(level, column, family, run). nqtab[2]
    // is family 3's line count, and column 8 is its e(0).
    const Damage damages[] = {
        {"no lines", [](kalv::test::Qtables& t) { t.nqtab[2] = 0; }},
        {"more lines than the array holds", [](kalv::test::Qtables& t) { t.nqtab[2] = 101; }},
        {"a line of zeros",
         [](kalv::test::Qtables& t) {
             for (int k = 1; k <= 8; ++k) t.at(40, k, 3, 2) = 0;
         }},
        {"e(0) not rising", [](kalv::test::Qtables& t) { t.at(40, 8, 3, 2) = t.at(39, 8, 3, 2); }},
        {"a probability of 1", [](kalv::test::Qtables& t) { t.at(1, 7, 3, 2) = 1; }},
    };
    const Population p = constructed(6, 2, 41, 1.05);
    for (const Damage& d : damages) {
        Qfivex call;
        call.ceb = p.ceb;
        call.cs = p.cs;
        d.apply(call.tables);
        // Code 6 still fills the other families. Family 3 keeps e0 at 0 but gets qx, and family 6
        // gets e0.
        EXPECT_EQ(call.run(), 6) << d.what;
        for (int g = 1; g <= 7; ++g) {
            EXPECT_EQ(call.e0[Qfivex::at(g, 3)], 0) << d.what;
            EXPECT_GT(call.qx[Qfivex::at(g, 3)], 0) << d.what;
            EXPECT_GT(call.e0[Qfivex::at(g, 6)], 0) << d.what;
        }
    }
    // The males' run is not looked at for females.
    Qfivex females;
    females.ceb = p.ceb;
    females.cs = p.cs;
    // Level 40 of family 3 is damaged in run 1 only. Females read run 2 and pass, but both sexes
    // read both runs, so the same tables give code 6.
    females.tables.at(40, 8, 3, 1) = 0;
    EXPECT_EQ(females.run(), 0);
    Qfivex both = females;
    both.nsex = 3;
    EXPECT_EQ(both.run(), 6);
}

TEST(Qfivex, WritesItsReportWhenAskedTo) {
    kalv::test::InTempDir dir;
    const Population p = constructed(6, 2, 41, 1.05);
    Qfivex call;
    call.ceb = p.ceb;
    call.cs = p.cs;
    // Group 7 is pushed beyond every table, so the report has a group with an estimate but no
    // index.
    call.cs[6] = 0.3 * call.ceb[6];
    call.iopenf = 1;
    ASSERT_EQ(call.run(), 0);
    const std::string report = kalv::test::readFile("output.res");
    for (const char* text :
         {"INDIRECT ESTIMATION OF CHILD MORTALITY ON THE NEW MODEL LIFE TABLES FOR Constructed",
          "ENUMERATION OF JUL  2000    SEX: FEMALE    MEAN AGE AT CHILDBEARING  27.00\n",
          "PROBABILITY OF DYING BEFORE AGE X, Q(X)", "INFANT MORTALITY RATE, Q(1)",
          "LIFE EXPECTANCY AT BIRTH, E(0)", "      ---"})
        EXPECT_NE(report.find(text), std::string::npos) << text;

    // The copy keeps iopenf, so the refusal rewrites output.res. The 91-character label is written
    // as its first 72 characters, "Constructed" and 61 spaces.
    Qfivex refused = call;
    refused.month = 0;
    EXPECT_EQ(refused.run(), 2);
    EXPECT_EQ(
        kalv::test::readFile("output.res"),
        " \n     *** ERROR IN QFIVEX FOR DATA SET Constructed" + std::string(61, ' ') +
            "\n     THE MONTH MUST BE AN INTEGER VALUE FROM 1 TO 12, BUT MONTH =          0\n");
}

}  // namespace
