// PROJCT's assumptions by period: given values placed and interpolated, fertility patterns
// scaled and interpolated, migration shares and the user mortality pattern.
#include <gtest/gtest.h>

#include <memory>

#include "projct_inputs.h"
#include "report.h"
#include "temp_dir.h"
#include "tolerances.h"

using kalv::test::kFewUlps;
using kalv::test::kRoundingNoise;

namespace {

using kalv::lib::projct::Call;
using kalv::lib::projct::Work;
using kalv::test::ProjctInputs;

// The phases run one by one on the fixture's inputs, with the report open.
class ProjctAssumptions : public testing::Test {
  protected:
    // Each test runs in its own temporary directory, so the report that start() opens there as
    // "output.res" belongs to that test alone.
    kalv::test::InTempDir dir;
    ProjctInputs in;
    // The work state that the phases read and fill; the tests inspect its arrays directly, with
    // period k of the 2000 to 2012 run at index k, so 2000 is index 1 and 2011 is index 12.
    std::unique_ptr<Work> w = std::make_unique<Work>();
    // Kept open across the phases so their warnings reach the report; resetting it closes the
    // report before it is read.
    std::unique_ptr<kalv::report::ReportFiles> files;

    // Tests that read in.ierror expect it to start at 0, so any code they see, such as 21 or 22,
    // was set by the phases.
    ProjctAssumptions() { in.ierror = 0; }

    // Sets up what the phases need before any of them runs: the report files, the number of years
    // and the number of five-year groups up to the open age. For example, nfin 80 gives 80 / 5 + 1
    // = 17 groups.
    Call start() {
        files = std::make_unique<kalv::report::ReportFiles>(in.iopenf,
                                                            kalv::report::Files::ReportAndTable);
        w->nyrs = in.iyear2 - in.iyear1;
        w->nval = in.nfin / 5 + 1;
        return in.call();
    }
    // Placing, scaling and interpolation as the run does them after the fertility check.
    void assume() {
        const Call c = start();
        // Each total fertility rate is five times the sum of the seven five-year rates; the rate
        // of the first pattern is used in the warning and scaling steps that follow.
        w->tfr1 = 5.0 * (in.asfr1[0] + in.asfr1[1] + in.asfr1[2] + in.asfr1[3] + in.asfr1[4] +
                         in.asfr1[5] + in.asfr1[6]);
        w->tfr2 = 5.0 * (in.asfr2[0] + in.asfr2[1] + in.asfr2[2] + in.asfr2[3] + in.asfr2[4] +
                         in.asfr2[5] + in.asfr2[6]);
        // The phases run in this order because interpolation works on patterns that scaling has
        // already prorated, and scaling needs the given values placed and checked complete.
        kalv::lib::projct::migrationShares(c, *w);
        ASSERT_TRUE(kalv::lib::projct::placeGivenValues(c, *w));
        ASSERT_TRUE(kalv::lib::projct::assumptionsComplete(c, *w));
        kalv::lib::projct::scaleFertilityPatterns(c, *w);
        kalv::lib::projct::interpolateAssumptions(c, *w);
    }
};

TEST_F(ProjctAssumptions, LevelsAreInterpolatedByYearBetweenTheGivenPeriods) {
    // The male levels are 58 given for 2000, 62 for 2004 and 64 for 2011, so index 3 (2002) lies
    // halfway at 60, and index 9 (2008) is 4 of the 7 years from 62 to 64.
    in.iyearm[2] = 2004, in.ezerom[2] = 62.0;  // 2000: 58, 2004: 62, 2011: 64
    assume();
    EXPECT_DOUBLE_EQ(w->eM[1], 58.0);
    EXPECT_DOUBLE_EQ(w->eM[3], 60.0);
    EXPECT_DOUBLE_EQ(w->eM[5], 62.0);
    EXPECT_DOUBLE_EQ(w->eM[9], 62.0 + 4.0 * 2.0 / 7.0);
    EXPECT_DOUBLE_EQ(w->eM[12], 64.0);
    EXPECT_DOUBLE_EQ(w->lowEM, 58.0);
    EXPECT_DOUBLE_EQ(w->highEM, 64.0);
    EXPECT_DOUBLE_EQ(w->t[12], 4.14);
}

TEST_F(ProjctAssumptions, MigrationGivenForMiddlePeriodsOnlyIsZeroBeforeAndAfter) {
    in.iyrmm = {};
    in.amigrm = {};
    in.iyrmm[0] = 2003, in.amigrm[0] = 300.0;
    in.iyrmm[1] = 2006, in.amigrm[1] = 600.0;
    // The female value for 2008 is given as zero, so it is interpolated rather than treated as
    // missing; the work arrays hold it as double(1.0e-8f).
    in.iyrmf[2] = 2008, in.amigrf[2] = 0.0;  // a given zero
    assume();
    // Male migration given only for 2003 and 2006 is zero outside that span, and 2004 (index 5)
    // lies a third of the way from 300 to 600.
    for (int k : {1, 2, 3, 8, 9, 10, 11, 12}) EXPECT_EQ(w->mM[k], 0.0) << k;
    EXPECT_DOUBLE_EQ(w->mM[4], 300.0);
    EXPECT_DOUBLE_EQ(w->mM[5], 400.0);
    EXPECT_DOUBLE_EQ(w->mM[7], 600.0);
    // Females: -3000 in 2000, 0 in 2008, -1500 in 2011.
    EXPECT_DOUBLE_EQ(w->givenMF[9], double(1.0e-8f));
    // In 2004 (index 5), the female value is 4 of the 8 years from -3000 in 2000 to the stored
    // 2008 value.
    EXPECT_DOUBLE_EQ(w->mF[5], -3000.0 + 4.0 * (double(1.0e-8f) + 3000.0) / 8.0);
    EXPECT_DOUBLE_EQ(w->mF[9], double(1.0e-8f));
    EXPECT_DOUBLE_EQ(w->mF[12], -1500.0);
}

TEST_F(ProjctAssumptions, EqualAssumedRatesScaleTheFirstPatternWhateverTheLast) {
    in.tfr[0] = in.tfr[1] = 4.0;
    in.asfr2 = {0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3};
    in.iyeart[2] = 2005, in.tfr[2] = 5.0;
    assume();
    for (int k : {1, 6, 9, 12}) {
        double total = 0.0;
        for (int i = 0; i < 7; ++i) {
            // After assume, in.asfr1 is prorated to the first rate 4, so asfr1 * t / 4 is the
            // first pattern scaled to each period's rate. The all-0.3 last pattern plays no part,
            // because the first and last assumed rates are equal.
            EXPECT_NEAR(w->fertility[k][i], in.asfr1[i] * w->t[k] / 4.0, kFewUlps);
            total += w->fertility[k][i];
        }
        // The scaled pattern sums, times five, to the period's own rate.
        EXPECT_NEAR(5.0 * total, w->t[k], kRoundingNoise) << k;
    }
}

TEST_F(ProjctAssumptions, DifferentPatternsAreInterpolatedInTheTotalRate) {
    in.tfr[0] = 5.0, in.tfr[1] = 3.0;
    assume();
    // The first pattern derives 5.2 but 5.0 is assumed, so it is prorated and warning 22 is
    // raised.
    EXPECT_EQ(in.ierror, 22);
    for (int i = 0; i < 7; ++i) {
        EXPECT_DOUBLE_EQ(w->fertility[1][i], in.asfr1[i]);
        EXPECT_NEAR(w->fertility[12][i], in.asfr2[i], kFewUlps);
        // The interpolation weight is how far t has moved from 5 towards 3; for example, t = 4
        // gives (4 - 5) / -2 = 0.5, half of each pattern.
        EXPECT_NEAR(w->fertility[6][i],
                    in.asfr1[i] + (w->t[6] - 5.0) / -2.0 * (in.asfr2[i] - in.asfr1[i]), kFewUlps);
    }
}

TEST_F(ProjctAssumptions, OnePeriodScalesAndUsesOnlyTheFirstPattern) {
    in.endIn(2001);
    // With a single period, each assumption comes only from its first entry, and the second
    // pattern is left exactly as given.
    in.iyeart[1] = 0;  // one period: its value comes from the first entry
    in.iyearm[1] = in.iyearf[1] = in.iyrmm[1] = in.iyrmf[1] = 0;
    in.tfr[0] = 4.0;
    const auto asfr2 = in.asfr2;
    assume();
    EXPECT_EQ(in.asfr2, asfr2);
    for (int i = 0; i < 7; ++i) EXPECT_DOUBLE_EQ(w->fertility[1][i], in.asfr1[i]);
    EXPECT_NEAR(5.0 * (in.asfr1[0] + in.asfr1[1] + in.asfr1[2] + in.asfr1[3] + in.asfr1[4] +
                       in.asfr1[5] + in.asfr1[6]),
                4.0, kRoundingNoise);
}

TEST_F(ProjctAssumptions, AnAllZeroMigrationPatternIsSpreadEvenlyAndItsTopGroupsJoinTheOpenAge) {
    in.nfin = 65;
    in.dmigrm = {};
    const Call c = start();
    kalv::lib::projct::migrationShares(c, *w);
    // A migration pattern given as all zero is spread evenly over the 18 groups, each getting
    // 0.0555555, while entry 18 stays zero.
    for (int g = 0; g < 18; ++g) EXPECT_EQ(in.dmigrm[g], double(0.0555555f));
    EXPECT_EQ(in.dmigrm[18], 0.0);
    // Single years below the open age each take a fifth of their group's share.
    for (int a = 0; a < 65; ++a) EXPECT_DOUBLE_EQ(w->ageShareM[a], double(0.0555555f) / 5.0);
    // The open group 65+ takes its own share and those of the four groups 70-75 .. 85+.
    EXPECT_DOUBLE_EQ(w->ageShareM[65], 5 * double(0.0555555f));
    double sum = 0.0;
    for (int a = 0; a <= 65; ++a) sum += w->ageShareM[a];
    // The shares of all 18 groups survive the closing: 13 groups spread over 65 single years plus
    // 5 shares at 65+.
    EXPECT_NEAR(sum, 18 * double(0.0555555f), kRoundingNoise);
}

TEST_F(ProjctAssumptions, AYearOutsideTheProjectionIsWarnedOncePerEntry) {
    // Both 2012 and 2013 lie outside the periods 2000 to 2011; each entry is warned once, with
    // code 21.
    in.iyearf[2] = 2012, in.ezerof[2] = 70.0;
    in.iyearf[3] = 2013, in.ezerof[3] = 71.0;
    const Call c = start();
    ASSERT_TRUE(kalv::lib::projct::placeGivenValues(c, *w));
    EXPECT_EQ(in.ierror, 21);
    // Closing the report flushes it, so the file read next holds both warnings.
    files.reset();
    const std::string text = kalv::test::readFile("output.res");
    std::size_t count = 0;
    for (std::size_t at = text.find("***** WARNING *****"); at != std::string::npos;
         at = text.find("***** WARNING *****", at + 1))
        ++count;
    EXPECT_EQ(count, 2u);
}

TEST_F(ProjctAssumptions, UserPatternComesBackClosedWithOneAfterItsLastValue) {
    in.nreg = 0;
    const std::array<double, 16> males = {0.05,  0.02,  0.005, 0.004, 0.006, 0.008, 0.009, 0.01,
                                          0.012, 0.015, 0.02,  0.03,  0.045, 0.07,  0.1,   0.15};
    for (int i = 0; i < 16; ++i) in.avem[i] = males[i];
    // The male pattern gives 16 values and the female 14; the counts stop at the first zero entry.
    for (int i = 0; i < 14; ++i) in.avef[i] = males[i] * 0.8;
    const Call c = start();
    ASSERT_TRUE(kalv::lib::projct::checkUserPattern(c, *w));
    EXPECT_EQ(w->countM, 16);
    EXPECT_EQ(w->countF, 14);
    kalv::lib::projct::userLifeTables(c, *w);
    // userLifeTables writes 1.0 into the caller's pattern just after its last value and leaves the
    // entries beyond untouched, while modelM and modelF end with 0.0 after the last given value.
    EXPECT_EQ(in.avem[16], 1.0);
    EXPECT_EQ(in.avef[14], 1.0);
    EXPECT_EQ(in.avem[17], 0.0);
    EXPECT_EQ(w->modelM[0], 0.05);
    EXPECT_EQ(w->modelM[15], 0.15);
    EXPECT_EQ(w->modelM[16], 0.0);
    EXPECT_EQ(w->modelF[13], 0.07 * 0.8);
    EXPECT_EQ(w->modelF[14], 0.0);
    // The female pattern is the male one times 0.8, so its lower death rates give the higher e(0);
    // the two values are also returned in datout 21 and 22.
    EXPECT_GT(w->userE0F, w->userE0M);
    EXPECT_EQ(in.datout[21], w->userE0M);
    EXPECT_EQ(in.datout[22], w->userE0F);
}

}  // namespace
