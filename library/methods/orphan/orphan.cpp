// ORPHAN: the survivorship of mothers from age 25 by each equation, its reference date, and the
// corresponding female life expectancies of the nine model families.
#include "orphan/orphan.h"

#include <array>
#include <cmath>
#include <string_view>

#include "computation.h"
#include "fortran_array.h"
#include "orphan/orphan_e0_coefficients.h"
#include "report.h"
#include "widow/corresponding.h"
#include "single_precision.h"

namespace kalv::lib {

namespace {

// Seven respondent groups, 15-20 to 45-50; the report pairs group i with age X = 40 + 5i, so group
// 3 (25-30) prints age 55.
constexpr int kGroups = 7;
// Five Palloni-Heligman equations, then one Hill-Trussell equation, for each group.
constexpr int kEquations = 6;
// Only groups 1-6 have time coefficients, so group 7 (45-50) never gets a reference date.
constexpr int kDatedGroups = 6;
// Row count of ADSURV(9,7); this routine writes rows 1-6 and leaves rows 7-9 as the caller passed
// them.
constexpr int kSurvRows = 9;

// ADSURV(j,i) = a + b SNOR(i) + c AGE, by group i and equation j: the Palloni-Heligman equations
// of the Orvanta families 1-5, then the Hill-Trussell equation (j = 6).
constexpr float kSurvivorship[kGroups][kEquations][3] = {
    {{-0.258f, 1.1289f, 0.0051f},
     {-0.2918f, 1.13f, 0.0063f},
     {-0.2277f, 1.0872f, 0.0055f},
     {-0.3207f, 1.1184f, 0.0079f},
     {-0.2715f, 1.1194f, 0.0059f},
     {-0.1798f, 1.0505f, 0.00476f}},  // 15-20
    {{-0.2814f, 1.0917f, 0.0074f},
     {-0.3261f, 1.0957f, 0.009f},
     {-0.2832f, 1.0591f, 0.0088f},
     {-0.3849f, 1.092f, 0.0115f},
     {-0.3173f, 1.0875f, 0.0089f},
     {-0.2267f, 1.0291f, 0.00737f}},  // 20-25
    {{-0.3429f, 1.0707f, 0.0107f},
     {-0.3942f, 1.0766f, 0.0125f},
     {-0.4f, 1.0602f, 0.0133f},
     {-0.4829f, 1.0841f, 0.0157f},
     {-0.396f, 1.0739f, 0.0127f},
     {-0.3108f, 1.0287f, 0.01072f}},  // 25-30
    {{-0.4412f, 1.0639f, 0.0148f},
     {-0.491f, 1.0699f, 0.0165f},
     {-0.5484f, 1.0716f, 0.0187f},
     {-0.5765f, 1.0772f, 0.0196f},
     {-0.5031f, 1.0701f, 0.017f},
     {-0.4259f, 1.0473f, 0.01473f}},  // 30-35
    {{-0.5561f, 1.065f, 0.0193f},
     {-0.5908f, 1.0682f, 0.0204f},
     {-0.7049f, 1.0908f, 0.0242f},
     {-0.6421f, 1.0665f, 0.0222f},
     {-0.612f, 1.0709f, 0.0212f},
     {-0.5566f, 1.0818f, 0.01903f}},  // 35-40
    {{-0.6558f, 1.067f, 0.0229f},
     {-0.6556f, 1.0608f, 0.0229f},
     {-0.8026f, 1.0983f, 0.0276f},
     {-0.6373f, 1.0377f, 0.0223f},
     {-0.681f, 1.0653f, 0.0238f},
     {-0.6676f, 1.1228f, 0.02256f}},  // 40-45
    {{-0.6832f, 1.0519f, 0.0239f},
     {-0.6374f, 1.0313f, 0.0224f},
     {-0.7856f, 1.0751f, 0.0271f},
     {-0.5445f, 0.9781f, 0.0193f},
     {-0.6592f, 1.0335f, 0.0231f},
     {-0.6981f, 1.1454f, 0.02344f}},  // 45-50
};

// Time before the survey, T = a + b M + c CEB(1)/CEB(2) + d CEB(2)/CEB(3) + e SNOR + f SNOR M,
// by group 1-6.
constexpr float kTime[kDatedGroups][6] = {
    {-105.4f, 4.49f, 0.289f, 3.068f, 121.19f, -4.81f},  // 15-20
    {-72.2f, 3.28f, 0.508f, 3.417f, 90.95f, -3.65f},    // 20-25
    {-46.9f, 2.33f, 0.746f, 3.614f, 68.99f, -2.76f},    // 25-30
    {-18.3f, 1.26f, 0.52f, 2.427f, 44.33f, -1.77f},     // 30-35
    {14.3f, 0.11f, 0.658f, 1.809f, 3.93f, -0.28f},      // 35-40
    {52.0f, -1.22f, 0.77f, 0.541f, -60.05f, 1.98f},     // 40-45
};

// Each survivorship in ADSURV is forced into [kLowestSurv, kHighestSurv] before the
// life-expectancy curves read it.
const double kLowestSurv = single(0.02f);
const double kHighestSurv = single(0.994f);
// Children ever born must lie strictly between 0 and 10, which also keeps the ratios CEB(1)/CEB(2)
// and CEB(2)/CEB(3) in the dating equation finite.
constexpr double kMostChildren = 10;
// The mean age at childbearing is accepted from 15 to 50 inclusive.
constexpr double kYoungestMother = 15;
constexpr double kOldestMother = 50;

constexpr std::string_view kTitle =
    R"L(" " b3 "ORPHANHOOD ESTIMATES OF ADULT FEMALE MORTALITY " "FOR " a72)L";
constexpr std::string_view kSurvey =
    R"L(/ / b2 "DATE OF SURVEY = " a4 i4 / b2 "MEAN AGE AT " "CHILDBEARING =" f6.2 / b2 "CHILDREN EVER BORN:" / b4 "AGES 15-20 =" f6.3 / b4 "AGES 20-25 =" f6.3 / b4 "AGES 25-30 =" f6.3)L";
constexpr std::string_view kSurvivorshipHeading =
    R"L(/ / / / b57 "PROBABILITY OF SURVIVING FROM AGE 25 TO AGE X" / b2 10("-") b3 10("-") b3 80("-") b3 18("-") / b2 "AGE" b10 "PROPORTION" b28 "ORVANTA MODELS" b44 "COALE-DEMENY MODEL" / b2 "GROUP OF" b8 "NOT" b8 "AGE X" b16 "(PALLONI-HELIGMAN EQUATIONS)" b35 "(HILL-TRUSSELL" / b2 "RESPONDENT" b4 "ORPHANED" b15 "LATIN AM." b7 "CHILEAN" b7 "SO. ASIAN" b7 "FAR EAST" b7 "GENERAL" b9 "EQUATION)" / b2 10("-") b3 10("-") b3 80("-") b3 18("-") /)L";
// One survivorship row: the group bounds, SNOR, age X and the six survivorships as computed,
// before any limits.
constexpr std::string_view kSurvivorshipLine =
    R"L(b3 i2 "-" i2 b9 f5.4 b8 i2 b9 5(f5.4 b10) b1 f5.4)L";
constexpr std::string_view kExpectancyHeading =
    R"L(/ / / / b61 "CORRESPONDING LIFE EXPECTANCIES" / b2 10("-") b4 11("-") b4 53("-") b4 39("-") / b2 "AGE     " b36 "ORVANTA MODELS" b38 "COALE-DEMENY MODELS" / b2 "GROUP OF" b7 "REFERENCE" b17 "(PALLONI-" "HELIGMAN EQUATIONS)" b24 "(HILL-TRUSSELL EQUATIONS)" / b2 "RESPONDE" "NT" b7 "DATE" b9 "LATIN AM.  CHILEAN   SO. ASIAN   FAR EAST" "   GENERAL" b6 "WEST" b6 "NORTH" b7 "EAST" b6 "SOUTH" / b2 10("-") b4 11("-") b4 53("-") b4 39("-"))L";
constexpr std::string_view kE20Title = R"L(/ / b2 "LIFE EXPECTANCY AT AGE TWENTY" /)L";
constexpr std::string_view kE0Title = R"L(/ b2 "LIFE EXPECTANCY AT BIRTH" /)L";

// Each error text is written once, and the routine then returns at once with IERROR set and only
// AE0, AE20 and the time array zeroed.
constexpr std::string_view kRangeError =
    R"L(" " / b5 "*** ERROR IN ORPHAN FOR DATA SET " a72 / b5 "INPUT VALUE(S) IS OUTSIDE THE SPECIFIED RANGE. PLEASE CHECK:" / / b5 "PROPORTION NOT ORPHAN (BETWEEN 0 AND  1) " 7*f8.4 / b5 "CHILDREN EVER BORN    (BETWEEN 0 AND 10) " 3*f8.4)L";
constexpr std::string_view kMonthError =
    R"L(" " / b5 "*** ERROR IN ORPHAN FOR DATA SET " a72 / b5 "THE MONTH MUST BE A VALUE FROM 1 TO 12. MONTH =" i4)L";
constexpr std::string_view kAgeError =
    R"L(" " / b5 "*** ERROR IN ORPHAN FOR DATA SET " a72 / b5 "AVERAGE AGE AT CHILDBEARING MUST BE BETWEEN 15 AND 50. " "A VALUE OF " f7.2 " WAS GIVEN.")L";

// Working storage, rewritten by each call: the survivorships before their limits (as the report
// shows them), the times before the survey, and the lines of the life-expectancy tables.
struct Storage {
    // Indexed from 1 by group and by equation; row 0 and column 0 stay unused.
    std::array<std::array<double, kEquations + 1>, kGroups + 1> survivorship{};
    // Entries 1-6 hold the years before the survey of the dated groups; entry 7 stays zero.
    std::array<double, kGroups + 1> time{};
    std::array<corresponding::GroupLine, kGroups> lines{};
};
// One instance serves every call; each call rewrites all of it before reading it.
Storage storage;

}  // namespace

// Steps run in this order: input checks, raw survivorships and their report, limits, expectancies
// by family, dates of groups 1-6, then the expectancy tables.
void ORPHAN(std::span<char> LABEL, std::int32_t& MONTH, std::int32_t& NYEAR, double& AGE,
            std::span<double> SNOR, std::span<double> CEB, std::span<double> ADSURV,
            std::span<double> AE0, std::span<double> AE20, std::span<std::int32_t> IGLNUM,
            std::span<std::int32_t> IYR, std::span<std::int32_t> IMNREF, std::int32_t& IOPENF,
            std::int32_t& IERROR) {
    IERROR = 0;
    report::ReportFiles files(IOPENF, report::Files::Report);
    // AE0 and AE20 are zeroed even when a check fails, while ADSURV, IGLNUM, IYR and IMNREF keep
    // the caller's values until the computation writes them.
    for (double& x : AE0) x = 0;
    for (double& x : AE20) x = 0;
    Storage& w = storage;
    w.time.fill(0);

    // Only the first three CEB entries are read.
    const std::span<double> ceb = CEB.subspan(0, 3);
    bool childrenInRange = true, proportionsInRange = true;
    // Both bounds are strict, so zero children fails, and a NaN fails both comparisons.
    for (double c : ceb) childrenInRange = childrenInRange && c > 0 && c < kMostChildren;
    // Every entry of the SNOR span is checked, each in (0, 1]: zero fails and one passes.
    for (double p : SNOR) proportionsInRange = proportionsInRange && p > 0 && p <= 1;
    if (!childrenInRange || !proportionsInRange) {
        // A bad CEB gives 1 even when a proportion is also bad; 2 means only the proportions
        // failed.
        IERROR = childrenInRange ? 2 : 1;
        report::write(kRangeError, {LABEL, SNOR, ceb});
        return;
    }
    if (MONTH < 1 || MONTH > 12) {
        IERROR = 3;
        report::write(kMonthError, {LABEL, MONTH});
        return;
    }
    const double age = AGE;
    // Written as a negated range test so that a NaN age fails too.
    if (!(age >= kYoungestMother && age <= kOldestMother)) {
        IERROR = 4;
        report::write(kAgeError, {LABEL, age});
        return;
    }

    Array2<double> adsurv(ADSURV, kSurvRows);
    for (int i = 1; i <= kGroups; ++i)
        for (int j = 1; j <= kEquations; ++j) {
            const float* c = kSurvivorship[i - 1][j - 1];
            // The float coefficients are widened before use; with SNOR 0.98 and AGE 27, group 1
            // equation 1 gives -0.258 + 1.1289 * 0.98 + 0.0051 * 27 ≈ 0.9860.
            w.survivorship[i][j] = double(c[0]) + double(c[1]) * SNOR[i - 1] + double(c[2]) * age;
            adsurv(j, i) = w.survivorship[i][j];
        }

    report::write(kTitle, {LABEL});
    report::write(kSurvey, {corresponding::monthName(MONTH), NYEAR, age, ceb});
    report::write(kSurvivorshipHeading);
    for (int i = 1; i <= kGroups; ++i)
        report::write(kSurvivorshipLine, {10 + 5 * i, 15 + 5 * i, SNOR[i - 1], 40 + 5 * i,
                                          std::span<const double>(w.survivorship[i]).subspan(1)});

    // The limits come after printing, so the report shows the raw values while ADSURV and the
    // expectancies use limited ones; 0.996 becomes kHighestSurv and -0.01 becomes kLowestSurv.
    for (int i = 1; i <= kGroups; ++i)
        for (int j = 1; j <= kEquations; ++j) {
            double& s = adsurv(j, i);
            if (s <= kLowestSurv)
                s = kLowestSurv;
            else if (s >= kHighestSurv)
                s = kHighestSurv;
        }

    // Views with 7 rows, so entry (i, j) is group i and family j, as in AE0(7,9).
    Array2<double> ae0(AE0, kGroups), ae20(AE20, kGroups);
    Array2<std::int32_t> iglnum(IGLNUM, kGroups);
    for (int i = 1; i <= kGroups; ++i) {
        corresponding::GroupLine& line = w.lines[i - 1];
        // Cleared so that nothing from an earlier call survives; group 7, which is never dated,
        // keeps the default date fields.
        line = corresponding::GroupLine{};
        line.lower = 10 + 5 * i;
        line.upper = 15 + 5 * i;
        for (int j = 1; j <= corresponding::kFamilies; ++j) {
            // The Coale-Demeny families share the Hill-Trussell survivorship.
            const double s = adsurv(j <= 5 ? j : kEquations, i);
            // Coefficients are indexed by target (0 for e(0), 1 for e(20)), then family, then
            // group.
            const corresponding::Expectancies e = corresponding::lifeExpectancies(
                s, kOrphanE0Coefficients[0][j - 1][i - 1], kOrphanE0Coefficients[1][j - 1][i - 1]);
            // Each flag and value goes both to the caller's arrays and to the printed line.
            iglnum(i, j) = e.flag;
            ae0(i, j) = e.e0;
            ae20(i, j) = e.e20;
            line.flag[j - 1] = e.flag;
            line.e0[j - 1] = e.e0;
            line.e20[j - 1] = e.e20;
        }
    }

    for (int i = 1; i <= kDatedGroups; ++i) {
        const float* c = kTime[i - 1];
        const double p = SNOR[i - 1];
        // With AGE 27, CEB ratios 0.3 and 0.5 and SNOR 0.9, group 5 gives 14.3 + 2.97 + 0.1974 +
        // 0.9045 + 3.537 - 6.804 ≈ 15.1 years before the survey.
        w.time[i] = double(c[0]) + double(c[1]) * age + double(c[2]) * ceb[0] / ceb[1] +
                    double(c[3]) * ceb[1] / ceb[2] + double(c[4]) * p + double(c[5]) * p * age;
    }
    for (int i = 1; i <= kDatedGroups; ++i) {
        corresponding::GroupLine& line = w.lines[i - 1];
        // When no date results, IYR and IMNREF keep the caller's values for that group.
        line.dated = corresponding::referenceDate(MONTH, NYEAR, w.time[i], line.date);
        if (!line.dated) continue;
        IYR[i - 1] = line.date.year;
        IMNREF[i - 1] = line.date.month;
    }

    report::write(kExpectancyHeading);
    // The tables print from w.lines, so they show the same flags and expectancies stored in AE0,
    // AE20 and IGLNUM.
    corresponding::writeTables(kE20Title, kE0Title, w.lines);
}

// Registers ORPHAN through the registration macro of computation.h.
KALV_REGISTER_COMPUTATION(ORPHAN, kalv::lib::ORPHAN);

}  // namespace kalv::lib
