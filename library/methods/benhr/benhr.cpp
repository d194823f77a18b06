/*
 * Estimates the completeness of death registration and an adjusted life table from two
 * enumerations' populations and the intercensal deaths by five-year age group, as its report's
 * heading says: the Bennett-Horiuchi technique. The checks run in a fixed order: open group,
 * months, years, period length, populations, then deaths. The first check that fails sets IERROR
 * to a value from 1 to 6, writes one error report and returns. The computation then derives growth
 * and death rates, cumulates the implied numbers back from the open group, takes the median
 * completeness and builds the adjusted life table from age 5, setting IERROR 7 when any value is
 * not finite. One file-scope Storage is reset at the start of every computation, and outputs and
 * the report table are written only on success.
 */
#include "benhr/benhr.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "computation.h"
#include "report.h"
#include "single_precision.h"

namespace kalv::lib {

namespace {

// e(A) = a + b F at the start of the open group, by open group 60+ ... 85+: b, a.
constexpr float kOpenGroup[6][2] = {
    {12.403f, 9.345f},  // NVAL 13, 60+
    {10.072f, 7.535f},  // NVAL 14, 65+
    {7.918f, 6.049f},   // NVAL 15, 70+
    {5.965f, 4.890f},   // NVAL 16, 75+
    {4.162f, 4.060f},   // NVAL 17, 80+
    {2.836f, 3.379f},   // NVAL 18, 85+
};

// Slope per year of the Gompertz curve fitted inside the closed groups from 60 upward.
const double kGompertzSlope = single(0.1f);

constexpr std::array<std::string_view, 12> kMonthName = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

constexpr std::string_view kBanner = R"~(b5 "*** ERROR IN BENHR FOR DATA SET " a72)~";

// The largest NVAL allowed. Arrays of size kMax + 1 are indexed directly by the age group k =
// 1..18, and index 0 stays unused.
constexpr int kMax = 18;

// Working storage, indexed by age group k = 1..NVAL (N also at k = NVAL, the start of the open
// group; S(j) stands for age 5j).
struct Storage {
    std::array<double, kMax + 1> deaths{}, personYears{}, implied{}, impliedL{}, s{};
    std::array<double, kMax + 1> r{}, am{}, comp{}, adjm{}, e0{};
    // Holds the completeness values of groups 2 to NVAL-1, at most 16 of them, starting at index
    // 0, so that they can be sorted for the median.
    std::array<double, kMax> sorted{};
    std::array<int, kMax + 1> lowerAge{};
    double eA = 0.0, median = 0.0;
};
Storage storage;

std::string withBanner(std::string_view lead, std::string_view rest) {
    return std::string(lead) + std::string(kBanner) + std::string(rest);
}

}  // namespace

void BENHR(std::span<char> LABEL, std::int32_t& MONTH1, std::int32_t& IYEAR1, std::int32_t& MONTH2,
           std::int32_t& IYEAR2, std::int32_t& NVAL, std::span<double> POP1, std::span<double> POP2,
           std::span<double> DEATHS, std::span<double> R, std::span<double> AM,
           std::span<double> COMP, std::span<double> ADJM, std::span<double> E0,
           std::span<double> OUTDAT, std::int32_t& IOPENF, std::int32_t& IERROR) {
    IERROR = 0;
    report::ReportFiles files(IOPENF, report::Files::Report);

    // The open group starts at age 5*(NVAL-1), so 13 gives 60+ and 18 gives 85+. kOpenGroup is
    // indexed by NVAL-13, which keeps that index within its 6 rows.
    if (NVAL < 13 || NVAL > 18) {
        IERROR = 1;
        // The age is computed in 64 bits, so an extreme NVAL cannot overflow before it is printed.
        // For example, NVAL 12 prints 55.
        report::write(withBanner(R"~(" " / )~",
                                 R"~( / b5 "FINAL OPEN AGE GROUP MUST BE BETWEEN 60+ AND 85+, )~"
                                 R"~(BUT " / b5 "A FINAL OPEN AGE GROUP OF " i3 "+ WAS GIVEN.")~"),
                      {LABEL, 5 * std::int64_t{NVAL} - 5});
        return;
    }
    // The months must be checked before the period, because the error report at that step looks up
    // kMonthName[MONTH-1].
    if (MONTH1 < 1 || MONTH1 > 12 || MONTH2 < 1 || MONTH2 > 12) {
        IERROR = 2;
        report::write(
            withBanner(R"~(" " / )~",
                       R"~( / b5 "THE MONTH MUST BE A VALUE FROM 1 TO 12." / b5 )~"
                       R"~("FIRST ENUMERATION IS  " i3 / b5 "SECOND ENUMERATION IS " i3)~"),
            {LABEL, MONTH1, MONTH2});
        return;
    }
    if (IYEAR2 < IYEAR1) {
        IERROR = 3;
        report::write(withBanner("/ ", R"~( / b5 "THE YEAR OF THE SECOND ENUMERATION CANNOT BE )~"
                                       R"~(LESS THAN THE " "YEAR OF THE FIRST ENUMERATION." / )~"
                                       R"~(b5 "FIRST ENUMERATION" "  - " i4 / b5 "SECOND )~"
                                       R"~(ENUMERATION - " i4)~"),
                      {LABEL, IYEAR1, IYEAR2});
        return;
    }
    const int nval = NVAL;
    // The period length in years, computed in double so that the difference of the years cannot
    // overflow. For example, June 1990 to March 2000 gives 10 + (3-6)/12 = 9.75.
    const double t = (double(IYEAR2) - IYEAR1) + (MONTH2 - MONTH1) / 12.0;
    // Every rate is per year of the period, so a period that is empty or runs backwards has
    // no meaning.
    if (!(t > 0.0)) {
        IERROR = 4;
        report::write(
            withBanner("/ ", R"~( / b5 "THE SECOND ENUMERATION MUST BE LATER THAN THE )~"
                             R"~(FIRST ENUMERATION." / b5 "FIRST ENUMERATION" "  - " a3 )~"
                             R"~(i5 / b5 "SECOND ENUMERATION - " a3 i5)~"),
            {LABEL, kMonthName[MONTH1 - 1], IYEAR1, kMonthName[MONTH2 - 1], IYEAR2});
        return;
    }
    for (int k = 1; k <= nval; ++k) {
        // Both populations must be positive and finite, because the growth rate takes log(p2/p1)
        // and the person-years take sqrt(p1*p2).
        if (POP1[k - 1] > 0.0 && POP2[k - 1] > 0.0 && std::isfinite(POP1[k - 1]) &&
            std::isfinite(POP2[k - 1]))
            continue;
        IERROR = 5;
        report::write(withBanner(R"~(" " / )~",
                                 R"~( / b5 "THE POPULATION OF EVERY AGE GROUP MUST BE GREATER )~"
                                 R"~(THAN ZERO AT BOTH ENUMERATIONS," / b5 "BUT THE AGE GROUP )~"
                                 R"~(STARTING AT AGE" i3 " HAS" / b5 "FIRST ENUMERATION" "  - " )~"
                                 R"~(f14.0 / b5 "SECOND ENUMERATION - " f14.0)~"),
                      {LABEL, 5 * (k - 1), POP1[k - 1], POP2[k - 1]});
        return;
    }
    for (int k = 1; k <= nval; ++k) {
        const double d = DEATHS[k - 1];
        // The open group's deaths must be positive, because its implied number is built from them
        // and must itself be positive further down. Younger groups may have zero deaths.
        if (std::isfinite(d) && (k < nval ? d >= 0.0 : d > 0.0)) continue;
        IERROR = 6;
        report::write(withBanner(R"~(" " / )~",
                                 R"~( / b5 "DEATHS CANNOT BE NEGATIVE, AND THE DEATHS OF THE )~"
                                 R"~(FINAL OPEN AGE GROUP MUST BE" / b5 "GREATER THAN ZERO, BUT )~"
                                 R"~(THE AGE GROUP STARTING AT AGE" i3 " HAS" f14.0 " DEATHS.")~"),
                      {LABEL, 5 * (k - 1), d});
        return;
    }

    Storage& w = storage;
    // Clears values left by an earlier call. Entries never set here, such as comp[1], e0[1] and
    // comp[nval], are 0 when the finiteness check reads them.
    w = Storage{};
    for (int k = 1; k <= kMax; ++k) w.lowerAge[k] = 5 * (k - 1);
    const int openAge = w.lowerAge[nval];

    double total1 = 0.0, total2 = 0.0, totalDeaths = 0.0;
    for (int k = 1; k <= nval; ++k) {
        const double p1 = POP1[k - 1], p2 = POP2[k - 1], d = DEATHS[k - 1];
        w.deaths[k] = d;
        // With p1 = 100, p2 = 121 and t = 10, r = ln(1.21)/10 ≈ 0.01906, and the person-years are
        // 10 × 110 = 1100, the geometric mean times the period.
        w.r[k] = std::log(p2 / p1) / t;
        w.personYears[k] = t * std::sqrt(p1 * p2);
        w.am[k] = d / w.personYears[k];
        total1 += p1;
        total2 += p2;
        totalDeaths += d;
    }
    const double totalGrowth = std::log(total2 / total1) / t;

    double deaths60 = 0.0, deaths5 = 0.0;
    for (int k = 13; k <= nval; ++k) deaths60 += w.deaths[k];
    for (int k = 2; k <= nval; ++k) deaths5 += w.deaths[k];
    // The share of deaths at 60+ among the deaths from age 5 up; group 1 is left out. deaths5 is
    // positive because it includes the open group's deaths. With NVAL 13 and a share of 0.5, eA =
    // 9.345 + 12.403 × 0.5 ≈ 15.55.
    const double share = deaths60 / deaths5;
    const auto& coef = kOpenGroup[nval - 13];
    w.eA = double(coef[1]) + double(coef[0]) * share;

    const double y = w.r[nval] * w.eA;
    // The implied number at the open age is the open group's deaths times exp(y) - y²/6, where y =
    // r × e(A).
    w.implied[nval] = w.deaths[nval] * (std::exp(y) - y * y / 6.0);
    // Cumulates back toward age 0: the number implied at the start of group k is the next group's
    // number grown by exp(5r), plus group k's own deaths grown by exp(2.5r).
    for (int k = nval - 1; k >= 1; --k)
        w.implied[k] =
            w.implied[k + 1] * std::exp(5.0 * w.r[k]) + w.deaths[k] * std::exp(2.5 * w.r[k]);

    // A fast decline of the open group can make its implied number vanish or turn negative;
    // nothing below could then be computed.
    bool computable = w.implied[nval] > 0.0 && std::isfinite(w.implied[1]);
    if (computable) {
        // Below age 60, a group's implied person-years are the trapezoid 5 × (N(k) + N(k+1)) / 2.
        for (int k = 1; k <= 12; ++k) w.impliedL[k] = 2.5 * (w.implied[k] + w.implied[k + 1]);
        constexpr double kWeight[6] = {0.5, 1.0, 1.0, 1.0, 1.0, 0.5};
        // From 60 up to the open group, the implied person-years are instead summed over one-year
        // steps a = 0..5 with trapezoid weights, under a Gompertz curve whose level c is fitted to
        // the ratio of successive implied numbers. For NVAL 13 this loop does not run.
        for (int k = 13; k <= nval - 1; ++k) {
            const double r = w.r[k];
            const double c = (std::log(w.implied[k + 1] / w.implied[k]) + 5.0 * r) *
                             kGompertzSlope / (1.0 - std::exp(0.5));
            double sum = 0.0;
            for (int a = 0; a <= 5; ++a)
                sum += kWeight[a] * std::exp(-r * a) *
                       std::exp(c * (1.0 - std::exp(kGompertzSlope * a)) / kGompertzSlope);
            w.impliedL[k] = w.implied[k] * sum;
        }

        // There are n = NVAL-2 completeness values, one for each group k from 2 to NVAL-1, each
        // pooling groups k-1 and k.
        const int n = nval - 2;
        for (int k = 2; k <= nval - 1; ++k) {
            w.comp[k] =
                (w.impliedL[k - 1] + w.impliedL[k]) / (w.personYears[k - 1] + w.personYears[k]);
            w.sorted[k - 2] = w.comp[k];
        }
        std::sort(w.sorted.begin(), w.sorted.begin() + n);
        // NVAL 13 gives n = 11, an odd count, so the median is sorted[5]. NVAL 14 gives n = 12, so
        // the median is the mean of sorted[5] and sorted[6].
        w.median = n % 2 == 1 ? w.sorted[n / 2] : (w.sorted[n / 2 - 1] + w.sorted[n / 2]) / 2.0;

        // Each death rate is raised by the median completeness. For example, a rate of 0.01 with a
        // median of 0.8 becomes 0.0125.
        for (int k = 1; k <= nval; ++k) w.adjm[k] = w.am[k] / w.median;
        w.s[1] = 1.0;
        // s[j] is the share surviving from age 5 to age 5j, with s[1] = 1. An adjusted rate of
        // 0.002 in group 2 gives s[2] = exp(-0.01) ≈ 0.990.
        for (int j = 1; j <= nval - 2; ++j) w.s[j + 1] = w.s[j] * std::exp(-5.0 * w.adjm[j + 1]);
        // Person-years beyond the open age are its survivors divided by the open group's adjusted
        // rate. Each step back then adds a 5-year trapezoid, and e0[k] divides the total by the
        // survivors at group k's lower age.
        double above = w.s[nval - 1] / w.adjm[nval];
        w.e0[nval] = 1.0 / w.adjm[nval];
        for (int k = nval - 1; k >= 2; --k) {
            above += 2.5 * (w.s[k - 1] + w.s[k]);
            w.e0[k] = above / w.s[k - 1];
        }
        // Every group from 1 is checked, entries that were never set included, and the median must
        // also be positive before anything is written.
        for (int k = 1; k <= nval && computable; ++k)
            computable = std::isfinite(w.r[k]) && std::isfinite(w.am[k]) &&
                         std::isfinite(w.comp[k]) && std::isfinite(w.adjm[k]) &&
                         std::isfinite(w.e0[k]);
        computable = computable && w.median > 0.0 && std::isfinite(totalGrowth);
    }
    if (!computable) {
        IERROR = 7;
        report::write(withBanner(R"~(" " / )~",
                                 R"~( / b5 "THE NUMBERS OF PERSONS IMPLIED BY THE GROWTH RATES )~"
                                 R"~(AND DEATHS CANNOT BE COMPUTED;" / b5 "THE IMPLIED NUMBER )~"
                                 R"~(AT AGE" i3 " IS" f14.0)~"),
                      {LABEL, openAge, w.implied[nval]});
        return;
    }

    // Group k goes to index k-1 of each output array. E0[0], COMP[0] and COMP[NVAL-1] are left as
    // the caller passed them.
    for (int k = 1; k <= nval; ++k) {
        R[k - 1] = w.r[k];
        AM[k - 1] = w.am[k];
        ADJM[k - 1] = w.adjm[k];
        if (k >= 2) E0[k - 1] = w.e0[k];
        if (k >= 2 && k <= nval - 1) COMP[k - 1] = w.comp[k];
    }
    // OUTDAT holds, in order: both total populations, the total growth rate, the total deaths, the
    // assumed e(A) and the median completeness.
    OUTDAT[0] = total1;
    OUTDAT[1] = total2;
    OUTDAT[2] = totalGrowth;
    OUTDAT[3] = totalDeaths;
    OUTDAT[4] = w.eA;
    OUTDAT[5] = w.median;

    report::write(
        R"~(" " / / b5 "ESTIMATED COMPLETENESS OF DEATH REGISTRATION " "AND ADJUSTED )~"
        R"~(LIFE EXPECTANCY (APPLICATION OF BENNETT-HORIUCHI " "TECHNIQUE)" 7(/) b5 a72)~",
        {LABEL});
    report::write(
        R"~(/ b5 120("-") / b23 "POPULATION" b28 "INTERCENSAL DEATHS" b4 "COMPLETENESS (1)  )~"
        R"~(ADJUSTED LIFE TABLE (2)" / b7 "AGE" b6 22("-") b8 "GROWTH" b8 20("-") b5 "OF DEATH" )~"
        R"~(b7 25("-") / b16 a3 i5 b6 a3 i5 b9 "RATE" b9 "NUMBER" b9 "RATE" b4 "REGISTRATION" b5 )~"
        R"~("DEATH RATES   APPROX E(X)" / b5 120("-") /)~",
        {kMonthName[MONTH1 - 1], IYEAR1, kMonthName[MONTH2 - 1], IYEAR2});
    // The 0-5 row prints "..." for completeness and life expectancy, because neither is computed
    // for group 1.
    report::write(R"~(b6 "0- 5" 2*f14.0 f14.5 f14.0 b7 f6.5 b10 "..." b10 f6.5 b10 "...")~",
                  {POP1[0], POP2[0], R[0], DEATHS[0], AM[0], ADJM[0]});
    for (int k = 2; k <= nval - 1; ++k)
        report::write(R"~(b5 i2 "-" i2 2*f14.0 f14.5 f14.0 b7 f6.5 f13.3 b10 f6.5 f13.1)~",
                      {w.lowerAge[k], w.lowerAge[k] + 5, POP1[k - 1], POP2[k - 1], R[k - 1],
                       DEATHS[k - 1], AM[k - 1], COMP[k - 1], ADJM[k - 1], E0[k - 1]});
    // The open group has no completeness value, so only its life expectancy is printed after the
    // rates.
    report::write(R"~(b5 i2 "+" b2 2*f14.0 f14.5 f14.0 b7 f6.5 b10 "..." b10 f6.5 f13.1)~",
                  {openAge, POP1[nval - 1], POP2[nval - 1], R[nval - 1], DEATHS[nval - 1],
                   AM[nval - 1], ADJM[nval - 1], E0[nval - 1]});
    report::write(R"~(/ b5 "TOTAL" 2*f14.0 f14.5 f14.0)~",
                  {OUTDAT[0], OUTDAT[1], OUTDAT[2], OUTDAT[3]});
    report::write(R"~(/ / / b5 "(1) FOR CALCULATION PURPOSES, E(" i2 ") ASSUMED " "EQUAL TO" )~"
                  R"~(f7.3 / b5 "(2) BASED ON MEDIAN COMPLETENESS OF" f6.3)~",
                  {openAge, w.eA, w.median});
}

}  // namespace kalv::lib

// Checks at build time that BENHR's 17 parameters match the method's parameter list, then makes it
// the computation the entry calls.
KALV_REGISTER_COMPUTATION(BENHR, kalv::lib::BENHR);
