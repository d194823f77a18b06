// The life-table builder's report: whole reports against reviewed golden files, the two title
// layouts chosen by the run counter, and which texts each report switch lets through.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "liftb_fixture.h"
#include "report.h"
#include "golden.h"
#include "temp_dir.h"

using namespace kalv::test;

namespace {

// Runs one call that opens its own report and returns the report.
std::string liftbReport(LiftbCall& c) {
    c.iopenf = 1;
    c.run();
    return readFile("output.res");
}

int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
    return n;
}

// The page title of a counted run (NPG 1, NPLT 0): "$ " starts an odd run's, blank lines an
// even run's.
const std::string kOddTitle = "$ ";
const std::string kEvenTitle = "\n\n\n ";

// The run counter lives as long as the process, so earlier tests may have moved it. Counted
// calls until one shows the even run's title leave the next counted call an odd run.
void makeTheNextRunOdd() {
    InTempDir dir;
    std::string found;
    for (int i = 0; i < 2 && !found.starts_with(kEvenTitle); ++i) {
        LiftbCall c;
        c.input(kMaleQ);
        c.npg = 1;
        c.nplt = 0;
        c.label = "FINDS THE RUN COUNTER'S PARITY";
        found = liftbReport(c);
        ASSERT_TRUE(found.starts_with(kOddTitle) || found.starts_with(kEvenTitle)) << found;
    }
    ASSERT_TRUE(found.starts_with(kEvenTitle)) << "two counted calls gave the same title";
}

const std::string kHeaderStart = "    AGE        M(X,N)";
const std::string kMonotonyText = "MORTALITY RATES AT OLDER AGES DO NOT INCREASE MONOTONICALLY.";
const std::string kConvergenceText = "CONVERGENCE WAS NOT REACHED IN COMPLETION OF THE FOLLOWING";

}  // namespace

TEST(LiftbReport, WholeReportsMatchTheReviewedFiles) {
    struct Case {
        const char* file;
        const Schedule* values;
        std::int32_t ntype, nsex, nfin, numout, npg, nplt;
        int dipAge;  // q(dipAge + 5) is set below q(dipAge); 0 for none
        const char* label;
    };
    const Case cases[] = {
        {"liftb_female_m_85_70.res", &kFemaleM, 2, 2, 85, 70, 1, 0, 0,
         "FEMALES, DEATH RATES, INPUT TO 85, TABLE TO 70"},
        {"liftb_male_q_100.res", &kMaleQ, 1, 1, 100, 0, 0, 0, 0,
         "MALES, PROBABILITIES OF DYING, OPEN AGE 100"},
        {"liftb_high_q_65_85_warning.res", &kHighQ, 1, 1, 65, 85, 0, 0, 50,
         "HIGH MORTALITY, INPUT TO 65, TABLE TO 85, A DIP AT 55"},
        {"liftb_female_q_no_title.res", &kFemaleQ, 1, 2, 100, 0, 0, 1, 0, "NOT PRINTED"},
    };
    // The first case shows the odd run's title; the others show no counted title.
    ASSERT_NO_FATAL_FAILURE(makeTheNextRunOdd());
    for (const Case& k : cases) {
        InTempDir dir;
        LiftbCall c;
        c.input(*k.values);
        c.ntype = k.ntype;
        c.nsex = k.nsex;
        c.nfin = k.nfin;
        c.numout = k.numout;
        c.npg = k.npg;
        c.nplt = k.nplt;
        c.label = k.label;
        if (k.dipAge) c.qxmx[k.dipAge + 5] = c.qxmx[k.dipAge] * 0.98;
        const std::string text = liftbReport(c);
        EXPECT_EQ(text, KALV_GOLDEN(k.file)) << k.file;
    }
}

TEST(LiftbReport, ErrorTextsMatchTheReviewedFile) {
    InTempDir dir;
    std::string all;
    LiftbCall sex;
    sex.input(kMaleQ);
    sex.nsex = 3;
    sex.nfin = 85;
    sex.label = "BOTH SEXES";
    all += liftbReport(sex);
    LiftbCall numout;
    numout.input(kMaleQ);
    numout.numout = 105;
    numout.label = "OPEN AGE OF THE OUTPUT 105";
    all += liftbReport(numout);
    LiftbCall range;
    range.input(kFemaleM);
    range.ntype = 2;
    range.qxmx[60] = 0.0;
    range.qxmx[95] = std::numeric_limits<double>::quiet_NaN();
    range.label = "A ZERO RATE";
    all += liftbReport(range);
    LiftbCall fit;
    fit.input(kMaleQ);
    fit.nplt = 1;
    const double last[] = {0.35, 0.28, 0.10, 0.42, 0.08, 0.19};
    for (int i = 0; i < 6; ++i) fit.qxmx[70 + 5 * i] = last[i];
    fit.label = "ZIGZAG AT OLD AGES";
    fit.numout = 20;
    all += liftbReport(fit);
    EXPECT_EQ(sex.ierror, 3);
    EXPECT_EQ(numout.ierror, 1);
    EXPECT_EQ(range.ierror, 4);
    EXPECT_EQ(fit.ierror, 5);
    EXPECT_EQ(all, KALV_GOLDEN("liftb_errors.res"));
}

TEST(LiftbReport, RunCounterAlternatesTheTwoPageTitles) {
    InTempDir dir;
    struct Step {
        std::int32_t npg, nplt;
        const char* starts;
    };
    // Only calls with NPLT 0 count, whatever their NPG.
    const Step steps[] = {
        {1, 0, "$ "}, {1, 0, "\n\n\n "}, {1, 0, "$ "},   {0, 0, "    "}, {1, 1, "    AGE"},
        {1, 2, ""},   {1, 0, "$ "},      {2, 0, "    "}, {1, 0, "$ "},
    };
    const auto run = [](std::int32_t npg, std::int32_t nplt) {
        LiftbCall c;
        c.input(kMaleQ);
        c.npg = npg;
        c.nplt = nplt;
        c.label = std::string(72, 'T');
        return liftbReport(c);
    };
    ASSERT_NO_FATAL_FAILURE(makeTheNextRunOdd());
    for (const Step& s : steps) {
        const std::string text = run(s.npg, s.nplt);
        SCOPED_TRACE(testing::Message() << "NPG " << s.npg << " NPLT " << s.nplt);
        EXPECT_EQ(text.substr(0, std::string(s.starts).size()), s.starts);
        if (s.nplt == 0) {
            EXPECT_EQ(occurrences(text, std::string(72, 'T') + "\n\n\n"), 1);
        }
        if (s.nplt == 2) {
            EXPECT_EQ(text, "");
        }
    }
}

TEST(LiftbReport, TitleIsCutTo72ColumnsOrRightAligned) {
    InTempDir dir;
    LiftbCall longTitle;
    longTitle.input(kMaleQ);
    longTitle.nplt = 0;
    longTitle.label = std::string(72, 'X') + "CUT";
    EXPECT_EQ(liftbReport(longTitle).substr(0, 79), "    " + std::string(72, 'X') + "\n\n\n");
    // The blanks the caller appends are part of the title and push it to the right.
    LiftbCall shortTitle;
    shortTitle.input(kMaleQ);
    shortTitle.nplt = 0;
    shortTitle.label = "SHORT";
    EXPECT_EQ(liftbReport(shortTitle).substr(0, 13), "    SHORT    ");
}

TEST(LiftbReport, WarningsFollowTheReportSwitchAndErrorsDoNot) {
    InTempDir dir;
    for (std::int32_t nplt : {0, 1, 2, 3}) {
        LiftbCall dip;
        dip.input(kMaleQ);
        dip.nplt = nplt;
        dip.qxmx[45] = dip.qxmx[40] * 0.9;
        const std::string text = liftbReport(dip);
        const bool warns = nplt == 0 || nplt == 1;
        SCOPED_TRACE(testing::Message() << "NPLT " << nplt);
        EXPECT_EQ(dip.ierror, warns ? 6 : 0);
        EXPECT_EQ(occurrences(text, kMonotonyText), warns ? 1 : 0);
        EXPECT_EQ(occurrences(text, kHeaderStart), nplt == 2 ? 0 : 1);
        // The warning stands between the title and the table.
        if (warns) {
            EXPECT_LT(text.find(kMonotonyText), text.find(kHeaderStart));
        }

        LiftbCall bad;
        bad.input(kMaleQ);
        bad.nplt = nplt;
        bad.qxmx[1] = 1.0;
        EXPECT_EQ(occurrences(liftbReport(bad), "*** ERROR IN LIFTB FOR DATA SET "), 1);

        LiftbCall noFit;
        noFit.input(kMaleQ);
        noFit.nplt = nplt;
        const double last[] = {0.35, 0.28, 0.10, 0.42, 0.08, 0.19};
        for (int i = 0; i < 6; ++i) noFit.qxmx[70 + 5 * i] = last[i];
        const std::string fitText = liftbReport(noFit);
        EXPECT_EQ(noFit.ierror, 5);
        EXPECT_EQ(occurrences(fitText, kConvergenceText), warns ? 1 : 0);
    }
}

TEST(LiftbReport, InnerCallWritesIntoTheCallersOpenReport) {
    InTempDir dir;
    {
        kalv::report::ReportFiles files(1, kalv::report::Files::Report);
        kalv::report::write(R"(" OUTER LINE")");
        LiftbCall inner;
        inner.input(kMaleQ);
        inner.nplt = 1;
        inner.iopenf = 0;
        inner.run();
        EXPECT_TRUE(kalv::report::reportIsOpen());
        kalv::report::write(R"(" OUTER AGAIN")");
    }
    const std::string text = readFile("output.res");
    EXPECT_EQ(text.substr(0, 12), " OUTER LINE\n");
    EXPECT_EQ(occurrences(text, kHeaderStart), 1);
    EXPECT_EQ(text.substr(text.size() - 13), " OUTER AGAIN\n");
}
