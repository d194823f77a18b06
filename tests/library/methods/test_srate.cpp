// SRATE: survival ratios prepared from model tables and interpolated for a target e(0).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "report.h"
#include "srate/srate.h"
#include "srate/srate_tables.h"
#include "temp_dir.h"

namespace {

using kalv::lib::SRATE;
namespace srate = kalv::lib::srate;

// The interpolation stops once the ratios imply a life expectancy within 0.0005 of the target
// (its limit is that number in single precision, a hair wider).
constexpr double kSearchStop = 0.0005;

constexpr double kSrateUntouched = -9.0;

// The anchors are e(0) to 3 decimals: a unit of the third decimal (measured: 2.8e-4 from the
// e(0) that the single-precision limit tables imply).
constexpr double kAnchorDecimals = 0.001;

// A plausible user pattern q(x,n) for the groups 0-1 .. 80-85.
constexpr std::array<double, 18> kSrateUserPattern = {0.05,  0.02, 0.005, 0.004, 0.006, 0.008,
                                                      0.009, 0.01, 0.012, 0.015, 0.02,  0.03,
                                                      0.045, 0.07, 0.1,   0.15,  0.22,  0.31};

// SRATE with the report and table files open, as PROJCT calls it.
class Srate : public testing::Test {
  protected:
    kalv::test::InTempDir dir;
    std::int32_t iopenf = 1;
    std::unique_ptr<kalv::report::ReportFiles> files =
        std::make_unique<kalv::report::ReportFiles>(iopenf, kalv::report::Files::ReportAndTable);
    std::array<double, 101 * 9> table{};
    std::array<double, 18> ave = kSrateUserPattern;
    std::array<double, 3> qx0{};
    std::array<double, 125> sr{};

    Srate() { sr.fill(kSrateUntouched); }

    std::int32_t prepare(std::int32_t nsex, double e1, double e2, std::int32_t nreg,
                         std::int32_t nfin) {
        std::int32_t ierror = -1;
        SRATE(nsex, e1, e2, nreg, ave, nfin, table, qx0, sr, ierror);
        return ierror;
    }
    std::int32_t interpolate(std::int32_t nsex, double target, std::int32_t nreg,
                             std::int32_t nfin) {
        double unused = 0.0;
        std::int32_t ierror = -1;
        SRATE(nsex, target, unused, nreg, ave, nfin, table, qx0, sr, ierror);
        return ierror;
    }
    std::string report() {
        files.reset();
        return kalv::test::readFile("output.res");
    }
};

TEST(SrateLimitTables, ImplyTheirAnchorForEveryOpenAge) {
    for (int sex : {1, 2}) {
        for (int nfin : {65, 70, 75, 80, 85}) {
            const auto ratios = srate::limitRatios(sex, nfin);
            const double anchor = sex == 1 ? srate::kAnchorMales : srate::kAnchorFemales;
            EXPECT_NEAR(srate::impliedLifeExpectancy(ratios, nfin), anchor, kAnchorDecimals)
                << "sex " << sex << ", open age " << nfin;
        }
    }
}

TEST_F(Srate, RefusesSexCodesAndOpenAgesItHasNoTablesFor) {
    const struct {
        std::int32_t nsex, nfin;
    } cases[] = {{0, 80}, {5, 80}, {-1, 80}, {1, 64}, {3, 67}, {4, 90}, {2, 123}, {1, -5}};
    for (const auto& c : cases) {
        EXPECT_EQ(interpolate(c.nsex, 60.0, 1, c.nfin), 7) << c.nsex << " " << c.nfin;
        for (double v : sr) ASSERT_EQ(v, kSrateUntouched);
    }
    const std::string text = report();
    EXPECT_NE(text.find("\n\n\n\n     *** ERROR IN PROJCT\n"
                        "     SURVIVAL RATIOS NEED A SEX CODE OF 1 TO 4 AND AN OPEN AGE GROUP OF\n"
                        "     65+, 70+, 75+, 80+ OR 85+, BUT SEX CODE   5 AND OPEN AGE GROUP  80+ "
                        "WERE GIVEN.\n"),
              std::string::npos)
        << text;
}

struct Family {
    std::int32_t nreg, nfin;
};

void PrintTo(const Family& f, std::ostream* out) {
    *out << "family " << f.nreg << ", open age group " << f.nfin;
}

class SrateByFamily : public Srate, public testing::WithParamInterface<Family> {};

TEST_P(SrateByFamily, InterpolatedRatiosImplyTheTargetLifeExpectancy) {
    const auto [nreg, nfin] = GetParam();
    for (std::int32_t sex : {1, 2}) {
        ASSERT_EQ(prepare(sex + 2, 45.0, 70.0, nreg, nfin), 0) << report();
        // Below, inside and above the modelled range, up to the highest a projection accepts.
        for (double target : {40.0, 45.0, 52.5, 57.5, 63.25, 70.0, 74.0, 78.0, 85.0, 92.51}) {
            ASSERT_EQ(interpolate(sex, target, nreg, nfin), 0) << "target " << target;
            EXPECT_NEAR(srate::impliedLifeExpectancy(sr, nfin), target, kSearchStop)
                << "sex " << sex << ", target " << target;
            for (int k = nfin + 2; k < 125; ++k) ASSERT_EQ(sr[k], kSrateUntouched);
        }
        // q(0) of the tables at 45, 57.5 and 70 falls with the level.
        EXPECT_GT(qx0[0], qx0[1]);
        EXPECT_GT(qx0[1], qx0[2]);
        EXPECT_GT(qx0[2], 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, SrateByFamily,
                         testing::Values(Family{0, 80}, Family{1, 85}, Family{2, 65}, Family{3, 70},
                                         Family{4, 75}, Family{5, 80}, Family{6, 85}, Family{7, 65},
                                         Family{8, 80}, Family{9, 75}),
                         [](const testing::TestParamInfo<Family>& info) {
                             return "family" + std::to_string(info.param.nreg) + "_open" +
                                    std::to_string(info.param.nfin);
                         });

TEST_F(Srate, AConstantRangeInterpolatesTowardsTheLimitTableOnBothSides) {
    ASSERT_EQ(prepare(4, 62.0, 62.0, 3, 80), 0);
    for (double target : {50.0, 62.0, 75.0, 90.0}) {
        ASSERT_EQ(interpolate(2, target, 3, 80), 0) << target;
        EXPECT_NEAR(srate::impliedLifeExpectancy(sr, 80), target, kSearchStop);
    }
}

TEST_F(Srate, RangeEndsAboveTheModelledRangeArePreparedAtItsUpperLimit) {
    // West tables stop at 76: a range 78-90 becomes 76-76, and the q(0) of the three tables
    // are those of one table.
    ASSERT_EQ(prepare(3, 78.0, 90.0, 6, 85), 0);
    EXPECT_EQ(qx0[0], 0.0);  // nothing interpolated yet
    ASSERT_EQ(interpolate(1, 88.0, 6, 85), 0);
    EXPECT_EQ(qx0[0], qx0[1]);
    EXPECT_EQ(qx0[1], qx0[2]);
    EXPECT_NEAR(srate::impliedLifeExpectancy(sr, 85), 88.0, kSearchStop);
}

TEST_F(Srate, EachSexKeepsItsOwnPreparedTables) {
    ASSERT_EQ(prepare(3, 50.0, 65.0, 1, 80), 0);
    ASSERT_EQ(interpolate(1, 58.0, 1, 80), 0);
    const auto males = sr;
    const auto malesQ0 = qx0;
    ASSERT_EQ(prepare(4, 30.0, 78.0, 1, 80), 0);
    ASSERT_EQ(interpolate(2, 58.0, 1, 80), 0);
    EXPECT_NE(sr, males);
    ASSERT_EQ(interpolate(1, 58.0, 1, 80), 0);
    EXPECT_EQ(sr, males);
    EXPECT_EQ(qx0, malesQ0);
}

// The library keeps what a preparation leaves for the rest of the process, so a sex that was
// never prepared exists only in a fresh process: the checks run in one of their own (the
// threadsafe style starts the test program again for this test alone).
TEST_F(Srate, ASexNeverPreparedDoesNotConvergeAndSaysSo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool unprepared = interpolate(1, 60.0, 1, 80) == 5 &&
                                    interpolate(2, 60.0, 1, 80) == 6 &&
                                    report().empty();  // non-convergence has no text
            std::exit(unprepared ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(Srate, FailedPreparationsWriteTheirTextAndCode) {
    // A flat user pattern has no model table at e(0) 20: MATCH cannot reach it.
    ave = {0.3, 0.2, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0, 0, 0, 0};
    EXPECT_EQ(prepare(4, 20.0, 60.0, 0, 80), 4);
    // A pattern given through 60-65 graduates at 20 and 50 but not at 80 for males.
    ave = kSrateUserPattern;
    for (int i = 14; i < 18; ++i) ave[i] = 0.0;
    EXPECT_EQ(prepare(3, 20.0, 80.0, 0, 80), 1);
    const std::string text = report();
    const std::string tail =
        "     SEX.  PLEASE CHECK INPUT Q(X,N) VALUES OR CHOOSE A\n"
        "     DIFFERENT MODEL LIFE TABLE PATTERN.\n";
    EXPECT_NE(text.find("\n\n\n\n     *** ERROR IN PROJCT\n"
                        "     UNABLE TO CALCULATE MODEL LIFE TABLE FOR THE FEMALE\n" +
                        tail),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n\n\n\n     *** ERROR IN PROJCT\n"
                        "     UNABLE TO CALCULATE UNABRIDGED LIFE TABLE FOR THE MALE  \n" +
                        tail),
              std::string::npos)
        << text;
}

}  // namespace
