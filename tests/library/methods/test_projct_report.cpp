// PROJCT's report against reviewed copies: a twelve-year projection with a model family, and a
// sixty-year projection with a user mortality pattern, given levels in middle periods, warnings
// and continued tables. Setting KALV_UPDATE_GOLDENS=1 rewrites the copies instead of comparing
// (review the differences before committing them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "projct_inputs.h"
#include "report_lines.h"
#include "temp_dir.h"
#include "test_data_dir.h"

namespace {

using kalv::test::ProjctInputs;

// Reads output.res from the current directory, so it must run inside the test's temporary
// directory and after run() has written the report. When KALV_UPDATE_GOLDENS is exactly "1", it
// writes the report over the copy under KALV_TEST_DATA_DIR and skips the test. Any other value, or
// no value, compares the report with the copy.
void compareWithGolden(const std::string& name) {
    const std::string report = kalv::test::readFile("output.res");
    const std::string path = std::string(KALV_TEST_DATA_DIR) + "/" + name;
    const char* update = std::getenv("KALV_UPDATE_GOLDENS");
    if (update && std::string(update) == "1") {
        kalv::test::writeFile(path, report);
        // GTEST_SKIP returns from this function, so in update mode the comparison below never runs
        // against the copy just written.
        GTEST_SKIP() << "rewrote " << path;
    }
    EXPECT_EQ(report, kalv::test::readFile(path));
}

// Uses the default inputs unchanged. The ASSERT stops before comparing if the run reports any
// code, so the copy only ever holds a run that ended with ierror 0.
TEST(ProjctReport, TwelveYearsOfAModelFamily) {
    kalv::test::InTempDir dir;
    ProjctInputs in;
    in.run();
    ASSERT_EQ(in.ierror, 0);
    compareWithGolden("projct_west_12_years.res");
}

TEST(ProjctReport, SixtyYearsOfAUserPatternWithWarnings) {
    kalv::test::InTempDir dir;
    ProjctInputs in;
    in.label = "USER PATTERN, SIXTY YEARS";  // shorter than its field
    // Moves iday and month away from the defaults of the other tests, whose report shows 1 JUL.
    in.iday = 15, in.month = 3;
    in.endIn(2060);
    in.idispl = 20;
    // With nfin 65 the report keeps 13 five-year groups plus an open group. Groups 14 to 16 are
    // folded into index 13 and zeroed: pop[13] becomes the sum of indices 13 to 16.
    in.nfin = 65;
    for (double* pop : {in.popm.data(), in.popf.data()}) {
        for (int g = 14; g <= 16; ++g) pop[13] += pop[g], pop[g] = 0.0;
    }
    // nreg 0 takes the mortality pattern from avem and avef. The male list gives 14 values, so its
    // last two entries are zero. The copy overwrites only the first 16 entries of each array.
    in.nreg = 0;
    const std::array<double, 16> males = {0.06,  0.025, 0.006, 0.005, 0.007, 0.009, 0.01,
                                          0.012, 0.014, 0.018, 0.024, 0.035, 0.05,  0.075};
    const std::array<double, 16> females = {0.05,  0.022, 0.005, 0.004, 0.005, 0.007, 0.008, 0.009,
                                            0.011, 0.014, 0.019, 0.027, 0.04,  0.06,  0.09,  0.14};
    std::copy(males.begin(), males.end(), in.avem.begin());
    std::copy(females.begin(), females.end(), in.avef.begin());
    in.ezerom[0] = 52.0, in.ezerom[1] = 66.0;
    // Indices 2 and 3 add levels for middle periods. The level for 2070 lies beyond the 2060 end.
    in.iyearm[2] = 2030, in.ezerom[2] = 60.0;
    in.iyearm[3] = 2070, in.ezerom[3] = 70.0;  // outside: warning 20
    in.ezerof[0] = 55.0, in.ezerof[1] = 71.0;
    in.tfr[0] = 5.0, in.tfr[1] = 2.5;        // both patterns prorated: warning 22 twice
    in.iyrmm[1] = 2020, in.amigrm[1] = 0.0;  // a given zero
    in.iyrmm[2] = 2040, in.amigrm[2] = 2500.0;
    in.iyrmf[1] = 2061, in.amigrf[1] = 100.0;  // outside: warning 19
    in.amigrm[100] = 1234.0;                   // the migration table's final column
    in.run();
    // The run finishes despite warnings 19, 20 and 22. ierror comes back as 22, and the report
    // with all its warnings is what the copy holds.
    ASSERT_EQ(in.ierror, 22);
    compareWithGolden("projct_user_pattern_60_years.res");
}

// The opening tables typed from their layouts, with values that are the inputs themselves,
// their sums, five times the summed fertility rates, and the migration pattern's shares
// (6/103 and 4/103) of the initial migrants.
TEST(ProjctReport, OpeningTablesReadAsTheirLayouts) {
    kalv::test::InTempDir dir;
    ProjctInputs in;
    in.run();
    ASSERT_EQ(in.ierror, 0);
    // holdsBlock looks for the listed lines together in the report, so a blank line added or
    // removed inside a table fails the check. In the first row, 612000 + 598000 = 1210000.
    const auto report = kalv::test::reportLines();
    EXPECT_TRUE(kalv::test::holdsBlock(
        report,
        {
            "        COHORT-COMPONENT PROJECTION FOR TEST COUNTRY PROJECTION                 ",
            "",
            "",
            "                STARTING DATE OF PROJECTION:  1 JUL  2000",
            "                ENDING DATE OF PROJECTION:    1 JUL  2012",
            "",
            "                OUTPUT PRINTED/DISPLAYED EVERY   5 YEAR(S)",
            "",
            "",
            "",
            "",
            "                POPULATION BY AGE AND SEX AT  1 JUL  2000",
            "",
            "",
            "         AGE GROUP         MALES        FEMALES      DERIVED TOTAL",
            "",
            "          0 -  5          612000.        598000.       1210000.",
            "          5 - 10          560000.        549000.       1109000.",
        }));
    // The derived totals are 4901000 + 4966000 = 9867000. Total fertility is five times the summed
    // rates: 5 × 1.04 = 5.200 and 5 × 0.828 = 4.140. The migration shares are 6/103 ≈ 0.058 and
    // 4/103 ≈ 0.039. Initial male migrants of −4000 give −4000 × 6/103 ≈ −233 and −4000 × 4/103 ≈
    // −155. Female migrants of −3000 give −175 and −117.
    EXPECT_TRUE(kalv::test::holdsBlock(
        report, {
                    "         80 +              52000.         71000.        123000.",
                    "",
                    "        DERIVED TOTAL    4901000.       4966000.       9867000.",
                    "",
                    "",
                    "$           THE CHOSEN MORTALITY PATTERN IS  WEST           ",
                    "",
                    "",
                    "",
                    "",
                    "                    THE CHOSEN FERTILITY PATTERN IS",
                    "",
                    "                                     JUL 2000       JUL 2011",
                    "                                        TO             TO",
                    "              AGE GROUP              JUL 2001       JUL 2012",
                    "",
                    "               15 - 20                0.1200         0.0900",
                    "               20 - 25                0.2600         0.2200",
                    "               25 - 30                0.2500         0.2100",
                    "               30 - 35                0.2000         0.1600",
                    "               35 - 40                0.1400         0.1000",
                    "               40 - 45                0.0600         0.0400",
                    "               45 - 50                0.0100         0.0080",
                    "",
                    "            DERIVED TOTAL",
                    "            FERTILITY RATE             5.200          4.140",
                    "",
                    "",
                    "",
                    "",
                    "            SEX RATIO AT BIRTH IS  1.05",
                    "",
                    "",
                    "$                                     THE CHOSEN MIGRATION PATTERN IS         "
                    "                NUMBER OF MIGRANTS",
                    "",
                    "                             MIGRATION PATTERN         PROPORTIONAL "
                    "DISTRIBUTION    INITIAL (2000-2001)    FINAL (2011-2012)",
                    "         AGE GROUP         MALES         FEMALES          MALES         "
                    "FEMALES       MALES     FEMALES     MALES     FEMALES",
                    "",
                    "          0 -  5            6.000          6.000          0.058          "
                    "0.058        -233.      -175.         0.         0.",
                    "          5 - 10            4.000          4.000          0.039          "
                    "0.039        -155.      -117.         0.         0.",
                }));
}

}  // namespace
