/*
 * Estimates fertility rates for the seven five-year groups 15-49 from children ever born (CEB) at
 * one or two enumerations, and with NPAT 1 adjusts a recorded age pattern of fertility to them.
 * estimate() runs fixed phases: checkInputs; singleYearRates, which fits a polynomial in age to
 * each enumeration's parities and takes yearly parity gains; estimateSchedule, which forms
 * five-year rates and adjusts the pattern; storeResults, which fills ASFR and OUTDAT; and then the
 * report. All phases share the file-level Storage, which is reset only after the checks pass. Any
 * failing phase returns its code with only an error text written, and ASFR and OUTDAT are left as
 * the caller passed them.
 */
#include "fertil/fertil.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "computation.h"
#include "fertil/fertil_tables.h"
#include "fortran_array.h"
#include "report.h"

namespace kalv::lib {

namespace {

using namespace fertil_tables;

constexpr int kGroups = 7;
constexpr int kAges = 36;  // exact ages 15 to 50

// Indexed by month - 1; months are checked to be 1-12 before any use.
constexpr std::array<std::string_view, 12> kMonthName = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Procedure names by procedure and number of enumerations, 16 columns each.
constexpr std::string_view kMethodName[2][2] = {
    {"(MORTARA)       ", "(ARRIAGA-ARRETX)"},
    {"(BRASS)         ", "(ARRIAGA-BRASS) "},
};
constexpr std::string_view kCount[2] = {"ONE ", "TWO "};
// Captions above the pattern columns, by tabulation: 8 columns, then 12.
constexpr std::string_view kCaption[2][2] = {
    {"        ", " RECORDED   "},
    {"RECORDED", "CALCULATED  "},
};

constexpr std::string_view kBanner = R"~(b5 "*** ERROR IN FERTCB/FERTPF FOR DATA SET " a72)~";

// One estimate (one enumeration's schedule) with everything the report and OUTDAT show.
struct Estimate {
    // adjusted2, adjusted3 and adjustedMean are the at-birth pattern scaled by the cumulated
    // factor of the second group, of the third, and by their mean.
    std::array<double, kGroups> ceb{}, asfr{}, pattern{}, atBirth{}, cumRates{}, cumPattern{},
        factor{}, adjusted2{}, adjusted3{}, adjustedMean{};
    double meanAge = 0, tfr = 0, patternMeanAge = 0, patternTfr = 0;
    double tfr2 = 0, tfr3 = 0, tfrMean = 0;
};

// Working storage: the parity polynomials' coefficients and the single-year table (rows exact
// ages 15-50; columns: parity at enumeration 1, one year after it, one year before enumeration
// 2, at enumeration 2, single-year rates of the first and of the second estimate).
struct Storage {
    std::array<double, 10> coef{};
    std::array<std::array<double, 7>, kAges + 1> table{};  // [n][column], both from 1
    std::array<Estimate, 2> estimate{};
};
// Single instance shared by all phases and kept between calls; estimate() resets it after the
// checks.
Storage storage;

// Splits a caption into the 4-column cells in which it is printed.
std::vector<report::Value> cells(std::string_view text) {
    std::vector<report::Value> v;
    // A text whose length is not a multiple of 4 ends in a shorter cell. The texts passed here are
    // 4, 8, 12 or 16 columns long.
    for (std::size_t i = 0; i < text.size(); i += 4) v.emplace_back(text.substr(i, 4));
    return v;
}

// Takes v by value and returns it with the cells appended, so calls can be nested.
std::vector<report::Value> withCells(std::vector<report::Value> v, std::string_view text) {
    for (auto& c : cells(text)) v.push_back(c);
    return v;
}

void writeProcedure(std::int32_t npat) {
    report::write(npat == 0 ? R"~(" " / b5 "PROCEDURE IS FERTCB")~"
                            : R"~(" " / b5 "PROCEDURE IS FERTPF")~");
}

// The second enumeration's year and month are added only when ne is 2.
void writeBlockA(std::span<char> label, int ne, std::int32_t iyear1, std::int32_t month1,
                 std::int32_t iyear2, std::int32_t month2) {
    report::write(
        "/ / " + std::string(kBanner) +
            R"~( / b5 "ERROR DETECTED IN AT LEAST ONE OF THE FOLLOWING INPUT " "VARIABLES:" / / )~"
            R"~(b5 "NUMBER OF ENUMERATIONS MUST BE 1 OR 2; NUMBER" " GIVEN IS" i4 / / b5 "THE )~"
            R"~(YEAR OF THE FIRST ENUMERATION IS " i4 / b5 "AND THE MONTH (MUST BE BETWEEN 1 AND )~"
            R"~(12) IS" i4)~",
        {label, ne, iyear1, month1});
    if (ne == 2)
        report::write(R"~(/ b5 "THE YEAR OF THE SECOND ENUMERATION IS " i4 " AND ITS" / b5 )~"
                      R"~("VALUE MUST BE GREATER THAN THE FIRST ENUMERATION. THE MONTH" / b5 )~"
                      R"~("MUST BE BETWEEN 1 AND 12 AND ITS VALUE IS GIVEN AS " i4)~",
                      {iyear2, month2});
}

// Block B and the texts built like it: the banner, a statement, and the values of both
// enumerations when there are two.
void writeValues(std::span<char> label, std::string_view statement, int ne,
                 std::span<const double> first, std::span<const double> second,
                 std::initializer_list<report::Value> statementValues = {}) {
    // Values follow the layout's order: LABEL for the banner's a72, then the statement's own
    // fields, then the seven values of the first enumeration.
    std::vector<report::Value> v{label};
    v.insert(v.end(), statementValues.begin(), statementValues.end());
    v.emplace_back(first.first(kGroups));
    report::write(R"~(" " / )~" + std::string(kBanner) + " / / " + std::string(statement) +
                      R"~( / / b5 "FIRST ENUMERATION: " b4 7*f8.4)~",
                  v);
    if (ne == 2) report::write(R"~(b5 "SECOND ENUMERATION:" b4 7*f8.4)~", {second.first(kGroups)});
}

void writeBlockC(std::span<char> label, std::string_view which, std::int32_t ntab) {
    report::write(R"~(" " / )~" + std::string(kBanner) + std::string(which), {label, ntab});
}

// Only the first seven entries are tested. The negated test also rejects NaN.
bool allPositive(std::span<const double> v) {
    for (int g = 0; g < kGroups; ++g)
        if (!(v[g] > 0.0)) return false;
    return true;
}

// Strict bounds: a pattern value of exactly 0 or 1 is refused.
bool allFractions(std::span<const double> v) {
    for (int g = 0; g < kGroups; ++g)
        if (!(v[g] > 0.0 && v[g] < 1.0)) return false;
    return true;
}

// Group g's midpoint is 17.5 + 5g, and each rate is also weighted by kAgeWeight. All-zero rates
// give 0/0, which finite() rejects.
double meanAge(const std::array<double, kGroups>& r) {
    double num = 0.0, den = 0.0;
    for (int g = 0; g < kGroups; ++g) {
        const double weight = double(kAgeWeight[g]);
        num += (17.5 + 5.0 * g) * r[g] * weight;
        den += r[g] * weight;
    }
    return num / den;
}

// Each group spans five years, e.g. a rate of 0.1 in every group gives 3.5.
double totalRate(const std::array<double, kGroups>& r) {
    double sum = 0.0;
    for (double v : r) sum += v;
    return 5.0 * sum;
}

// Each of the ten coefficients is a fixed linear combination of the seven CEB values, taken from
// kParityPolynomial, so the fitted parities are linear in the input.
void polynomial(std::span<const double> ceb, std::array<double, 10>& coef) {
    for (int k = 0; k < 10; ++k) {
        coef[k] = 0.0;
        for (int g = 0; g < kGroups; ++g) coef[k] += kParityPolynomial[k][g] * ceb[g];
    }
}

// Sums coef[k] t^k, building the power of t step by step.
double evaluate(const std::array<double, 10>& coef, double t) {
    double p = 0.0, power = 1.0;
    for (int k = 0; k < 10; ++k, power *= t) p += coef[k] * power;
    return p;
}

// Parities at the exact ages 15..50 into column `col` of the single-year table.
void parities(std::span<const double> ceb, int col) {
    auto& s = storage;
    polynomial(ceb, s.coef);
    // Row n is exact age 14 + n and t = n / 10, so age 15 is t = 0.1 and age 50 is t = 3.6.
    // parityAt uses the same scale.
    for (int n = 1; n <= kAges; ++n) s.table[n][col] = evaluate(s.coef, n / 10.0);
}

// The pattern by age at the birth of the child, the cumulations and the adjusted schedules.
void adjustPattern(Estimate& e, std::span<const double> pattern, int tabulation) {
    for (int g = 0; g < kGroups; ++g) e.pattern[g] = pattern[g];
    if (tabulation == 1) {
        // A pattern tabulated by age at birth (1) is used as given.
        e.atBirth = e.pattern;
    } else {
        const auto& p = e.pattern;
        // f is the pattern's total; each weight uses group i's share p[i] / f and the next group's
        // share.
        const double f = totalRate(p);
        std::array<double, 6> w{};
        for (int i = 0; i < 6; ++i)
            w[i] = double(kShift[i][0]) + double(kShift[i][1]) * p[i] / f +
                   double(kShift[i][2]) * p[i + 1] / f;
        // A share w[g - 1] of each group g from the second on moves down to group g - 1 and the
        // rest stays. The total is therefore kept, and patternTfr equals the recorded pattern's
        // total.
        e.atBirth[0] = p[0] + w[0] * p[1];
        for (int g = 1; g <= 5; ++g) e.atBirth[g] = (1.0 - w[g - 1]) * p[g] + w[g] * p[g + 1];
        e.atBirth[6] = (1.0 - w[5]) * p[6];
    }
    // factor is cumulated rates over cumulated pattern through each group. For example, rates 0.05
    // and 0.20 against a pattern of 0.04 and 0.16 give 0.25 / 0.20 = 1.25 at the second group.
    double ca = 0.0, cb = 0.0;
    for (int g = 0; g < kGroups; ++g) {
        ca += e.asfr[g];
        cb += e.atBirth[g];
        e.cumRates[g] = ca;
        e.cumPattern[g] = cb;
        e.factor[g] = ca / cb;
    }
    // Only the factors through the second and third groups are used. Each adjusted total is its
    // factor times patternTfr, e.g. factors 1.1 and 1.0 give kMean 1.05, and a pattern total of 5
    // gives tfrMean 5.25.
    const double k2 = e.factor[1], k3 = e.factor[2], kMean = (k2 + k3) / 2.0;
    for (int g = 0; g < kGroups; ++g) {
        e.adjusted2[g] = e.atBirth[g] * k2;
        e.adjusted3[g] = e.atBirth[g] * k3;
        e.adjustedMean[g] = e.atBirth[g] * kMean;
    }
    e.patternMeanAge = meanAge(e.atBirth);
    e.patternTfr = totalRate(e.atBirth);
    e.tfr2 = totalRate(e.adjusted2);
    e.tfr3 = totalRate(e.adjusted3);
    e.tfrMean = totalRate(e.adjustedMean);
}

// Rejects any NaN or infinity in the rates, the at-birth pattern, the factors, the adjusted
// schedules or the seven summaries, such as a ratio over a zero cumulated pattern.
bool finite(const Estimate& e) {
    for (const auto* a :
         {&e.asfr, &e.atBirth, &e.factor, &e.adjusted2, &e.adjusted3, &e.adjustedMean})
        for (double v : *a)
            if (!std::isfinite(v)) return false;
    for (double v : {e.meanAge, e.tfr, e.patternMeanAge, e.patternTfr, e.tfr2, e.tfr3, e.tfrMean})
        if (!std::isfinite(v)) return false;
    return true;
}

}  // namespace

namespace fertil_detail {

// Parity at exact age x from the same polynomial as parities(), on the scale t = (x - 14) / 10. It
// computes its own coefficients and does not touch storage.
double parityAt(std::span<const double> ceb, double x) {
    std::array<double, 10> coef{};
    polynomial(ceb, coef);
    return evaluate(coef, (x - 14.0) / 10.0);
}

}  // namespace fertil_detail

namespace {

// The method's arguments, as the phases below read and fill them.
struct Args {
    std::span<char> LABEL;
    // References to the caller's variables; Args holds no copies of them.
    std::int32_t &NPAT, &MONTH1, &IYEAR1, &NTAB1, &MONTH2, &IYEAR2, &NTAB2;
    std::span<double> CEB1, ASFP1, CEB2, ASFP2, ASFR, OUTDAT;

    // A nonzero IYEAR2 alone means two enumerations; otherwise every second-enumeration input is
    // ignored.
    int enumerations() const { return IYEAR2 != 0 ? 2 : 1; }
    // NPAT 1 is the FERTPF procedure with patterns, and 0 is FERTCB with CEB alone.
    bool withPattern() const { return NPAT == 1; }
    int tabulation(int e) const { return e == 1 ? NTAB1 : NTAB2; }
};

// Columns of the single-year table.
constexpr int kP1 = 1, kAfter1 = 2, kBefore2 = 3, kP2 = 4, kF1 = 5, kF2 = 6;

constexpr std::string_view kParityStatement =
    R"~(b5 "INPUT VALUES FOR CHILDREN EVER BORN MUST BE GREATER THAN ZERO:")~";
constexpr std::string_view kPatternStatement =
    R"~(b5 "INPUT AGE SPECIFIC FERTILITY PATTERN VALUES MUST BE " "GREATER THAN ZERO AND )~"
    R"~(LESS THAN ONE:")~";

// Writes the text of an input check's code and returns the code.
std::int32_t refuse(const Args& a, std::int32_t code) {
    const int ne = a.enumerations();
    // Codes 1 and 2 share the date text, codes 3 and 6 list the values of both enumerations, and
    // codes 4 and 5 show the one indicator.
    switch (code) {
        case 1:
        case 2:
            writeProcedure(a.NPAT);
            writeBlockA(a.LABEL, ne, a.IYEAR1, a.MONTH1, a.IYEAR2, a.MONTH2);
            break;
        case 3:
            writeValues(a.LABEL, kParityStatement, ne, a.CEB1, a.CEB2);
            break;
        case 4:
            writeBlockC(a.LABEL,
                        R"~( / b5 "INDICATOR FOR THE ""FERTILITY PATTERN"" OF THE FIRST " )~"
                        R"~("ENUMERATION MUST BE A 1 OR 2, BUT WAS GIVEN AS " i3)~",
                        a.NTAB1);
            break;
        case 5:
            writeBlockC(a.LABEL,
                        R"~( / b5 "INDICATOR FOR THE ""FERTILITY PATTERN"" OF THE SECOND " )~"
                        R"~("ENUMERATION MUST BE A 1 OR 2, BUT IS GIVEN AS " i3)~",
                        a.NTAB2);
            break;
        case 6:
            writeValues(a.LABEL, kPatternStatement, ne, a.ASFP1, a.ASFP2);
            break;
    }
    return code;
}

// The checks of the procedure, the dates, the parities and the patterns of each enumeration,
// in the order their texts are written. Returns the error code, 0 when all pass.
std::int32_t checkInputs(const Args& a) {
    // Only the two procedures exist; any other code is refused rather than answered with
    // success and no results.
    if (a.NPAT != 0 && a.NPAT != 1) {
        report::write(R"~(" " / b5 "UNKNOWN PROCEDURE SELECTED FOR SUBROUTINE FERTIL")~");
        writeBlockA(a.LABEL, a.enumerations(), a.IYEAR1, a.MONTH1, a.IYEAR2, a.MONTH2);
        return 7;
    }
    const bool withPattern = a.withPattern();
    // The first enumeration is checked fully before the second, each in the order month, CEB,
    // pattern indicator, pattern values. A bad month of either enumeration gives code 2.
    if (a.MONTH1 < 1 || a.MONTH1 > 12) return refuse(a, 2);
    if (!allPositive(a.CEB1)) return refuse(a, 3);
    if (withPattern && a.NTAB1 != 1 && a.NTAB1 != 2) return refuse(a, 4);
    if (withPattern && !allFractions(a.ASFP1)) return refuse(a, 6);
    if (a.enumerations() == 2) {
        // With the second year greater, the enumerations are at least 1/12 year apart (December to
        // January), which keeps the interval in singleYearRates positive.
        if (a.IYEAR2 <= a.IYEAR1) return refuse(a, 1);
        if (a.MONTH2 < 1 || a.MONTH2 > 12) return refuse(a, 2);
        if (!allPositive(a.CEB2)) return refuse(a, 3);
        if (withPattern && a.NTAB2 != 1 && a.NTAB2 != 2) return refuse(a, 5);
        if (withPattern && !allFractions(a.ASFP2)) return refuse(a, 6);
    }
    return 0;
}

// The parities at the exact ages from the polynomials, and the single-year rates of ages 15 to
// 49 (row x - 14): over the year after the one enumeration, or after the first and before the
// second of two.
void singleYearRates(const Args& a) {
    auto& table = storage.table;
    parities(a.CEB1, kP1);
    if (a.enumerations() == 1) {
        // The rate at age 14 + n is the parity gain to exact age 15 + n. Rows 1 to 35 cover ages
        // 15 to 49.
        for (int n = 1; n <= 35; ++n) table[n][kF1] = table[n + 1][kP1] - table[n][kP1];
        return;
    }
    parities(a.CEB2, kP2);
    // d is the interval in years, e.g. March 1990 to September 1995 gives 6/12 + 5 = 5.5 and v =
    // 0.18. Below a year apart, v exceeds 1 and the weights extrapolate.
    const double d = (a.MONTH2 - a.MONTH1) / 12.0 + (double(a.IYEAR2) - a.IYEAR1);
    const double v = 1.0 / d;
    for (int n = 1; n <= kAges; ++n) {
        // At each exact age, parity is interpolated linearly in time to one year after the first
        // enumeration and to one year before the second.
        table[n][kAfter1] = v * table[n][kP2] + (1.0 - v) * table[n][kP1];
        table[n][kBefore2] = (1.0 - v) * table[n][kP2] + v * table[n][kP1];
    }
    for (int n = 1; n <= 35; ++n) {
        // Each rate is one cohort's gain over a year: aged 14 + n at the first enumeration and 15
        // + n a year later, or aged 14 + n a year before the second and 15 + n at it.
        table[n][kF1] = table[n + 1][kAfter1] - table[n][kP1];
        table[n][kF2] = table[n + 1][kP2] - table[n][kBefore2];
    }
}

// One enumeration's schedule: the rates of ages 40 to 50 falling from the rate of age 39 to 0
// at age 50, the five-year rates and, with a pattern, its adjustment. Returns the error code
// when the schedule cannot be estimated, else 0.
std::int32_t estimateSchedule(const Args& a, int e) {
    auto& table = storage.table;
    const int col = e == 1 ? kF1 : kF2;
    const int ne = a.enumerations();
    // A rate above one at age 39 leaves the falling curve undefined.
    const double r39 = std::abs(table[39 - 14][col]);
    if (!(r39 <= 1.0)) {
        writeValues(a.LABEL,
                    R"~(b5 "THE FERTILITY RATE ESTIMATED FOR AGE 39 IS" f9.4 ", BUT ITS )~"
                    R"~(ABSOLUTE VALUE CANNOT EXCEED ONE." / b5 "PLEASE CHECK THE INPUT )~"
                    R"~(VALUES FOR CHILDREN EVER BORN:")~",
                    ne, a.CEB1, a.CEB2, {table[39 - 14][col]});
        return 8;
    }
    // Ages 40 to 50 (k = 1 to 11) are replaced by (1 - r)^(k/11) + r - 1, which is r at k = 0 and
    // 0 at k = 11. For r = 0.02, age 40 gets about 0.0182.
    for (int k = 1; k <= 11; ++k)
        table[39 + k - 14][col] = std::pow(1.0 - r39, k / 11.0) + r39 - 1.0;

    Estimate& est = storage.estimate[e - 1];
    const std::span<const double> ceb = e == 1 ? a.CEB1 : a.CEB2;
    // Each five-year rate is the mean of its five single-year rates; group 0 averages rows 1-5
    // (ages 15-19), and group 6 uses the replaced ages 45-49.
    for (int g = 0; g < kGroups; ++g) {
        est.ceb[g] = ceb[g];
        double sum = 0.0;
        for (int x = 15 + 5 * g; x <= 19 + 5 * g; ++x) sum += table[x - 14][col];
        est.asfr[g] = sum / 5.0;
    }
    est.meanAge = meanAge(est.asfr);
    est.tfr = totalRate(est.asfr);
    if (a.withPattern()) adjustPattern(est, e == 1 ? a.ASFP1 : a.ASFP2, a.tabulation(e));
    // The check runs after the pattern adjustment, so failures there are caught too.
    if (!finite(est)) {
        writeValues(a.LABEL,
                    R"~(b5 "THE FERTILITY RATES CANNOT BE ESTIMATED FROM THESE INPUT )~"
                    R"~(VALUES:")~",
                    ne, a.CEB1, a.CEB2);
        return 9;
    }
    return 0;
}

// The estimates into ASFR and OUTDAT.
void storeResults(const Args& a) {
    // ASFR is 7 rows by enumeration. OUTDAT is 9 rows (seven groups, mean age, total) by 10
    // columns by enumeration.
    Array2<double> asfr(a.ASFR, kGroups);
    Array3<double> out(a.OUTDAT, 9, 10);
    // Everything is zeroed first, so cells not filled below read 0, such as the pattern columns
    // when there is no pattern.
    for (double& v : a.OUTDAT) v = 0.0;
    for (int e = 1; e <= a.enumerations(); ++e) {
        const Estimate& est = storage.estimate[e - 1];
        for (int g = 1; g <= kGroups; ++g) {
            asfr(g, e) = est.asfr[g - 1];
            out(g, 1, e) = est.ceb[g - 1];
            out(g, 2, e) = est.asfr[g - 1];
        }
        out(8, 2, e) = est.meanAge;
        out(9, 2, e) = est.tfr;
        if (!a.withPattern()) continue;
        for (int g = 1; g <= kGroups; ++g) {
            // Column 3 holds the at-survey pattern only for tabulation 2. With tabulation 1 it
            // stays 0, and column 4 holds the pattern as given.
            if (a.tabulation(e) == 2) out(g, 3, e) = est.pattern[g - 1];
            out(g, 4, e) = est.atBirth[g - 1];
            out(g, 5, e) = est.cumRates[g - 1];
            out(g, 6, e) = est.cumPattern[g - 1];
            out(g, 7, e) = est.factor[g - 1];
            out(g, 8, e) = est.adjusted2[g - 1];
            out(g, 9, e) = est.adjusted3[g - 1];
            out(g, 10, e) = est.adjustedMean[g - 1];
        }
        out(8, 4, e) = est.patternMeanAge;
        out(9, 4, e) = est.patternTfr;
        out(9, 8, e) = est.tfr2;
        out(9, 9, e) = est.tfr3;
        out(9, 10, e) = est.tfrMean;
    }
}

// The report's title and the heading of its table, for the procedure used.
void writeHeading(const Args& a) {
    const int ne = a.enumerations();
    report::write(R"~(" " b9 "APPLICATION OF ARRIAGA'S APPROACHES FOR ESTIMAT" "ION OF AGE )~"
                  R"~(SPECIFIC FERTILITY RATES FOR STUDY OF" / b15 a72)~",
                  {a.LABEL});
    // NPAT has already been checked to be 0 or 1, so it can index the names directly.
    const std::string_view method = kMethodName[a.NPAT][ne - 1];
    if (!a.withPattern()) {
        report::write(
            R"~(/ / b16 "BASED ON CHILDREN EVER BORN FOR " a4 "POINT(S) IN TIME" b1 4*a4)~",
            withCells({kCount[ne - 1]}, method));
        report::write(R"~(/ b34 34("-") / b57 "FERTILITY" / b46 "CHILDREN" b3 "CONSISTENT" / )~"
                      R"~(b37 "AGE" b8 "EVER" b8 "WITH" / b36 "GROUPS" b6 "BORN" b7 "C.E.B." / )~"
                      R"~(b46 "(C.E.B.)" b3 "(A.S.F.R.)" / b34 34("-"))~");
    } else {
        report::write(R"~(/ / / / / b2 "BASED ON CHILDREN EVER BORN FOR " a4 "POINT(S) IN TIME )~"
                      R"~(AND THE AGE PATTERN(S) OF FERTILITY" b1 4*a4)~",
                      withCells({kCount[ne - 1]}, method));
        report::write(
            R"~(b2 128("-") / b25 "FERTILITY" b4 "FERTILITY" b3 "FERTILITY" b7 "CUMULATION OF" )~"
            R"~(b23 "AGE SPECIFIC FERTILITY" / b14 "CHILDREN" b3 "CONSISTENT" b4 "PATTERN" b5 )~"
            R"~("PATTERN" b4 21("-") b18 "RATES BASED ON ADJUSTMENT" / b5 "AGE" b8 "EVER" b8 )~"
            R"~("WITH" b7 "BY AGE" b6 "BY AGE" b16 "FERTILITY" b3 "ADJUSTMENT" b6 "FACTOR FOR )~"
            R"~(THE AGE GROUP" / b4 "GROUPS" b6 "BORN" b7 "C.E.B." b5 "AT SURVEY" b3 "AT BIRTH" )~"
            R"~(b4 "A.S.F.R." b3 "PATTERN BY" b4 "FACTORS" b3 33("-") / b14 "(C.E.B.)" b3 )~"
            R"~("(A.S.F.R.)" b5 "DATE" b6 "OF CHILD" b14 "AGE AT BIRTH" b16 "20-25" b7 "25-30" )~"
            R"~(b7 "20-30" / b2 128("-"))~");
    }
}

// One enumeration's block of the report.
void writeEstimate(const Args& a, int e) {
    const int ne = a.enumerations();
    const Estimate& est = storage.estimate[e - 1];
    if (e == 2) report::write("/ / /");
    // The estimate of enumeration 1 covers the year after it, that of enumeration 2 the year
    // before it.
    std::vector<report::Value> dates;
    // With two enumerations, enumeration 1 covers its month to the same month a year later, and
    // enumeration 2 the year up to its month. With one, only the starting date is shown.
    if (ne == 1)
        dates = {kMonthName[a.MONTH1 - 1], a.IYEAR1};
    else if (e == 1)
        dates = {kMonthName[a.MONTH1 - 1], a.IYEAR1, kMonthName[a.MONTH1 - 1], a.IYEAR1 + 1};
    else
        dates = {kMonthName[a.MONTH2 - 1], a.IYEAR2 - 1, kMonthName[a.MONTH2 - 1], a.IYEAR2};

    if (!a.withPattern()) {
        report::write(ne == 1 ? "/ b45 a3 b1 i4 /" : R"~(/ b39 a3 b1 i4 " TO " a3 b1 i4 /)~",
                      dates);
        for (int g = 0; g < kGroups; ++g)
            report::write(R"~(b36 i2 "-" i2 f12.3 f12.4)~",
                          {15 + 5 * g, 20 + 5 * g, est.ceb[g], est.asfr[g]});
        report::write(R"~(/ b33 "MEAN AGE OF CHILDBEARING:" f7.2)~", {est.meanAge});
        report::write(R"~(b33 "TOTAL FERTILITY RATE:  " f9.2)~", {est.tfr});
        return;
    }
    // Tabulation 1 prints XXXXX in place of the at-survey pattern column, which only tabulation 2
    // has.
    const int tabulation = a.tabulation(e);
    const auto& caption = kCaption[tabulation - 1];
    report::write(ne == 1 ? "/ b2 a3 b1 i4 / / b37 / b38 2*a4 b3 3*a4 /"
                          : R"~(/ b2 a3 b1 i4 " TO " a3 b1 i4 / / b37 / b38 2*a4 b3 3*a4 /)~",
                  withCells(withCells(dates, caption[0]), caption[1]));
    for (int g = 0; g < kGroups; ++g) {
        std::vector<report::Value> v{15 + 5 * g, 20 + 5 * g, est.ceb[g], est.asfr[g]};
        if (tabulation == 2) v.emplace_back(est.pattern[g]);
        for (double x : {est.atBirth[g], est.cumRates[g], est.cumPattern[g], est.factor[g],
                         est.adjusted2[g], est.adjusted3[g], est.adjustedMean[g]})
            v.emplace_back(x);
        report::write(tabulation == 1 ? R"~(b4 i2 "-" i2 f12.3 f12.4 b7 "XXXXX" 7*f12.4)~"
                                      : R"~(b4 i2 "-" i2 f12.3 9*f12.4)~",
                      v);
    }
    // In both summary lines the first value comes from the CEB-based rates and the second from the
    // at-birth pattern. The total line then adds the three adjusted totals.
    report::write(R"~(/ b2 "MEAN AGE OF CHILDBEARING:" f6.2 b12 f12.2)~",
                  {est.meanAge, est.patternMeanAge});
    report::write(R"~(b2 "TOTAL FERTILITY RATE: " f9.2 b12 f12.2 b36 3*f12.2)~",
                  {est.tfr, est.patternTfr, est.tfr2, est.tfr3, est.tfrMean});
}

// The estimation from the checks to the report; returns IERROR.
std::int32_t estimate(const Args& a) {
    // On a failed check only its error text has been written; storage and the outputs are
    // untouched.
    if (std::int32_t code = checkInputs(a); code != 0) return code;
    storage = Storage{};
    singleYearRates(a);
    // The second enumeration is estimated only if the first succeeded. Results are stored and the
    // report written only after all enumerations pass.
    for (int e = 1; e <= a.enumerations(); ++e)
        if (std::int32_t code = estimateSchedule(a, e); code != 0) return code;
    storeResults(a);
    writeHeading(a);
    for (int e = 1; e <= a.enumerations(); ++e) writeEstimate(a, e);
    return 0;
}

}  // namespace

void FERTIL(std::span<char> LABEL, std::int32_t& NPAT, std::int32_t& MONTH1, std::int32_t& IYEAR1,
            std::int32_t& NTAB1, std::int32_t& MONTH2, std::int32_t& IYEAR2, std::int32_t& NTAB2,
            std::span<double> CEB1, std::span<double> ASFP1, std::span<double> CEB2,
            std::span<double> ASFP2, std::span<double> ASFR, std::span<double> OUTDAT,
            std::int32_t& IOPENF, std::int32_t& IERROR) {
    IERROR = 0;
    report::ReportFiles files(IOPENF, report::Files::Report);
    // The phases read and fill the arguments through these references.
    const Args args{LABEL, NPAT, MONTH1, IYEAR1, NTAB1, MONTH2, IYEAR2,
                    NTAB2, CEB1, ASFP1,  CEB2,   ASFP2, ASFR,   OUTDAT};
    IERROR = estimate(args);
}

}  // namespace kalv::lib

KALV_REGISTER_COMPUTATION(FERTIL, kalv::lib::FERTIL);
