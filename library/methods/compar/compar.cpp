/*
 * Computes, for each age group's observed mortality and each of the nine model families, the e(0)
 * of the model table that MATCH finds at that level, and prints one row per group. The inputs are
 * checked first, and only the first failing check sets IERROR. With rates (NTYPE 2), LIFTB first
 * builds a life table in ARRAY and its q column becomes the observed values. ARRAY is shared:
 * LIFTB and MATCH receive it, and impliedLifeExpectancy reads its q column through a 101-row view.
 * For each family, the e(0) values are then summarized by their mean absolute deviation from the
 * median over ages 0-10, 10 and over, and all ages, and the difference between the first two
 * medians goes to DIFMED.
 */
#include "compar/compar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "computation.h"
#include "fortran_array.h"
#include "liftb/liftb.h"
#include "match/match.h"
#include "oldage/odds_line.h"
#include "report.h"
#include "single_precision.h"

namespace kalv::lib {

namespace {

constexpr std::string_view kBanner = "\" \" / b5 \"*** ERROR IN COMPAR FOR DATA SET \" a72";
constexpr int kFamilies = 9;

// Scratch arrays for the inner MATCH calls.
struct MatchScratch {
    std::array<double, 18> ave{};
    std::array<double, 19 * 9 * 50> qres{};
    std::array<double, 50> cmpval{};
    std::array<std::int32_t, 50> iqflag{};
};
// One instance is shared by every MATCH call; its contents are never read in this file.
MatchScratch scratch;

// Gives the starting age of group i, counted from 1: 1 gives 0, 2 gives 1, and from 3 on 5(i - 2),
// so group 3 is 5-10 and group 18 is 80-85. The end of group i is groupAge(i + 1).
int groupAge(int i) { return i == 1 ? 0 : i == 2 ? 1 : 5 * (i - 2); }

// The e(0) of the table whose probabilities of dying are the q column of `table`, with the
// first groups' separation factors and the old-age tail that the comparison uses.
double impliedLifeExpectancy(const Array2<double>& table, int family, int sex) {
    // n is 18 groups (to 80-85) for families 1 to 5 and 17 (to 75-80) for the others, so l runs to
    // age 5n - 5, which is 85 or 80.
    const int n = family <= 5 ? 18 : 17;
    auto q = [&](int age) { return table(age + 1, 2); };
    std::array<double, 101> l{};
    l[0] = 100000.0;
    l[1] = (1.0 - q(0)) * l[0];
    l[5] = (1.0 - q(1)) * l[1];
    for (int x = 5; x <= 5 * n - 10; x += 5) l[x + 5] = (1.0 - q(x)) * l[x];

    const double q0 = q(0);
    double a0, a1;
    if (sex == 2) {
        a0 = std::min(single(0.05f) + 3.0 * q0, single(0.35f));
        a1 = std::max(single(1.524f) - single(1.627f) * q0, single(1.3613f));
    } else {
        a0 = std::min(single(0.0425f) + single(2.875f) * q0, single(0.33f));
        a1 = std::max(single(1.653f) - single(3.013f) * q0, single(1.3517f));
    }
    // Person-years from 0 to 5: the survivors of each interval live all of it, and those who die
    // live a0 of the first year and a1 of the next four. Later groups add trapezoids of 5(l(x) +
    // l(x+5))/2.
    double t = a0 * l[0] + (1.0 - a0) * l[1] + a1 * l[1] + (4.0 - a1) * l[5];
    for (int x = 5; x <= 5 * n - 10; x += 5) t += 2.5 * (l[x] + l[x + 5]);

    // The tail is fitted to the odds q/(1-q) of the last six groups, ages 55-80 for n = 18 and
    // 50-75 for n = 17.
    std::array<double, 6> y{}, z{};
    for (int k = 1; k <= 6; ++k) {
        const double qk = q(5 * n - 40 + 5 * k);
        y[k - 1] = qk / (1.0 - qk);
    }
    // c is the square root of the mean of two ratios of two-step differences of those odds.
    // fitOddsLine then fits A and B of A + B c^k.
    const double c =
        std::sqrt(((y[4] - y[2]) / (y[2] - y[0]) + (y[5] - y[3]) / (y[3] - y[1])) / 2.0);
    for (int k = 1; k <= 6; ++k) z[k - 1] = std::pow(c, k);
    const oldage::OddsLine line = oldage::fitOddsLine(z, y);

    // Extends l in 5-year steps from age 5n - 5, continuing k from 7. It stops once fewer than 450
    // of the 100000 remain, or after 14 steps.
    double lx = l[5 * n - 5];
    for (int k = 7; k <= 20 && lx >= 450.0; ++k) {
        const double odds = line.A + line.B * std::pow(c, k);
        const double qk = odds / (1.0 + odds);
        const double next = (1.0 - qk) * lx;
        t += 2.5 * (lx + next);
        lx = next;
    }
    return t / 100000.0;
}

// Takes v by value because sorting reorders it. Empty gives 0 and an even count gives the mean of
// the middle two, e.g. {4, 1, 3, 2} gives 2.5.
double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2.0;
}

void writeParameterError(std::span<char> label, int nfin, int ntype, int nsex) {
    report::write(std::string(kBanner) +
                      " / b5 \"ERROR\" \" DETECTED IN AT LEAST ONE OF THE FOLLOWING INPUT "
                      "PARAMETERS:\" / / b5 \"FINAL CLOSED AGE GROUP MUST BE BETWEEN 60-65 AND "
                      "80-85;\" / b5 \"AGE GROUP\" i3 \" -\" i4 \" IS THE LAST FOR WHICH DATA IS "
                      "ENTERED.\" / b5 \"TYPE OF MORTALITY RATE MUST BE A 1 OR 2.\" i4 \" IS "
                      "ENTERED.\" / b5 \"SEX MUST BE ENTERED AS 1 OR 2. SEX =\" i4",
                  {label, std::int64_t{nfin} - 5, nfin, ntype, nsex});
}

void writeHeading(std::span<char> label, int ntype) {
    report::write("\" \" \"COMPARISON OF MODEL AGE PATTERNS OF MORTALITY \" \"WITH THOSE OF \" a72",
                  {label});
    report::write(
        "/ / / / b57 \"IMPLIED LIFE EXPECTANCY AT BIRTH\" / b3 7(\"-\") b3 10(\"-\") b3 53(\"-\") "
        "b3 41(\"-\") / b5 \"AGE\" b6 \"EMPIRICAL\" b18 \"ORVANTA MODELS\" b37 \"COALE-DEMENY "
        "MODELS\" / b4 \"GROUP\" b6 a1 \"(X,N)\" b6 \"LATIN AM.  CHILEAN   SO. ASIAN   FAR EAST   "
        "GENERAL\" b6 \"WEST\" b6 \"NORTH\" b7 \"EAST\" b6 \"SOUTH\" / b3 7(\"-\") b3 10(\"-\") b3 "
        "53(\"-\") b3 41(\"-\") /",
        {ntype == 1 ? "Q" : "M"});
}

// One group's row; a family without a matched table shows "N.A." in place of its e(0).
void writeRow(int i, double input, const Array2<std::int32_t>& msgnum, const Array2<double>& exab) {
    // Each family adds either a mark and an e(0), or the N.A. text and no value, so the layout and
    // the value list stay in step.
    std::string layout = "b3 i2 \"-\" i2 b7 f6.5 b1";
    std::vector<report::Value> values{groupAge(i), groupAge(i + 1), input};
    for (int j = 1; j <= kFamilies; ++j) {
        const int mark = msgnum(i, j);
        if (mark == kComparNotAvailable) {
            layout += " b5 \"  \" \"N.A.\"";
            continue;
        }
        layout += " b5 a2 f4.1";
        values.emplace_back(mark == 1 ? "LT" : mark == 2 ? "GT" : "  ");
        values.emplace_back(exab(i, j));
    }
    report::write(layout, values);
}

// The two summary blocks; a statistic without values behind it shows "N.A." in its field.
void writeSummaries(const Array2<double>& gof, std::span<const double> difmed) {
    std::string layout =
        "/ b2 \"AVERAGE ABSOLUTE DEVIATION FROM MEDIAN\" / b5 \"AGES 0 TO 10    :\"";
    std::vector<report::Value> values;
    // A NaN adds text but no value, which keeps the descriptors and the values aligned.
    auto field = [&](double v) {
        if (std::isnan(v)) {
            layout += " b6 \" N.A.\"";
            return;
        }
        layout += " b6 f5.1";
        values.emplace_back(v);
    };
    const char* rows[3] = {"", " / b5 \"AGES 10 AND OVER:\"", " / b5 \"AGES  0 AND OVER:\""};
    for (int p = 1; p <= 3; ++p) {
        layout += rows[p - 1];
        for (int j = 1; j <= kFamilies; ++j) field(gof(p, j));
    }
    report::write(layout, values);
    layout = "/ b2 \"MEDN(0-10)-MEDN(10+)\"";
    values.clear();
    for (double d : difmed) field(d);
    report::write(layout, values);
}

}  // namespace

void COMPAR(std::span<char> LABEL, std::int32_t& NFIN, std::int32_t& NTYPE, std::int32_t& NSEX,
            std::span<double> QXMX, std::span<double> ARRAY, std::span<double> GOF,
            std::span<std::int32_t> MSGNUM, std::span<double> EXAB, std::span<double> DIFMED,
            std::int32_t& IOPENF, std::int32_t& IERROR) {
    IERROR = 0;
    report::ReportFiles files(IOPENF, report::Files::ReportAndTable);

    // Checked in the order type, sex, final age, so only the first failure gives its code (2, 3 or
    // 1). The text still prints all three values.
    if (NTYPE != 1 && NTYPE != 2)
        IERROR = 2;
    else if (NSEX != 1 && NSEX != 2)
        IERROR = 3;
    else if (NFIN < 65 || NFIN > 85)
        IERROR = 1;
    if (IERROR != 0) {
        writeParameterError(LABEL, NFIN, NTYPE, NSEX);
        return;
    }
    // n counts the groups from 0-1 to the final closed one: NFIN = 85 gives 18 (last 80-85) and
    // NFIN = 65 gives 14 (last 60-65).
    const int n = 2 + (NFIN - 1) / 5;
    std::vector<double> tested;
    bool inRange = true;
    for (int i = 1; i <= n; ++i) {
        const double v = QXMX[groupAge(i)];
        tested.push_back(v);
        if (!(v > 0.0 && v < 1.0)) inRange = false;
    }
    if (!inRange) {
        IERROR = 4;
        report::write(
            std::string(kBanner) +
                " / b5 \"INPUT\" \" Q(X,N) OR M(X,N) VALUE(S) IS OUTSIDE THE RANGE OF ZERO AND "
                "\" \"ONE.\" / b5 \"PLEASE CHECK INPUT VALUES:\" / 3(/ b4 10*f8.5)",
            {LABEL, std::span<const double>(tested)});
        return;
    }

    writeHeading(LABEL, NTYPE);

    Array2<double> table(ARRAY, 101);
    std::array<double, 101> observed{};
    // observed holds q by single age: copied from QXMX for NTYPE 1, else taken from column 2 of
    // the table LIFTB built in ARRAY.
    if (NTYPE == 1) {
        std::copy(QXMX.begin(), QXMX.end(), observed.begin());
    } else {
        std::int32_t npg = 0, numout = 0, ntype = 2, nplt = 2, inner = 0, code = 0;
        LIFTB(LABEL, npg, NFIN, numout, ntype, NSEX, nplt, QXMX, ARRAY, inner, code);
        for (int r = 0; r <= 100; ++r) observed[r] = table(r + 1, 2);
    }

    // At most 17 groups (to 75-80) are compared, so with NFIN = 85 the 80-85 value is
    // range-checked but gets no row.
    const int compared = std::min(n, 17);
    Array2<std::int32_t> msgnum(MSGNUM, 18);
    Array2<double> exab(EXAB, 18);
    for (int i = 1; i <= compared; ++i) {
        for (int j = 1; j <= kFamilies; ++j) {
            msgnum(i, j) = 0;
            std::int32_t family = j, nparm = 2, nage = groupAge(i), nplt = 4, inner = 0, code = 0;
            double cmp = observed[groupAge(i)], cmp2 = 0.0, rnge = 0.0;
            std::string blank(1, ' ');
            MATCH(LABEL, NSEX, family, nparm, nage, cmp, cmp2, rnge, scratch.ave, ARRAY, nplt,
                  scratch.qres, scratch.cmpval, scratch.iqflag, std::span<char>(blank), inner,
                  code);
            // A failed search leaves no table of this level: nothing can be implied from it.
            if (code == 1 || code == 9) {
                msgnum(i, j) = kComparNotAvailable;
                exab(i, j) = 0.0;
                continue;
            }
            // Reads ARRAY as it stands after this MATCH call, so the e(0) must be computed before
            // the next call.
            double e = impliedLifeExpectancy(table, j, NSEX);
            // Below 20 becomes 19.99 marked LT, and 80.282 or more is marked GT. Anything over 80
            // becomes 80.01, so 80.1 shows 80.01 unmarked and 81 shows 80.01 marked GT.
            if (e < 20.0) {
                msgnum(i, j) = 1;
                e = single(19.99f);
            }
            if (e >= single(80.282f)) msgnum(i, j) = 2;
            if (e > 80.0) e = single(80.01f);
            exab(i, j) = e;
        }
        writeRow(i, QXMX[groupAge(i)], msgnum, exab);
    }

    Array2<double> gof(GOF, 3);
    // The three ranges: groups 1-3 are ages 0-10, 4 to compared are 10 and over, and 1 to compared
    // are all ages. The clamped values are the ones used.
    const int ranges[3][2] = {{1, 3}, {4, compared}, {1, compared}};
    for (int j = 1; j <= kFamilies; ++j) {
        std::array<double, 3> medians{};
        for (int p = 1; p <= 3; ++p) {
            std::vector<double> values;
            for (int i = ranges[p - 1][0]; i <= ranges[p - 1][1]; ++i)
                if (msgnum(i, j) != kComparNotAvailable) values.push_back(exab(i, j));
            // A range without one implied e(0) has neither median nor deviation.
            if (values.empty()) {
                medians[p - 1] = gof(p, j) = kComparNoStatistic;
                continue;
            }
            // For example, 60, 62 and 70 have median 62 and give a deviation of (2 + 0 + 8) / 3 =
            // 3.33.
            const double med = median(values);
            double deviation = 0.0;
            for (double v : values) deviation += std::fabs(med - v);
            gof(p, j) = deviation / double(values.size());
            medians[p - 1] = med;
        }
        // A NaN median from an empty range carries into DIFMED, which then prints as N.A.
        DIFMED[j - 1] = medians[0] - medians[1];
    }

    writeSummaries(gof, DIFMED.first(kFamilies));
}

}  // namespace kalv::lib

KALV_REGISTER_COMPUTATION(COMPAR, kalv::lib::COMPAR);
