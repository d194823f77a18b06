// PROJCT: the checks of its inputs, their codes and texts, and the warnings.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "projct_inputs.h"
#include "temp_dir.h"

namespace {

using kalv::test::ProjctInputs;

// The line that names the data set in each error text; most texts open with it after a line
// holding a single blank, which is what kHead adds.
const std::string kBanner =
    "     *** ERROR IN PROJCT FOR DATA SET TEST COUNTRY PROJECTION                 \n";
const std::string kHead = " \n" + kBanner;

// A user pattern given for all 18 groups, and its rendering in the code 9 and 10 texts.
constexpr std::array<double, 18> kPattern = {0.05,  0.02, 0.005, 0.004, 0.006, 0.008,
                                             0.009, 0.01, 0.012, 0.015, 0.02,  0.03,
                                             0.045, 0.07, 0.1,   0.15,  0.22,  0.31};

// nreg 0 selects the user-defined model table, so the checks of codes 8 to 10 apply to avem and
// avef.
void usePattern(ProjctInputs& in) {
    in.nreg = 0;
    for (int i = 0; i < 18; ++i) in.avem[i] = in.avef[i] = kPattern[i];
}

// Returns an empty string on a match and otherwise the whole report, so a failed EXPECT_EQ against
// "" shows what was written.
std::string endsWith(const std::string& text, const std::string& tail) {
    if (text.size() >= tail.size() &&
        text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
        return "";
    return "report ends differently:\n" + text;
}

// One refused input: the change applied to the fixture's inputs, the code expected in ierror and
// the expected report text.
struct Refusal {
    const char* name;
    std::function<void(ProjctInputs&)> change;
    int code;
    std::string text;  // the report's whole text, or its end when `tail` is set
    // When set, only the end of the report is compared, for refusals that come after the input
    // tables have already been written.
    bool tail = false;
};

class ProjctRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(ProjctRefusal, WritesItsTextAndStops) {
    kalv::test::InTempDir dir;
    ProjctInputs in;
    const Refusal& r = GetParam();
    r.change(in);
    in.run();
    EXPECT_EQ(in.ierror, r.code);
    const std::string report = kalv::test::readFile("output.res");
    if (r.tail)
        EXPECT_EQ(endsWith(report, r.text), "");
    else
        EXPECT_EQ(report, r.text);
    // A refusal produces no projection year: every entry of iprjyr stays 0.
    for (std::int32_t year : in.iprjyr) ASSERT_EQ(year, 0);
}

const std::string kOpenAgeText =
    "     FINAL OPEN AGE GROUP FOR BASE POPULATION MUST BE BETWEEN \n"
    "     65+ AND 85+, BUT A FINAL OPEN AGE GROUP OF ";
// The year refusal has no kHead; it follows four empty lines, and the end year is added per case.
const std::string kYearsText =
    "\n\n\n\n" + kBanner +
    "     THE END YEAR OF THE PROJECTION CANNOT BE LESS THAN OR EQUAL TO THE\n"
    "     BASE YEAR NOR CAN THE PROJECTION PERIOD BE GREATER THAN 100 YEARS.\n"
    "     BASE YEAR - 2000\n";
const std::string kFertilityText = kHead +
                                   "     INITIAL AND FINAL AGE SPECIFIC FERTILITY RATES MUST BE \n"
                                   "     GREATER THAN ZERO AND LESS THAN ONE:\n"
                                   "\n";
// Index 4 prints as 1.00000 in both the code 9 and code 10 texts. For code 10 the value lies just
// below one, so the range check of code 9 passes and the fall to 0.008 after it is what gets
// refused.
const std::string kMaleValues =
    "\n MALES:\n\n"
    "  0.05000 0.02000 0.00500 0.00400 1.00000 0.00800 0.00900 0.01000 0.01200 0.01500\n"
    "  0.02000 0.03000 0.04500 0.07000 0.10000 0.15000 0.22000 0.31000\n";
// Index 11 of the female pattern is 0.015, which falls from the 0.02 before it.
const std::string kFemaleValues =
    "\n\n FEMALES:\n\n"
    "  0.05000 0.02000 0.00500 0.00400 0.00600 0.00800 0.00900 0.01000 0.01200 0.01500\n"
    "  0.02000 0.01500 0.04500 0.07000 0.10000 0.15000 0.22000 0.31000\n";
const std::string kLevelsText =
    kHead +
    "\n"
    "     THE TOTAL FERTILITY RATE AND LIFE EXPECTANCY AT BIRTH MUST BE\n"
    "     GIVEN FOR THE INITIAL (2000) AND FINAL (2012) PROJECTION YEARS.\n"
    "\n"
    "     INITIAL FERTILITY AND MORTALITY LEVELS:\n";

const Refusal kRefusals[] = {
    {"OpenAgeAbove85", [](auto& in) { in.nfin = 90; }, 1,
     kHead + kOpenAgeText + " 90+ WAS GIVEN.\n"},
    {"OpenAgeBelow65", [](auto& in) { in.nfin = 60; }, 1,
     kHead + kOpenAgeText + " 60+ WAS GIVEN.\n"},
    {"OpenAgeNotAMultipleOfFive", [](auto& in) { in.nfin = 67; }, 1,
     kHead + kOpenAgeText + " 67+ WAS GIVEN.\n"},
    {"MonthZero", [](auto& in) { in.month = 0; }, 2,
     kHead + "     THE MONTH MUST BE AN INTEGER VALUE FROM 1 TO 12, BUT THE\n"
             "     MONTH FOR THE BASE YEAR IS   0\n"},
    {"Day32", [](auto& in) { in.iday = 32; }, 3,
     kHead + "     THE DAY OF THE MONTH MUST BE AN INTEGER VALUE BETWEEN 1 AND 31,\n"
             "     BUT THE DAY OF THE MONTH FOR THE BASE YEAR IS  32\n"},
    {"SexRatioBelowRange", [](auto& in) { in.srb = 0.74; }, 4,
     "\n\n\n" + kBanner +
         "     THE SEX RATIO AT BIRTH MUST BE WITHIN THE RANGE OF 0.75 AND 1.5\n"
         "     THE VALUE ENTERED WAS   0.74\n"},
    {"EmptyYearRange", [](auto& in) { in.iyear2 = 2000; }, 5,
     kYearsText + "     END YEAR  - 2000\n"},
    {"ReversedYearRange", [](auto& in) { in.iyear2 = 1990; }, 5,
     kYearsText + "     END YEAR  - 1990\n"},
    {"MoreThan100Years", [](auto& in) { in.iyear2 = 2101; }, 5,
     kYearsText + "     END YEAR  - 2101\n"},
    {"FamilyAbove9", [](auto& in) { in.nreg = 10; }, 6,
     kHead + "     THE MODEL LIFE TABLE PATTERN MUST BE BETWEEN 0 AND 9.\n"
             "     THE CODE ENTERED IS  10\n"},
    {"FertilityZeroAt20To25", [](auto& in) { in.asfr1[1] = 0.0; }, 7,
     kFertilityText +
         "     INITIAL RATES:      0.1200  0.0000  0.2500  0.2000  0.1400  0.0600  0.0100\n"
         "     FINAL RATES:        0.0900  0.2200  0.2100  0.1600  0.1000  0.0400  0.0080\n"},
    {"FertilityOfOne", [](auto& in) { in.asfr2[6] = 1.0; }, 7,
     kFertilityText +
         "     INITIAL RATES:      0.1200  0.2600  0.2500  0.2000  0.1400  0.0600  0.0100\n"
         "     FINAL RATES:        0.0900  0.2200  0.2100  0.1600  0.1000  0.0400  1.0000\n"},
    {"UserPatternTooShort",
     [](auto& in) {
         usePattern(in);
         // Zeros from index 13 on leave 13 consecutive male values, one short of the 14 required;
         // the female pattern keeps all 18.
         for (int i = 13; i < 18; ++i) in.avem[i] = 0.0;
     },
     8,
     kHead + "     A USER-DEFINED MODEL LIFE TABLE WAS CHOSEN.  USER-DEFINED MODELS\n"
             "     REQUIRE INPUT OF AT LEAST 14 CONSECUTIVE Q(X,N)  VALUES (I.E., THROUGH\n"
             "     AGE GROUP 60-65).\n"
             "                        13 VALUES WERE GIVEN FOR MALES.\n"
             "                        18 VALUES WERE GIVEN FOR FEMALES.\n"},
    {"UserPatternValueOfOne",
     [](auto& in) {
         usePattern(in);
         in.avem[4] = 1.0;
         // The female value falls at index 11; the male value of exactly 1.0 is outside the range,
         // so code 9 is raised before the monotonic check.
         in.avef[11] = 0.015;
     },
     9,
     kHead +
         "     INPUT USER DEFINED MODEL Q(X,N) VALUES MUST BE BETWEEN 0 AND 1. \n"
         "     MODEL Q(X,N) VALUES ENTERED ARE:\n" +
         kMaleValues + kFemaleValues},
    {"UserPatternFallingAfter40",
     [](auto& in) {
         usePattern(in);
         // The rise from 1 - 1e-12 to 0.008 is a fall, while the printed text still shows 1.00000.
         in.avem[4] = 1.0 - 1e-12;  // prints as 1.00000, rises from there
         in.avef[11] = 0.015;
     },
     10,
     kHead +
         "     MORTALITY RATES AT OLDER AGES DO NOT INCREASE MONOTONICALLY.\n"
         "     MODEL Q(X,N) VALUES ENTERED ARE:\n" +
         kMaleValues + kFemaleValues},
    {"FertilityRateOf15", [](auto& in) { in.tfr[1] = 15.0; }, 11,
     kHead + "     ALL ASSUMED TOTAL FERTILITY RATES MUST BE GREATER THAN 0.0 AND LESS THAN 15.0.\n"
             "     A TOTAL FERTILITY RATE OF 15.000 WAS ASSUMED FOR THE 2011-2012 PERIOD.\n"},
    {"NegativeFertilityRate", [](auto& in) { in.tfr[0] = -1.0; }, 11,
     kHead + "     ALL ASSUMED TOTAL FERTILITY RATES MUST BE GREATER THAN 0.0 AND LESS THAN 15.0.\n"
             "     A TOTAL FERTILITY RATE OF -1.000 WAS ASSUMED FOR THE 2000-2001 PERIOD.\n"},
    {"MaleLifeExpectancyOf19_95", [](auto& in) { in.ezerom[0] = 19.95; }, 12,
     kHead + "     A GIVEN LIFE EXPECTANCY AT BIRTH FOR MALES WAS OUTSIDE THE \n"
             "     RANGE OF 20 YEARS AND 92.5 YEARS FOR THE PERIOD 2000-2001.\n"
             "     THE VALUE GIVEN WAS   19.95\n"},
    {"FemaleLifeExpectancyOf92_52", [](auto& in) { in.ezerof[1] = 92.52; }, 13,
     kHead + "     A GIVEN LIFE EXPECTANCY AT BIRTH FOR FEMALES WAS OUTSIDE THE \n"
             "     RANGE OF 20 YEARS AND 92.5 YEARS FOR THE PERIOD 2011-2012.\n"
             "     THE VALUE GIVEN WAS   92.52\n"},
    {"LastFertilityRateGivenAsZero", [](auto& in) { in.tfr[1] = 0.0; }, 14,
     kLevelsText + "        LIFE EXPECTANCY FOR MALES IS       GIVEN\n"
                   "        LIFE EXPECTANCY FOR FEMALES IS     GIVEN\n"
                   "        TOTAL FERTILITY RATE IS            GIVEN\n"
                   "\n"
                   "     PROJECTED FERTILITY AND MORTALITY LEVELS:\n"
                   "        LIFE EXPECTANCY FOR MALES IS       GIVEN\n"
                   "        LIFE EXPECTANCY FOR FEMALES IS     GIVEN\n"
                   "        TOTAL FERTILITY RATE IS        NOT GIVEN\n",
     true},
    {"FirstLifeExpectanciesMissing",
     [](auto& in) {
         // A year of 0 leaves the male first e(0) unset, and a value of 0 does the same for the
         // female one.
         in.iyearm[0] = 0;
         in.ezerof[0] = 0.0;
     },
     14,
     kLevelsText + "        LIFE EXPECTANCY FOR MALES IS   NOT GIVEN\n"
                   "        LIFE EXPECTANCY FOR FEMALES IS NOT GIVEN\n"
                   "        TOTAL FERTILITY RATE IS            GIVEN\n"
                   "\n"
                   "     PROJECTED FERTILITY AND MORTALITY LEVELS:\n"
                   "        LIFE EXPECTANCY FOR MALES IS       GIVEN\n"
                   "        LIFE EXPECTANCY FOR FEMALES IS     GIVEN\n"
                   "        TOTAL FERTILITY RATE IS            GIVEN\n",
     true},
    {"EqualRatesOfDifferentPatterns",
     [](auto& in) {
         // Both patterns sum to 1.03125, so their derived total rates are both 5.15625 even though
         // the rates at 15-20 and 40-45 differ; these values are exact in binary, so the two sums
         // compare equal.
         in.asfr1 = {0.125, 0.25, 0.25, 0.1875, 0.125, 0.0625, 0.03125};
         in.asfr2 = {0.0625, 0.25, 0.25, 0.1875, 0.125, 0.125, 0.03125};
     },
     15,
     "            SEX RATIO AT BIRTH IS  1.05\n\n\n\n" + kBanner +
         "     DERIVED TOTAL FERTILITY RATES ABOVE ARE EQUAL, BUT THE CORRESPONDING \n"
         "     FERTILITY PATTERNS ARE NOT.  PLEASE CHECK INPUT DATA ABOVE.\n",
     true},
    {"DuplicateFertilityYearWithTheSameValue",
     [](auto& in) {
         // A second entry for 2000 is refused as a duplicate even when it repeats the value.
         in.iyeart[2] = 2000;
         in.tfr[2] = 5.2;
     },
     16,
     kHead +
         "\n"
         "     DUPLICATE YEAR (2000-2001) GIVEN FOR LIFE EXPECTANCY AT BIRTH, TFR OR MIGRATION.\n"
         "     PLEASE CHECK INPUT DATA\n",
     true},
    {"DuplicateOfAMigrationGivenAsZero",
     [](auto& in) {
         // Two female migration entries for 2005 are refused as a duplicate whatever values they
         // carry.
         in.iyrmf[2] = 2005;
         in.iyrmf[3] = 2005;
         in.amigrf[3] = 100.0;
     },
     16,
     kHead +
         "\n"
         "     DUPLICATE YEAR (2005-2006) GIVEN FOR LIFE EXPECTANCY AT BIRTH, TFR OR MIGRATION.\n"
         "     PLEASE CHECK INPUT DATA\n",
     true},
    {"PopulationOfZero", [](auto& in) { in.popf[3] = 0.0; }, 17,
     "        DERIVED TOTAL    4901000.       4501000.       9402000.\n\n\n\n\n" + kBanner +
         "     THE POPULATION FOR EACH AGE GROUP ABOVE MUST BE GREATER THAN ZERO.\n"
         "     AT LEAST ONE AGE GROUP EXHIBITS A VALUE OF LESS THAN OR EQUAL TO ZERO.\n",
     true},
    {"NegativeOpenGroup", [](auto& in) { in.popm[16] = -52000.0; }, 17,
     "        DERIVED TOTAL    4797000.       4966000.       9763000.\n\n\n\n\n" + kBanner +
         "     THE POPULATION FOR EACH AGE GROUP ABOVE MUST BE GREATER THAN ZERO.\n"
         "     AT LEAST ONE AGE GROUP EXHIBITS A VALUE OF LESS THAN OR EQUAL TO ZERO.\n",
     true},
};

// Makes gtest print a failing case by its name rather than as bytes.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

INSTANTIATE_TEST_SUITE_P(Checks, ProjctRefusal, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& info) {
                             return std::string(info.param.name);
                         });

// Each change is applied alone to fresh inputs, and each must run to the end with code 0 and reach
// 2012 as its fifth year.
TEST(ProjctChecks, ValuesOnTheBoundsAreAccepted) {
    const std::function<void(ProjctInputs&)> changes[] = {
        [](auto& in) { in.srb = 0.75; },
        [](auto& in) { in.srb = 1.5; },
        [](auto& in) { in.ezerom[1] = 92.51; },
        [](auto& in) { in.ezerof[0] = double(19.95f); },
        [](auto& in) { in.nfin = 65; },
        [](auto& in) {
            in.nfin = 85;
            // An open age of 85+ adds group 17, which the fixture leaves empty and which the
            // population check requires to be above zero.
            in.popm[17] = 20000.0, in.popf[17] = 30000.0;
        },
        [](auto& in) { in.iday = 31, in.month = 12; },
        // A fertility rate or life expectancy of 0 with a year counts as not given.
        [](auto& in) { in.iyeart[5] = 2005, in.tfr[5] = 0.0; },
        [](auto& in) { in.iyearf[5] = 2005, in.ezerof[5] = 0.0; },
        // Mortality may fall up to the group 35-40.
        [](auto& in) {
            usePattern(in);
            in.avem[9] = 0.011;
        },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        kalv::test::InTempDir dir;
        ProjctInputs in;
        changes[i](in);
        in.run();
        EXPECT_EQ(in.ierror, 0) << "change " << i << "\n" << kalv::test::readFile("output.res");
        EXPECT_EQ(in.iprjyr[4], 2012) << "change " << i;
    }
}

TEST(ProjctChecks, APopulationRefusedLeavesTheBaseTableAndSummary) {
    kalv::test::InTempDir dir;
    ProjctInputs in;
    // popf[16] (the 80+ group) is refused with code 17 only after the base table has been summed,
    // so datout still holds it. The 80+ group is 52000 + (-1) = 51999, and group 17 stays 0
    // because the open age is 80.
    in.popf[16] = -1.0;
    in.run();
    ASSERT_EQ(in.ierror, 17);
    EXPECT_EQ(in.datout[0], 1210000.0);
    EXPECT_EQ(in.datout[16], 51999.0);
    EXPECT_EQ(in.datout[17], 0.0);
    EXPECT_EQ(in.datout[18], 4901000.0);
    EXPECT_EQ(in.datout[19], 4894999.0);
    EXPECT_EQ(in.datout[20], 9795999.0);
    EXPECT_NE(kalv::test::readFile("output.res")
                  .find("         80 +              52000.            -1.         51999.\n"),
              std::string::npos);
}

// Warnings leave the run complete and IERROR at the last one raised.
struct Warning {
    const char* name;
    std::function<void(ProjctInputs&)> change;
    int code;
    std::string text;
};

class ProjctWarning : public testing::TestWithParam<Warning> {};

TEST_P(ProjctWarning, IsWrittenAndTheRunCompletes) {
    kalv::test::InTempDir dir;
    ProjctInputs in;
    const Warning& w = GetParam();
    w.change(in);
    in.run();
    EXPECT_EQ(in.ierror, w.code);
    EXPECT_EQ(in.iprjyr[4], 2012);
    const std::string report = kalv::test::readFile("output.res");
    EXPECT_NE(report.find(w.text), std::string::npos) << report;
}

// The projection period is written as 2000 - 2011, its last period beginning in 2011.
const std::string kOutsideText = "     OF THE 2000 - 2011 PROJECTION PERIOD.  THE YEAR WHICH WAS\n";
const std::string kIgnoredText =
    ".  THE DATA FOR THIS YEAR WERE IGNORED WHEN\n"
    "     CARRYING OUT THE PROJECTION.\n"
    "\n"
    "\n";

// Codes 19, 20 and 21 are for a year outside the projection for a TFR or migration, for a male
// e(0) and for a female e(0); code 22 is for a prorated pattern.
const Warning kWarnings[] = {
    {"FertilityYearAfterTheProjection", [](auto& in) { in.iyeart[2] = 2012, in.tfr[2] = 3.0; }, 19,
     "                        ***** WARNING *****\n"
     "     A YEAR CORRESPONDING TO A GIVEN TFR OR MIGRATION WAS OUTSIDE THE RANGE\n" +
         kOutsideText + "     ENTERED WAS 2012" + kIgnoredText +
         "                    ASSUMED MORTALITY, FERTILITY AND MIGRATION LEVELS\n"},
    {"MigrationYearBeforeTheProjection", [](auto& in) { in.iyrmf[2] = 1999, in.amigrf[2] = 10.0; },
     19, "     ENTERED WAS 1999" + kIgnoredText},
    {"MaleLifeExpectancyYearOutside", [](auto& in) { in.iyearm[2] = 2100, in.ezerom[2] = 70.0; },
     20,
     "                        ***** WARNING *****\n"
     "     A YEAR CORRESPONDING TO A GIVEN MALE E(0) WAS OUTSIDE THE RANGE\n" +
         kOutsideText + "     ENTERED WAS 2100" + kIgnoredText},
    {"FemaleLifeExpectancyYearOutside", [](auto& in) { in.iyearf[2] = 1, in.ezerof[2] = 70.0; }, 21,
     "                        ***** WARNING *****\n"
     "     A YEAR CORRESPONDING TO A GIVEN FEMALE E(0) WAS OUTSIDE THE RANGE\n" +
         kOutsideText + "     ENTERED WAS    1" + kIgnoredText},
    {"FirstPatternProrated", [](auto& in) { in.tfr[0] = 5.0; }, 22,
     "\n"
     "     WARNING - DERIVED TOTAL FERTILITY RATE FROM THE 2000-2001 PATTERN (5.200)\n"
     "     DIFFERS FROM THAT GIVEN FOR FERTILITY ASSUMPTIONS (5.000).  THE PATTERN \n"
     "     AGE-SPECIFIC RATES HAVE BEEN PRORATED TO BE 5.000\n"},
    {"LastWarningWins",
     [](auto& in) {
         // The male year warning (20) is raised first, then the prorating of the final pattern
         // (22), whose code is the one kept.
         in.iyearm[2] = 2100, in.ezerom[2] = 70.0;
         in.tfr[1] = 4.0;
     },
     22,
     "     WARNING - DERIVED TOTAL FERTILITY RATE FROM THE 2011-2012 PATTERN (4.140)\n"
     "     DIFFERS FROM THAT GIVEN FOR FERTILITY ASSUMPTIONS (4.000).  THE PATTERN \n"
     "     AGE-SPECIFIC RATES HAVE BEEN PRORATED TO BE 4.000\n"},
};

void PrintTo(const Warning& w, std::ostream* os) { *os << w.name; }

INSTANTIATE_TEST_SUITE_P(Warnings, ProjctWarning, testing::ValuesIn(kWarnings),
                         [](const testing::TestParamInfo<Warning>& info) {
                             return std::string(info.param.name);
                         });

TEST(ProjctWarnings, ProratingScalesTheCallersPatterns) {
    kalv::test::InTempDir dir;
    ProjctInputs in;
    in.tfr[0] = 5.0;
    in.tfr[1] = 4.0;
    in.run();
    ASSERT_EQ(in.ierror, 22);
    // The caller's patterns are prorated in place: 0.26 * 5.0 / 5.2 for the first, and for the
    // last its derived 5 * 0.828 = 4.14 scaled to 4.0.
    EXPECT_DOUBLE_EQ(in.asfr1[1], 0.26 * 5.0 / 5.2);
    EXPECT_DOUBLE_EQ(in.asfr2[1], 0.22 * 4.0 / (5.0 * 0.828));
    EXPECT_DOUBLE_EQ(in.datout[23], 5.2);  // as received
}

TEST(ProjctWarnings, ADifferenceBelowHalfAThousandthIsNotWarnedButStillScaled) {
    kalv::test::InTempDir dir;
    ProjctInputs in;
    // 5.2004 is 0.0004 above the derived 5.2, below the 0.0005 that raises a warning, yet the
    // pattern is still scaled to it.
    in.tfr[0] = 5.2004;
    in.run();
    EXPECT_EQ(in.ierror, 0);
    EXPECT_DOUBLE_EQ(in.asfr1[0], 0.12 * 5.2004 / 5.2);
}

TEST(ProjctFailures, AReportThatCannotBeWrittenStopsTheYearlyTables) {
    kalv::test::InTempDir dir;
    // Every write to /dev/full fails, so the run stops with code 18 after the first year, 2000.
    std::filesystem::create_symlink("/dev/full", "output.res");
    ProjctInputs in;
    in.run();
    EXPECT_EQ(in.ierror, 18);
    EXPECT_EQ(in.iprjyr[0], 2000);
    EXPECT_EQ(in.iprjyr[1], 0);
}

TEST(ProjctFailures, AFullDriveLeavesOnlyItsTextInTheReport) {
    kalv::test::InTempDir dir;
    std::size_t before = 0;
    {
        ProjctInputs in;
        in.run();
        // A normal run first finds where the first yearly table begins in the report.
        before = kalv::test::readFile("output.res").find("POPULATION BY SINGLE YEAR OF AGE");
        ASSERT_NE(before, std::string::npos);
    }
    // The drive fills up within the first yearly table; emptied, the report has room again.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit full{static_cast<rlim_t>(before + 200), limit.rlim_max};
    setrlimit(RLIMIT_FSIZE, &full);
    ProjctInputs in;
    in.run();
    setrlimit(RLIMIT_FSIZE, &limit);
    EXPECT_EQ(in.ierror, 18);
    // After the failed write the report is left holding only the message about the full drive.
    EXPECT_EQ(kalv::test::readFile("output.res"),
              "                   PROGRAM  EXECUTION  STOPPED  BECAUSE  NOT\n"
              "                   ENOUGH  SPACE  WAS AVAILABLE ON THE DRIVE\n"
              "                   DESIGNATED FOR OUTPUT.  EITHER CLEAR MORE\n"
              "                   SPACE  ON  THE DRIVE, OR CHANGE THE DRIVE\n"
              "                   DESIGNATION  USING OPTION D FROM THE MAIN\n"
              "                   MENU.\n"
              "\n");
}

}  // namespace
