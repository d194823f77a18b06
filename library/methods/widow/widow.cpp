// WIDOW: the Hill-Trussell survivorship of the spouses of each age group of respondents, its
// reference date, and the corresponding life expectancies of the nine model families.
#include "widow/widow.h"

#include <array>
#include <cmath>
#include <string_view>

#include "computation.h"
#include "fortran_array.h"
#include "report.h"
#include "widow/corresponding.h"
#include "widow/widow_e0_coefficients.h"
#include "single_precision.h"

namespace kalv::lib {

namespace {

// Respondent groups run from 20-25 to 55-60; group i spans ages 15+5i to 20+5i.
constexpr int kGroups = 8;

// Hill-Trussell equations, SURV = a + b SMAMF + c SMAMM + d PNW, by sex of the respondents and
// group; male respondents have no equation for group 1 (20-25).
constexpr float kHillTrussell[2][kGroups][4] = {
    {
        {0.0f, 0.0f, 0.0f, 0.0f},
        {-0.0208f, 0.00052f, -0.00137f, 1.0451f},  // 25-30
        {-0.2135f, 0.00104f, -0.00329f, 1.2791f},  // 30-35
        {-0.1896f, 0.00162f, -0.00492f, 1.2884f},  // 35-40
        {-0.129f, 0.00236f, -0.00624f, 1.2483f},   // 40-45
        {-0.0713f, 0.0034f, -0.00742f, 1.2005f},   // 45-50
        {-0.0327f, 0.00502f, -0.0086f, 1.159f},    // 50-55
        {-0.0139f, 0.00749f, -0.01019f, 1.1297f},  // 55-60
    },
    {
        {0.1082f, -0.00209f, 0.00072f, 0.9136f},   // 20-25
        {-0.0284f, -0.00465f, 0.00157f, 1.0822f},  // 25-30
        {-0.0159f, -0.00638f, 0.00253f, 1.0831f},  // 30-35
        {0.0041f, -0.00784f, 0.00395f, 1.0596f},   // 35-40
        {0.0152f, -0.00953f, 0.00611f, 1.0324f},   // 40-45
        {0.0087f, -0.01189f, 0.00925f, 1.0144f},   // 45-50
        {-0.0169f, -0.01515f, 0.01353f, 1.0111f},  // 50-55
        {-0.059f, -0.0194f, 0.0188f, 1.0291f},     // 55-60
    },
};

// Z(1..75) at whole ages, of the time location (index 0 unused).
constexpr float kZ[76] = {
    0.0f,   0.0f,   0.0f,   0.0f,   0.0f,   0.0f,   0.0f,   0.0f,   0.0f,   0.0f,   0.0f,
    0.0f,   0.0f,   0.0f,   0.0f,   0.0f,   0.0f,   0.0f,   0.0f,   0.0f,   0.0f,   0.0f,
    0.0f,   0.0f,   0.0f,   0.0f,   0.09f,  0.09f,  0.09f,  0.09f,  0.09f,  0.09f,  0.09f,
    0.09f,  0.09f,  0.091f, 0.092f, 0.093f, 0.095f, 0.099f, 0.104f, 0.109f, 0.115f, 0.122f,
    0.13f,  0.139f, 0.149f, 0.16f,  0.171f, 0.182f, 0.193f, 0.205f, 0.218f, 0.231f, 0.245f,
    0.259f, 0.274f, 0.289f, 0.305f, 0.321f, 0.338f, 0.356f, 0.374f, 0.392f, 0.411f, 0.431f,
    0.452f, 0.473f, 0.495f, 0.518f, 0.542f, 0.568f, 0.595f, 0.622f, 0.65f,  0.678f,
};
// D must stay below this so that kZ[n + 1], with n the whole part of D, stays inside the table.
constexpr int kZAges = 75;

// Bounds of the survivorship: groups up to 40-45, and the older groups.
const double kLowestSurv = single(0.14f);
const double kHighestSurvYoung = single(0.9997f);
const double kHighestSurvOld = single(0.994f);
// Groups 1 to 5 (up to 40-45) take the higher upper bound.
constexpr int kLastYoungGroup = 5;

// These weight ln(PNW) and 27 minus the spouses' mean age at marriage in the time location.
const double kProportionWeight = single(0.3333f);
const double kMarriageWeight = single(0.0037f);

// Texts by sex of the respondents (male respondents first).
constexpr std::string_view kTitle[2] = {
    R"L(" " b1 "WIDOWHOOD ESTIMATES OF ADULT FEMALE MORTALITY " "-- " a72)L",
    R"L(" " b1 "WIDOWHOOD ESTIMATES OF ADULT MALE MORTALITY " "-- " a72)L",
};
constexpr std::string_view kSurvey =
    R"L(/ / b2 "DATE OF SURVEY = " a4 i4 / / b2 "SINGULATE MEAN AGE " "AT MARRIAGE:" / b4 "MALES    =" f7.2 / b4 "FEMALES  =" f7.2)L";
constexpr std::string_view kHeading1[2] = {
    R"L(/ / / b46 "PROPORTION" b6 "PROBABILITY OF AN ADULT FEMALE")L",
    R"L(/ / / b46 "PROPORTION" b7 "PROBABILITY OF AN ADULT MALE")L",
};
constexpr std::string_view kHeading2 =
    R"L(b33 "AGE GROUP" b5 a8 b7 "SURVIVING FROM AGE " "20 TO AGE X" / b36 "OF" b11 "NOT" b10 30("-") / b33 "RESPONDENT" b4 "WIDOWED" b8 "AGE X" b3 "HILL-TRUSSELL EQUATION" / b33 10("-") b3 10("-") b6 30("-") /)L";
constexpr std::string_view kRespondents[2] = {" MALES  ", "FEMALES "};
constexpr std::string_view kSurvivorshipLine = R"L(b35 i2 "-" i2 b8 f5.4 b11 i2 b12 f5.4)L";
constexpr std::string_view kHeading3[2] = {
    R"L(/ / / / b61 "CORRESPONDING FEMALE LIFE EXPECTANCIES")L",
    R"L(/ / / / b61 "CORRESPONDING MALE LIFE EXPECTANCIES")L",
};
constexpr std::string_view kFamilyHeading =
    R"L(b2 10("-") b4 11("-") b4 53("-") b4 39("-") / b2 "AGE GROUP" b35 "ORVANTA MODELS" b38 "COALE-DEMENY MODELS" / b5 "OF" b10 "REFERENCE" / b2 "RESPONDENT" b7 "DATE" b9 "LATIN AM.  CHILEAN   SO. ASIAN   FAR EAST   " "GENERAL" b6 "WEST" b6 "NORTH" b7 "EAST" b6 "SOUTH" / b2 10("-") b4 11("-") b4 53("-") b4 39("-"))L";
constexpr std::string_view kE20Title[2] = {
    R"L(/ / b2 "FEMALE LIFE EXPECTANCY AT AGE TWENTY" /)L",
    R"L(/ / b2 "MALE LIFE EXPECTANCY AT AGE TWENTY" /)L",
};
constexpr std::string_view kE0Title[2] = {
    R"L(/ b2 "FEMALE LIFE EXPECTANCY AT BIRTH" /)L",
    R"L(/ b2 "MALE LIFE EXPECTANCY AT BIRTH" /)L",
};

constexpr std::string_view kProportionError =
    R"L(" " / b5 "*** ERROR IN WIDOW FOR DATA SET " a72 / b5 "INPUT VALUES FOR PROPORTION NOT WIDOWED MUST BE BETWEEN 0 " "AND 1. PLEASE CHECK:" / b5 8*f8.4)L";
constexpr std::string_view kMonthError =
    R"L(" " / b5 "*** ERROR IN WIDOW FOR DATA SET " a72 / b5 "THE MONTH MUST BE AN VALUE FROM 1 TO 12. MONTH =" i4)L";
constexpr std::string_view kSexError =
    R"L(" " / b5 "*** ERROR IN WIDOW FOR DATA SET " a72 / b5 "SEX SHOULD SHOULD BE ENTERED AS 1 OR 2. SEX = " i4)L";
constexpr std::string_view kMarriageError =
    R"L(" " / b5 "*** ERROR IN WIDOW FOR DATA SET " a72 / b5 "DIFFERENCES IN SINGULATE MEAN AGE AT MARRIAGE TOO LARGE" / b5 "BETWEEN MALES AND FEMALES. VALUES ARE " 2*f7.2)L";

// Working storage, rewritten by each call: the survivorships before their limits (as the report
// shows them), the times before the survey, and the lines of the life-expectancy tables.
struct Storage {
    // survivorship and time are indexed by group from 1; entry 0 is unused.
    std::array<double, kGroups + 1> survivorship{}, time{};
    std::array<corresponding::GroupLine, kGroups> lines{};
};
Storage storage;

// Midpoint of respondents' group i.
double midpoint(int i) { return 17.5 + 5 * i; }

}  // namespace

void WIDOW(std::span<char> LABEL, std::int32_t& MONTH, std::int32_t& NYEAR, std::int32_t& NSEX,
           double& SMAMM, double& SMAMF, std::span<double> PNW, std::span<double> SURV,
           std::span<double> AE0, std::span<double> AE20, std::span<std::int32_t> IGLNUM,
           std::span<std::int32_t> IYR, std::span<std::int32_t> IMNREF, std::int32_t& IOPENF,
           std::int32_t& IERROR) {
    IERROR = 0;
    report::ReportFiles files(IOPENF, report::Files::Report);
    // Entries that are never computed, such as group 1 for male respondents, are left at 0.
    for (double& x : AE0) x = 0;
    for (double& x : AE20) x = 0;
    Storage& w = storage;
    w.time.fill(0);

    // Group 1 is not checked for male respondents because it has no equation, and the negated
    // range test also rejects NaN. This check runs before the sex check, so an invalid NSEX still
    // has group 1 checked.
    for (int i = 1; i <= kGroups; ++i) {
        if (i == 1 && NSEX == 1) continue;
        const double p = PNW[i - 1];
        if (p > 0 && p < 1) continue;
        IERROR = 1;
        report::write(kProportionError, {LABEL, PNW});
        return;
    }
    if (MONTH < 1 || MONTH > 12) {
        IERROR = 2;
        report::write(kMonthError, {LABEL, MONTH});
        return;
    }
    if (NSEX != 1 && NSEX != 2) {
        IERROR = 3;
        report::write(kSexError, {LABEL, NSEX});
        return;
    }
    // A mean age at marriage that is not a finite number leaves every survivorship, life
    // expectancy and time undefined; it is refused before anything is computed, with the code of
    // ages at marriage that place no group in time.
    if (!std::isfinite(SMAMM) || !std::isfinite(SMAMF)) {
        IERROR = 4;
        report::write(kMarriageError, {LABEL, SMAMM, SMAMF});
        return;
    }

    const int sex = NSEX;
    const int first = sex == 1 ? 2 : 1;
    const double smamm = SMAMM, smamf = SMAMF;
    // Respondents' own and their spouses' mean age at marriage.
    const double own = sex == 1 ? smamm : smamf;
    const double spouse = sex == 1 ? smamf : smamm;
    // The survivorship estimated is of the other sex: index 1 females for male respondents.
    const int estimated = sex == 1 ? 1 : 0;

    if (sex == 1) SURV[0] = 0;
    // For male respondents in group 2 with SMAMF 20, SMAMM 25 and PNW 0.9: -0.0208 + 0.0104 -
    // 0.03425 + 0.94059 = 0.89594.
    for (int i = first; i <= kGroups; ++i) {
        const float* c = kHillTrussell[sex - 1][i - 1];
        w.survivorship[i] =
            double(c[0]) + double(c[1]) * smamf + double(c[2]) * smamm + double(c[3]) * PNW[i - 1];
        // SURV takes the raw value here and is clamped further down; w.survivorship keeps it raw
        // for the report.
        SURV[i - 1] = w.survivorship[i];
    }

    report::write(kTitle[sex - 1], {LABEL});
    report::write(kSurvey, {corresponding::monthName(MONTH), NYEAR, smamm, smamf});
    report::write(kHeading1[sex - 1]);
    report::write(kHeading2, {kRespondents[sex - 1]});
    for (int i = first; i <= kGroups; ++i)
        report::write(kSurvivorshipLine, {15 + 5 * i, 20 + 5 * i, PNW[i - 1], 25 + 5 * (i - first),
                                          w.survivorship[i]});

    // Clamps each value to [0.14, high], with high set by the group, before the curves take its
    // logit.
    for (int i = first; i <= kGroups; ++i) {
        const double high = i <= kLastYoungGroup ? kHighestSurvYoung : kHighestSurvOld;
        double& s = SURV[i - 1];
        if (s <= kLowestSurv)
            s = kLowestSurv;
        else if (s >= high)
            s = high;
    }

    // These views are indexed (group, family), each from 1.
    Array2<double> ae0(AE0, kGroups), ae20(AE20, kGroups);
    Array2<std::int32_t> iglnum(IGLNUM, kGroups);
    for (int i = first; i <= kGroups; ++i) {
        corresponding::GroupLine& line = w.lines[i - 1];
        line = corresponding::GroupLine{};
        line.lower = 15 + 5 * i;
        line.upper = 20 + 5 * i;
        // k counts from the first group that has an equation, so for male respondents group 2
        // reads coefficient column 1.
        const int k = i - first + 1;
        for (int j = 1; j <= corresponding::kFamilies; ++j) {
            // The second index picks the e(0) curve (0) or the e(20) curve (1) of family j.
            const corresponding::Expectancies e = corresponding::lifeExpectancies(
                SURV[i - 1], kWidowE0Coefficients[estimated][0][j - 1][k - 1],
                kWidowE0Coefficients[estimated][1][j - 1][k - 1]);
            iglnum(i, j) = e.flag;
            ae0(i, j) = e.e0;
            ae20(i, j) = e.e20;
            line.flag[j - 1] = e.flag;
            line.e0[j - 1] = e.e0;
            line.e20[j - 1] = e.e20;
        }
    }

    // Time location; the groups from the first whose D reaches 75 on get none.
    int located = first - 1;
    for (int i = first; i <= kGroups; ++i) {
        const double m = midpoint(i);
        // For female respondents aged 30-35 with SMAMF 20 and SMAMM 25, D = 32.5 - 20 + 25 = 37.5,
        // n = 37, and z lies halfway between kZ[37] and kZ[38].
        const double d = m - own + spouse;
        if (d >= kZAges) break;
        // A D below 1, or NaN, ends the call with code 4 after SURV, AE0, AE20, IGLNUM and the
        // survivorship lines have already been written.
        if (!(d >= 1)) {
            IERROR = 4;
            report::write(kMarriageError, {LABEL, smamm, smamf});
            return;
        }
        const int n = static_cast<int>(d);
        const double z = double(kZ[n]) + (double(kZ[n + 1]) - double(kZ[n])) * (d - n);
        // The time is half the years since the respondents' mean age at marriage, times one minus
        // the weighted log proportion, z and the marriage term.
        double t =
            0.5 * (m - own) *
            (1 - (kProportionWeight * std::log(PNW[i - 1]) + z + kMarriageWeight * (27 - spouse)));
        // Only female respondents' negative times are raised to 0.
        if (sex == 2 && t < 0) t = 0;
        w.time[i] = t;
        located = i;
    }

    for (int i = first; i <= located; ++i) {
        corresponding::GroupLine& line = w.lines[i - 1];
        // A time whose date cannot be formed leaves the line undated and its IYR and IMNREF
        // entries untouched.
        line.dated = corresponding::referenceDate(MONTH, NYEAR, w.time[i], line.date);
        if (!line.dated) continue;
        IYR[i - 1] = line.date.year;
        IMNREF[i - 1] = line.date.month;
    }

    report::write(kHeading3[sex - 1]);
    report::write(kFamilyHeading);
    corresponding::writeTables(kE20Title[sex - 1], kE0Title[sex - 1],
                               std::span(w.lines).subspan(first - 1));
}

KALV_REGISTER_COMPUTATION(WIDOW, kalv::lib::WIDOW);

}  // namespace kalv::lib
