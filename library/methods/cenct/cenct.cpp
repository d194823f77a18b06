// CENCT: in a closed population the entries at exact age x into the population above x, less its
// growth, equal its deaths. With the second census K times as complete as the first and the
// deaths C times as complete, N(x)/N(x+) - r(x+) = (1/C) D(x+)/N(x+) - ln(K)/T, a line whose
// slope and intercept over a range of exact ages give C and K.
#include "cenct/cenct.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "computation.h"
#include "fortran_array.h"
#include "presto/intercensal_labels.h"
#include "presto/intercensal_model.h"
#include "labels.h"
#include "report.h"
#include "scatter/scatter.h"
#include "single_precision.h"

namespace kalv::lib {

namespace {

constexpr int kGroups = 18;
constexpr int kMaxRows = 9;

// Columns of the life-table array.
constexpr int kColM = 1, kColD = 4, kColLL = 5, kColE = 8;

// Range of e(0) that the matched model table may have.
const double kLowestE0 = single(19.95f);
const double kHighestE0 = single(80.05f);

constexpr std::string_view kTitle = R"L(" " b11 "ESTIMATE OF RELATIVE CENSUS COVERAGE FOR " a40)L";
constexpr std::string_view kModel =
    R"L(/ / / b12 "MODEL LIFE TABLE:" / b15 "PATTERN" b19 2*a8 / b15 "SEX" b23 a8 / b15 "MATCHED PARAMETER" b10 a1 "(" i2 ") = " f11.5)L";
constexpr std::string_view kModelOwn =
    R"L(/ / / b12 "MODEL LIFE TABLE:" / b15 "PATTERN" b19 2*a8 ":  " a32 / b15 "SEX" b23 a8 / b15 "MATCHED PARAMETER" b10 a1 "(" i2 ") = " f11.5)L";
constexpr std::string_view kDeathsGiven =
    R"L(/ / / / b10 "MORTALITY PATTERN:" / / b10 "AGE GROUP" 9(b5 i2 "-" i2) / b10 "DEATHS" b3 9*f10.0 / / b10 "AGE GROUP")L";
constexpr std::string_view kDeathsGivenContinued = R"L(b10 "DEATHS" b3 9*f10.0)L";
constexpr std::string_view kOwnPattern =
    R"L(/ / b1 "MORTALITY PATTERN FROM " a32 / / b1 "AGES  ")L";
constexpr std::string_view kOwnPatternContinued = R"L(b1 "Q(X,N)" 18(b1 f6.5))L";
constexpr std::string_view kTableHeading =
    R"L(/ / / b25 "CHARACTERISTICS OF POPULATION" / b5 69("-") b8 32("-") / b93 "REGRESSION POINTS" / b7 "AGE" b9 "POPULATION" b11 "GROWTH" b9 "INTERCENSAL DEATHS" b10 "AGE" b4 23("-") / b6 "GROUP" b3 20("-") b7 "RATE" b9 20("-") b10 "X" b5 "INDEPENDENT" b2 "DEPENDENT" / b14 a3 i5 b4 a3 i5 b20 "NUMBER" b9 "RATE" b19 "VARIABLE" b4 "VARIABLE" / b5 69("-") b8 32("-") /)L";
constexpr std::string_view kPointRow =
    R"L(b5 i2 "-" i2 2*f12.0 f12.5 b3 f12.0 b6 f6.5 b10 i2 b2 2*f12.5)L";
constexpr std::string_view kClosedRow = R"L(b5 i2 "-" i2 2*f12.0 f12.5 b3 f12.0 b6 f6.5)L";
constexpr std::string_view kOpenRow = R"L(b5 i2 "+" b2 2*f12.0 f12.5 b3 f12.0 b6 f6.5)L";
constexpr std::string_view kTotals = R"L(/ b5 "TOTAL" 2*f12.0 f12.5)L";
constexpr std::string_view kResultsHeading =
    R"L(/ / / b31 "REGRESSION RESULTS" b34 "DEMOGRAPHIC ESTIMATES" / b2 9("-") b7 46("-") b6 49("-") / b44 "MEAN SQUARE" b2 "NUMBER" b8 "COMPLETENESS OF" b5 "ADJUSTED" b5 "COMPLETENESS OF" / b2 "AGE RANGE" b9 "SLOPE" b6 "INTERCEPT" b7 "ERROR" b5 "OF SIGN" b8 "SECOND CENSUS" b7 "GROWTH" b6 "DEATHS RELATIVE" / b44 "(X 100,000)" b2 "CHANGES" b6 "RELATIVE TO FIRST" b6 "RATE" b7 "TO FIRST CENSUS" / b2 9("-") b7 46("-") b6 49("-"))L";
constexpr std::string_view kResultRow =
    R"L(b4 i2 "-" i2 b2 2*f14.4 f14.5 i8 b7 f12.4 b5 f12.5 b4 f12.4)L";
constexpr std::string_view kPlotTitle = R"L("$ " a72 / /)L";

// Error texts.
constexpr std::string_view kOpenGroupError =
    R"L(" " / b5 "*** ERROR IN CENCT FOR DATA SET " a40 / b5 "FINAL OPEN AGE GROUP MUST BE BETWEEN 65+ AND 85+, BUT" / b5 "A FINAL OPEN AGE GROUP OF " i3 "+ IS GIVEN.")L";
constexpr std::string_view kOptionError =
    R"L(" " / b5 "*** ERROR IN CENCT FOR DATA SET " a40 / b5 "TO INDICATE WHETHER ""DEATHS"" ARE ESTIMATED BY A MODEL LIFE " "TABLE OR" / b5 "GIVEN AS INTERCENSAL DEATHS, TYPE IN 1 OR 2 " "ONLY. A" i3 " IS ENTERED.")L";
constexpr std::string_view kParameterError =
    R"L(" " / b5 "*** ERROR IN CENCT FOR DATA SET " a40 / b5 "INPUT ERROR IN AT LEAST ONE OF THE FOLLOWING PARAMETERS:" / / b5 "SEX MUST BE 1 OR 2. SEX =" i4 / b5 "MODEL LIFE TABLE PATTERN " "MUST BE BETWEEN 0 AND 9. THE CODE ENTERED IS" i4 / b5 "MODEL LIFE TABLE COLUMN IS INDICATED BY A VALUE BETWEEN 1 " "AND 4. THE CODE ENTERED IS" i4)L";
constexpr std::string_view kPatternLengthError =
    R"L(" " / b5 "*** ERROR IN CENCT FOR DATA SET " a40 / b5 "AT LEAST 14 CONSECUTIVE INPUT Q(X,N) VALUES FOR THE USER " / b5 "DEFINED MODEL ARE REQUIRED, (I.E., THROUGH AGE GROUP 60-65), " "BUT ONLY " i3 " WERE GIVEN.")L";
constexpr std::string_view kMonthError =
    R"L(" " / b5 "*** ERROR IN CENCT FOR DATA SET " a40 / b5 "THE MONTH MUST BE AN INTEGER VALUE FROM 1 TO 12, BUT THE" / b5 "MONTH FOR THE FIRST ENUMERATION IS " i3 " AND THE SECOND " "ENUMERATION IS " i3)L";
constexpr std::string_view kModelError =
    R"L(/ / / / b5 "*** ERROR IN CENCT FOR DATA SET " a40 / b5 "CALCULATION OF MODEL LIFE TABLE WAS NOT SUCESSFUL AND NO TABLE" " WAS PRINTED." / b5 "PLEASE CHECK INPUT DATA FOR POSSIBLE ERROR.")L";
constexpr std::string_view kYearError =
    R"L(/ / / / b5 "*** ERROR IN CENCT FOR DATA SET " a40 / b5 "THE YEAR OF THE SECOND ENUMERATION CANNOT BE LESS THAN THE " "YEAR OF THE FIRST ENUMERATION." / b5 "FIRST ENUMERATION" "  - " i4 / b5 "SECOND ENUMERATION - " i4)L";
constexpr std::string_view kPatternRangeError =
    R"L(" " / b5 "*** ERROR IN CENCT FOR DATA SET " a40 / b5 "INPUT" " USER DEFINED MODEL Q(X,N) VALUES MUST BE BETWEEN 0 AND 1. " "MODEL Q(X,N) VALUES ENTERED ARE:" / 2(/ b1 10*f8.5))L";
constexpr std::string_view kAgeColumnError =
    R"L(" " / b5 "*** ERROR IN CENCT FOR DATA SET " a40 / b5 """AGE"" MAY BE SET TO 2, 3 OR 4 ONLY FOR SURVIVORS TO " "AGE 2, 3 OR 4, NOT FOR M(X,N), Q(X,N) OR E(X).")L";
// A period of no length, or a negative one, leaves no growth rate to compute.
constexpr std::string_view kPeriodError =
    R"L(/ / / / b5 "*** ERROR IN CENCT FOR DATA SET " a40 / b5 "THE SECOND ENUMERATION MUST BE LATER THAN THE FIRST ENUMERATION." / b5 "FIRST ENUMERATION" "  - " a3 i5 / b5 "SECOND ENUMERATION - " a3 i5)L";
// Growth rates and numbers at exact ages are logarithms and roots of the populations.
constexpr std::string_view kPopulationError =
    R"L(" " / b5 "*** ERROR IN CENCT FOR DATA SET " a40 / b5 "POPULATION OF EVERY AGE GROUP MUST BE GREATER THAN ZERO AT BOTH ENUMERATIONS." / b5 "AGE GROUP " i2 "-" i2 ":" b3 "FIRST ENUMERATION" f12.0 ";" b3 "SECOND ENUMERATION" f12.0)L";
constexpr std::string_view kOpenPopulationError =
    R"L(" " / b5 "*** ERROR IN CENCT FOR DATA SET " a40 / b5 "POPULATION OF EVERY AGE GROUP MUST BE GREATER THAN ZERO AT BOTH ENUMERATIONS." / b5 "AGE GROUP " i2 "+" b2 ":" b3 "FIRST ENUMERATION" f12.0 ";" b3 "SECOND ENUMERATION" f12.0)L";
// Without deaths above an age the independent variable is zero at every point.
constexpr std::string_view kDeathsError =
    R"L(" " / b5 "*** ERROR IN CENCT FOR DATA SET " a40 / b5 "INTERCENSAL DEATHS MUST NOT BE NEGATIVE, AND THE DEATHS OF THE LAST TWO AGE" / b5 "GROUPS TOGETHER MUST BE GREATER THAN ZERO. DEATHS ENTERED ARE:" / 2(/ b1 10*f10.0))L";
constexpr std::string_view kNoEstimateError =
    R"L(" " / b5 "*** ERROR IN CENCT FOR DATA SET " a40 / b5 "THE REGRESSION OVER THE AGE RANGE" i3 "-" i2 " GIVES NO ESTIMATE OF COMPLETENESS:" / b5 "SLOPE =" f14.4 ", INTERCEPT =" f14.4 / b5 "PLEASE CHECK INPUT DATA FOR POSSIBLE ERROR.")L";

// One regression row.
struct Row {
    int lower = 0, upper = 0;  // exact ages of the range
    int s = 0, e = 0;          // cell of DTHCMP and CENCMP
    double slope = 0, intercept = 0, mse = 0, k = 0, growth = 0, c = 0;
    int signChanges = 0;
};

// Working storage, kept between calls.
struct WorkingStorage {
    std::array<double, kGroups> pop1{}, pop2{};
    std::array<double, kGroups> rw{};    // growth rates
    std::array<double, kGroups> rate{};  // annual death rates M(k)
    std::array<double, kGroups> x{}, y{};
    std::array<double, 101 * 9> model{};
    int patternGroups = 0;
    std::array<Row, kMaxRows> rows{};
};
WorkingStorage ws;

// Position of the last non-zero entry of the caller's pattern; 1 when all are zero.
int patternLength(std::span<const double> AVE) {
    for (int i = kGroups; i >= 1; --i)
        if (AVE[i - 1] != 0) return i;
    return 1;
}

// Lower bound of mortality group j (0, 1, 5, 10, ..., 85 for j = 0..18).
int mortalityAge(int j) { return j == 0 ? 0 : j == 1 ? 1 : 5 * (j - 1); }

// The method's arguments, as the phases below read and fill them.
struct Args {
    std::span<char> LABEL;
    std::int32_t &MONTH1, &IYEAR1, &MONTH2, &IYEAR2, &NVAL, &NOPT, &NSEX, &NREG, &NPARM, &NAGE;
    double& CMP;
    std::span<double> POP1, POP2, AVE, DEATHS, DTHCMP, CENCMP;
    std::span<char> LBLAVE;
    std::span<double> PRGRP1, PRGRP2;
};

// The censuses' totals and the growth rate between them.
struct Totals {
    double first = 0, second = 0, growth = 0;
};

double p1(int k) { return ws.pop1[k - 1]; }
double p2(int k) { return ws.pop2[k - 1]; }
double& rate(int k) { return ws.rate[k - 1]; }

// The checks of the open group, the dates, the caller's own pattern and the model's parameters,
// in the order their texts are written; leaves the length of the period in T. Returns the
// error code, 0 when all pass.
std::int32_t checkDatesAndModel(const Args& a, double& T) {
    if (a.NVAL < 14 || a.NVAL > 18) {
        report::write(kOpenGroupError, {a.LABEL, 5LL * a.NVAL - 5});
        return 1;
    }
    if (a.MONTH1 < 1 || a.MONTH1 > 12 || a.MONTH2 < 1 || a.MONTH2 > 12) {
        report::write(kMonthError, {a.LABEL, a.MONTH1, a.MONTH2});
        return 7;
    }
    if (a.IYEAR2 < a.IYEAR1) {
        report::write(kYearError, {a.LABEL, a.IYEAR1, a.IYEAR2});
        return 9;
    }
    T = static_cast<double>(static_cast<std::int64_t>(a.IYEAR2) - a.IYEAR1) +
        static_cast<double>(a.MONTH2 - a.MONTH1) / 12;
    if (!(T > 0)) {
        report::write(kPeriodError, {a.LABEL, intercensal::kMonthName[a.MONTH1], a.IYEAR1,
                                     intercensal::kMonthName[a.MONTH2], a.IYEAR2});
        return kCenctPeriodNotPositive;
    }
    if (a.NOPT == 1 && a.NREG == 0) {
        ws.patternGroups = patternLength(a.AVE);
        if (ws.patternGroups < 14) {
            report::write(kPatternLengthError, {a.LABEL, ws.patternGroups});
            return 6;
        }
        for (int i = 1; i <= ws.patternGroups; ++i) {
            if (!(a.AVE[i - 1] > 0 && a.AVE[i - 1] < 1)) {
                report::write(kPatternRangeError, {a.LABEL, a.AVE.first(a.NVAL)});
                return 10;
            }
        }
    }
    if (a.NOPT == 1) {
        std::int32_t code = 0;
        if (a.NSEX < 1 || a.NSEX > 2)
            code = 3;
        else if (a.NPARM < 1 || a.NPARM > 4)
            code = 5;
        else if (a.NREG < 0 || a.NREG > 9)
            code = 4;
        if (code != 0) report::write(kParameterError, {a.LABEL, a.NSEX, a.NREG, a.NPARM});
        return code;
    }
    return 0;
}

// Takes the censuses into working storage and finds their totals over the open group NVAL.
Totals takeCensuses(const Args& a, double T) {
    std::copy_n(a.POP1.begin(), kGroups, ws.pop1.begin());
    std::copy_n(a.POP2.begin(), kGroups, ws.pop2.begin());
    Totals t;
    for (int k = 1; k <= a.NVAL; ++k) {
        t.first += p1(k);
        t.second += p2(k);
    }
    t.growth = std::log(t.second / t.first) / T;
    return t;
}

// The working open group: with deaths from a model table, the census groups beyond the table's
// open age are taken together. Returns the number of groups n; modelGroups is the table's.
int workingGroups(const Args& a, int& modelGroups) {
    modelGroups = 0;
    if (a.NOPT != 1) return a.NVAL;
    modelGroups = a.NREG == 0 ? ws.patternGroups : a.NREG <= 5 ? 18 : 17;
    if (modelGroups >= a.NVAL) return a.NVAL;
    for (int k = modelGroups + 1; k <= a.NVAL; ++k) {
        ws.pop1[modelGroups - 1] += ws.pop1[k - 1];
        ws.pop2[modelGroups - 1] += ws.pop2[k - 1];
    }
    return modelGroups;
}

// Every working group must have a finite population above zero at both censuses, and given
// deaths must be usable. Returns the error code, 0 when all pass.
std::int32_t checkPopulationsAndDeaths(const Args& a, int n) {
    for (int k = 1; k <= n; ++k) {
        if (!(p1(k) > 0 && p2(k) > 0 && std::isfinite(p1(k)) && std::isfinite(p2(k)))) {
            if (k < n)
                report::write(kPopulationError, {a.LABEL, 5 * (k - 1), 5 * k, p1(k), p2(k)});
            else
                report::write(kOpenPopulationError, {a.LABEL, 5 * (k - 1), p1(k), p2(k)});
            return kCenctPopulationNotPositive;
        }
    }
    if (a.NOPT == 2) {
        bool usable = a.DEATHS[n - 2] + a.DEATHS[n - 1] > 0;
        for (int k = 1; k <= n; ++k)
            if (!(a.DEATHS[k - 1] >= 0 && std::isfinite(a.DEATHS[k - 1]))) usable = false;
        if (!usable) {
            report::write(kDeathsError, {a.LABEL, a.DEATHS.first(n)});
            return kCenctDeathsUnusable;
        }
    }
    return 0;
}

// The annual death rate of each working group from the given deaths.
void ratesFromGivenDeaths(const Args& a, int n, double T) {
    for (int k = 1; k <= n; ++k) rate(k) = a.DEATHS[k - 1] / (T * std::sqrt(p1(k) * p2(k)));
}

// The death rates of the matched model table, and the intercensal deaths they imply, returned
// in DEATHS. Returns the error code, 0 when the model table was found.
std::int32_t ratesFromModelTable(const Args& a, int n, int modelGroups, double T) {
    const std::int32_t code = intercensal::matchModelTable(a.LABEL, a.NSEX, a.NREG, a.NPARM, a.NAGE,
                                                           a.CMP, a.AVE, a.LBLAVE, ws.model);
    if (code == 10) {
        report::write(kAgeColumnError, {a.LABEL});
        return 14;
    }
    // The matching has written its own text for these.
    if (code == 1 || code == 6 || code == 8) return code == 1 ? 11 : code == 6 ? 12 : 13;
    const Array2<double> model(std::span<double>(ws.model), 101);
    auto at = [&](int age, int column) { return model(age + 1, column); };
    if (!(at(0, kColE) >= kLowestE0 && at(0, kColE) <= kHighestE0)) {
        report::write(kModelError, {a.LABEL});
        return 8;
    }
    rate(1) = (at(0, kColD) + at(1, kColD)) / (at(0, kColLL) + at(1, kColLL));
    for (int k = 2; k <= n - 1; ++k) rate(k) = at(5 * (k - 1), kColM);
    double deaths = 0, years = 0;
    for (int x = 5 * (n - 1); x <= 5 * (modelGroups - 1); x += 5) {
        deaths += at(x, kColD);
        years += at(x, kColLL);
    }
    rate(n) = deaths / years;
    for (int k = 1; k <= n; ++k) a.DEATHS[k - 1] = T * rate(k) * std::sqrt(p1(k) * p2(k));
    return 0;
}

// The report's title and what the deaths were taken from: the model, the given deaths, or the
// caller's own pattern.
void writeAssumptions(const Args& a, int n) {
    report::write(kTitle, {a.LABEL});
    if (a.NOPT == 1) {
        const auto& family = report::tableFamilyName(a.NREG);
        if (a.NREG == 0)
            report::write(kModelOwn, {family[0], family[1], a.LBLAVE, intercensal::kSexName[a.NSEX],
                                      intercensal::kColumnLetter[a.NPARM], a.NAGE, a.CMP});
        else
            report::write(kModel, {family[0], family[1], intercensal::kSexName[a.NSEX],
                                   intercensal::kColumnLetter[a.NPARM], a.NAGE, a.CMP});
    }
    if (a.NOPT == 2) {
        std::string layout(kDeathsGiven);
        std::vector<report::Value> values;
        for (int k = 1; k <= 9; ++k) {
            values.emplace_back(5 * (k - 1));
            values.emplace_back(5 * k);
        }
        for (int k = 1; k <= 9; ++k) values.emplace_back(a.DEATHS[k - 1]);
        for (int k = 10; k <= n - 1; ++k) {
            layout += R"L( b5 i2 "-" i2)L";
            values.emplace_back(5 * (k - 1));
            values.emplace_back(5 * k);
        }
        layout += R"L( b5 i2 "+")L";
        values.emplace_back(5 * (n - 1));
        report::write(layout, values);
        report::write(kDeathsGivenContinued, {a.DEATHS.subspan(9, n - 9)});
    }
    if (a.NOPT == 1 && a.NREG == 0) {
        std::string layout(kOwnPattern);
        std::vector<report::Value> values{a.LBLAVE};
        for (int k = 1; k <= ws.patternGroups; ++k) {
            layout += R"L( i4 "-" i2)L";
            values.emplace_back(mortalityAge(k - 1));
            values.emplace_back(mortalityAge(k));
        }
        report::write(layout, values);
        report::write(kOwnPatternContinued, {a.AVE.first(ws.patternGroups)});
    }
}

// Each group's growth rate, and at each exact age the regression's point: the deaths above the
// age per person-year lived above it (X) and the entries at the age per person-year less the
// growth above it (Y).
void regressionPoints(const Args& a, int n, double T) {
    for (int k = 1; k <= n; ++k) ws.rw[k - 1] = std::log(p2(k) / p1(k)) / T;
    double deaths = a.DEATHS[n - 1], years = std::sqrt(p1(n) * p2(n));
    double sum1 = p1(n), sum2 = p2(n);
    for (int k = n - 1; k >= 2; --k) {
        deaths += a.DEATHS[k - 1];
        years += std::sqrt(p1(k) * p2(k));
        sum1 += p1(k);
        sum2 += p2(k);
        const double above = deaths / T;
        const double atAge = std::pow(p1(k - 1) * p2(k - 1) * p1(k) * p2(k), 0.25) / 5;
        const double growth = std::log(sum2 / sum1) / T;
        ws.x[k - 1] = above / years;
        ws.y[k - 1] = atAge / years - growth;
    }
}

// The table of the groups and their points, in the report and in PRGRP1.
void writePopulationTable(const Args& a, int n, const Totals& totals) {
    const Array2<double> prgrp1(a.PRGRP1, 20);
    report::write(kTableHeading, {intercensal::kMonthName[a.MONTH1], a.IYEAR1,
                                  intercensal::kMonthName[a.MONTH2], a.IYEAR2});
    for (int k = 1; k <= n; ++k) {
        prgrp1(k, 1) = 5 * (k - 1);
        if (k < n) prgrp1(k, 2) = 5 * k;
        prgrp1(k, 3) = p1(k);
        prgrp1(k, 4) = p2(k);
        prgrp1(k, 5) = ws.rw[k - 1];
        prgrp1(k, 6) = a.DEATHS[k - 1];
        prgrp1(k, 7) = rate(k);
        if (k <= n - 2) {
            prgrp1(k, 8) = 5 * k;
            prgrp1(k, 9) = ws.x[k];
            prgrp1(k, 10) = ws.y[k];
            report::write(kPointRow, {5 * (k - 1), 5 * k, p1(k), p2(k), ws.rw[k - 1],
                                      a.DEATHS[k - 1], rate(k), 5 * k, ws.x[k], ws.y[k]});
        } else if (k == n - 1) {
            report::write(kClosedRow, {5 * (k - 1), 5 * k, p1(k), p2(k), ws.rw[k - 1],
                                       a.DEATHS[k - 1], rate(k)});
        } else {
            report::write(kOpenRow,
                          {5 * (k - 1), p1(k), p2(k), ws.rw[k - 1], a.DEATHS[k - 1], rate(k)});
        }
    }
    prgrp1(20, 3) = totals.first;
    prgrp1(20, 4) = totals.second;
    prgrp1(20, 5) = totals.growth;
    report::write(kTotals, {totals.first, totals.second, totals.growth});
}

// The least-squares line of one row's range of points (exact ages 5(s-1) to 5(e-1)), with the
// completeness of the second census and of the deaths it gives.
void fitRow(Row& row, int s, int e, int n, double T, const Totals& totals) {
    row.lower = 5 * (s - 1);
    row.upper = 5 * (e - 1);
    row.s = s - 1;
    row.e = e - 12;
    const int c = e - s + 1;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int k = s; k <= e; ++k) {
        const double X = ws.x[k - 1], Y = ws.y[k - 1];
        sx += X;
        sy += Y;
        sxx += X * X;
        sxy += X * Y;
    }
    const double d = c * sxx - sx * sx;
    const double b = (c * sxy - sx * sy) / d;
    const double a = (sy * sxx - sx * sxy) / d;
    double squares = 0;
    for (int k = s; k <= e; ++k) {
        const double u = a + b * ws.x[k - 1] - ws.y[k - 1];
        squares += u * u;
    }
    row.slope = b;
    row.intercept = a;
    row.mse = 100000 * squares / (c - 2);
    row.signChanges = 0;
    double previous = ws.y[1] - b * ws.x[1] - a;
    for (int k = 3; k <= n - 1; ++k) {
        const double u = ws.y[k - 1] - b * ws.x[k - 1] - a;
        if (previous * u < 0) ++row.signChanges;
        previous = u;
    }
    row.k = std::exp(-T * a);
    row.c = std::sqrt(row.k) / b;
    row.growth = std::log(totals.second / (totals.first * row.k)) / T;
}

// The regression rows: lower ages 5, 10 and 15 with each upper age from 60 to at most 70 the
// working groups allow. Returns the number of rows.
int fitRegressions(int n, double T, const Totals& totals) {
    const int upperAges = std::min(n - 1, 15) - 12;
    for (int e = 13; e <= 12 + upperAges; ++e)
        for (int s = 2; s <= 4; ++s)
            fitRow(ws.rows[3 * (e - 13) + (s - 1) - 1], s, e, n, T, totals);
    return 3 * upperAges;
}

// A slope of zero, or points that give no line, leave the completeness undefined. Returns the
// error code, 0 when every row has its estimates.
std::int32_t checkEstimates(const Args& a, int rows) {
    for (int rho = 1; rho <= rows; ++rho) {
        const Row& row = ws.rows[rho - 1];
        const double values[] = {row.slope, row.intercept, row.mse, row.k, row.c, row.growth};
        if (!std::all_of(std::begin(values), std::end(values),
                         [](double v) { return std::isfinite(v); })) {
            report::write(kNoEstimateError,
                          {a.LABEL, row.lower, row.upper, row.slope, row.intercept});
            return kCenctNoEstimate;
        }
    }
    return 0;
}

// The regression rows in the report, in PRGRP2 and in the completeness tables.
void writeResults(const Args& a, int rows) {
    report::write(kResultsHeading);
    const Array2<double> prgrp2(a.PRGRP2, 9);
    const Array2<double> dthcmp(a.DTHCMP, 3), cencmp(a.CENCMP, 3);
    for (int rho = 1; rho <= rows; ++rho) {
        const Row& row = ws.rows[rho - 1];
        report::write(kResultRow, {row.lower, row.upper, row.slope, row.intercept, row.mse,
                                   row.signChanges, row.k, row.growth, row.c});
        const double cells[9] = {static_cast<double>(row.lower),
                                 static_cast<double>(row.upper),
                                 row.slope,
                                 row.intercept,
                                 row.mse,
                                 static_cast<double>(row.signChanges),
                                 row.k,
                                 row.growth,
                                 row.c};
        for (int j = 1; j <= 9; ++j) prgrp2(rho, j) = cells[j - 1];
        cencmp(row.s, row.e) = row.k;
        dthcmp(row.s, row.e) = row.c;
    }
}

// The census comparison from the checks to the plot; returns IERROR.
std::int32_t compareCensuses(const Args& a) {
    double T = 0;
    if (std::int32_t code = checkDatesAndModel(a, T); code != 0) return code;
    const Totals totals = takeCensuses(a, T);
    if (a.NOPT != 1 && a.NOPT != 2) {
        report::write(kOptionError, {a.LABEL, a.NOPT});
        return 2;
    }
    int modelGroups = 0;
    const int n = workingGroups(a, modelGroups);
    if (std::int32_t code = checkPopulationsAndDeaths(a, n); code != 0) return code;
    if (a.NOPT == 2) {
        ratesFromGivenDeaths(a, n, T);
    } else if (std::int32_t code = ratesFromModelTable(a, n, modelGroups, T); code != 0) {
        return code;
    }
    writeAssumptions(a, n);
    regressionPoints(a, n, T);
    writePopulationTable(a, n, totals);
    const int rows = fitRegressions(n, T, totals);
    if (std::int32_t code = checkEstimates(a, rows); code != 0) return code;
    writeResults(a, rows);

    report::write(kPlotTitle, {a.LABEL});
    if (!plotRegressionPoints(std::span<const double>(ws.x).subspan(1, n - 2),
                              std::span<const double>(ws.y).subspan(1, n - 2)))
        return kCenctPlotWithoutScale;
    return 0;
}

}  // namespace

void CENCT(std::span<char> LABEL, std::int32_t& MONTH1, std::int32_t& IYEAR1, std::int32_t& MONTH2,
           std::int32_t& IYEAR2, std::int32_t& NVAL, std::int32_t& NOPT, std::int32_t& NSEX,
           std::int32_t& NREG, std::int32_t& NPARM, std::int32_t& NAGE, double& CMP,
           std::span<double> POP1, std::span<double> POP2, std::span<double> AVE,
           std::span<double> DEATHS, std::span<double> DTHCMP, std::span<double> CENCMP,
           std::span<char> LBLAVE, std::span<double> PRGRP1, std::span<double> PRGRP2,
           std::int32_t& IOPENF, std::int32_t& IERROR) {
    std::fill(PRGRP1.begin(), PRGRP1.end(), 0.0);
    std::fill(PRGRP2.begin(), PRGRP2.end(), 0.0);
    IERROR = 0;
    report::ReportFiles files(IOPENF, report::Files::ReportAndTable);
    const Args args{LABEL, MONTH1, IYEAR1, MONTH2, IYEAR2, NVAL,   NOPT,
                    NSEX,  NREG,   NPARM,  NAGE,   CMP,    POP1,   POP2,
                    AVE,   DEATHS, DTHCMP, CENCMP, LBLAVE, PRGRP1, PRGRP2};
    IERROR = compareCensuses(args);
}

}  // namespace kalv::lib

KALV_REGISTER_COMPUTATION(CENCT, kalv::lib::CENCT);
