// PRESTO: in a population closed to migration, the proportion at exact age x, discounted for the
// growth between birth and x, is the birth rate times survivorship to x. With survivorship taken
// as a model pattern bent by one parameter theta through the chosen survivorship to age 5, the
// "regression points" (l(5)/l(x) - 1, p(5) e^(r x) / c(x)) lie on a line of intercept 1/b and
// slope theta/b. Each of nine ranges of ages gives one line, one birth rate and one adjusted
// life table, and the age distribution that these imply.
#include "presto/presto.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "computation.h"
#include "fortran_array.h"
#include "liftb/liftb.h"
#include "presto/intercensal_labels.h"
#include "presto/intercensal_model.h"
#include "presto/presto_distribution.h"
#include "labels.h"
#include "report.h"
#include "scatter/scatter.h"
#include "single_precision.h"

namespace kalv::lib {

namespace {

constexpr int kGroups = 18;
constexpr int kMaxRows = 9;

// Columns of the life-table array.
constexpr int kColL = 3, kColE = 8;

// Range of e(0) that the matched model table may have.
const double kLowestE0 = single(19.95f);
const double kHighestE0 = single(80.05f);

constexpr std::string_view kTitle =
    R"L(" " b21 "INTEGRATED ESTIMATES OF DEMOGRAPHIC PARAMETERS " "FOR " a40)L";
constexpr std::string_view kModel =
    R"L(/ / / b5 "CHOSEN MODEL LIFE TABLE:" / b8 "PATTERN" b12 2*a8)L";
constexpr std::string_view kModelOwn =
    R"L(/ / / b5 "CHOSEN MODEL LIFE TABLE:" / b8 "PATTERN" b13 "USER SUPPLIED FOR " a40 a32)L";
constexpr std::string_view kSexAndParameter =
    R"L(b8 "SEX" b16 a8 / b8 "MATCHED PARAMETER" b3 a1 "(" i2 ") = " f11.5)L";
constexpr std::string_view kAssociated =
    R"L(b8 "ASSOCIATED VALUES" b3 "I(1)=" f7.0 ";  " "I(5)=" f7.0 ";  " "E(0)=" b1 f5.2 ";  " "E(5)=" b1 f5.2)L";
constexpr std::string_view kChosenSurvivorship =
    R"L(/ / b5 "CHOSEN SURVIVORSHIP TO AGE 1: " f7.0 / b5 "CHOSEN " "SURVIVORSHIP TO AGE 5: " f7.0)L";
constexpr std::string_view kTableHeading =
    R"L(/ / / b12 "CHARACTERISTICS OF POPULATION" b15 "CALCULATION" " OF INDEPENDENT AND DEPENDENT VARIABLES FOR REGRESSION" / b5 42("-") b7 69("-") / b62 "PROPORTION OF" b3 "GROWTH" b4 "LIFE " "TABLE" b4 "REGRESSION POINTS" / b7 "AGE" b9 "POPULATION" b11 "GROWTH" b9 "AGE" b6 "POPULATION" b5 "RATE" b5 "SURVIVORS" b2 23("-") / b6 "GROUP" b3 20("-") b7 "RATE" b11 "X" b8 "AT EXACT" b3 "ADJUSTMENT" b3 "AT EXACT" b2 "INDEPENDENT" b2 "DEPENDENT" / b14 a3 i5 b4 a3 i5 b32 "AGE X" b7 "FACTOR" b6 "AGE X" b6 "VARIABLE" b4 "VARIABLE" / b5 42("-") b7 69("-") /)L";
constexpr std::string_view kPointRow =
    R"L(b5 i2 "-" i2 2*f12.0 f12.5 b9 i2 b3 f12.5 b4 f8.5 f12.0 2*f12.5)L";
constexpr std::string_view kClosedRow = R"L(b5 i2 "-" i2 2*f12.0 f12.5)L";
constexpr std::string_view kOpenRow = R"L(b5 i2 "+" b2 2*f12.0 f12.5)L";
constexpr std::string_view kTotals = R"L(/ b5 "TOTAL" 2*f12.0 f12.5)L";
constexpr std::string_view kResultsHeading =
    R"L(/ / / b31 "REGRESSION RESULTS" b31 "ESTIMATES OF DEMOGRAPHIC" " PARAMETERS" / b2 9("-") b7 46("-") b6 55("-") / b44 "MEAN SQUARE" b2 "NUMBER" b20 "CRUDE" b7 "CRUDE" b9 "LIFE EXPECTANCY" / b2 "AGE RANGE" b9 "SLOPE" b6 "INTERCEPT" b5 "RELATIVE" b4 "OF SIGN" b7 "BIRTHS" b6 "BIRTH" b7 "DEATH" b8 17("-") / b47 "ERROR" b5 "CHANGES" b19 "RATE " b7 "RATE " b8 "BIRTH" b7 "AGE 5" / b2 9("-") b7 46("-") b6 55("-"))L";
constexpr std::string_view kResultRow =
    R"L(b4 i2 "-" i2 b2 2*f14.2 f14.5 i8 b4 f12.0 2*f12.5 2*f12.2)L";
constexpr std::string_view kPlotTitle = R"L("$ " a40 a32 / /)L";

// Error texts.
constexpr std::string_view kOpenGroupError =
    R"L(" " / b5 "*** ERROR IN PRESTO FOR DATA SET " a40 / b5 "FINAL OPEN AGE GROUP MUST BE BETWEEN 65+ AND 85+, BUT" / b5 "A FINAL OPEN AGE GROUP OF " i3 "+ IS GIVEN.")L";
constexpr std::string_view kNotClosedError =
    R"L("$" / b5 "*** ERROR IN PRESTO FOR DATA SET " a40 / b5 "EITHER POPULATION IS NOT CLOSED (EXPERIENCES SUBSTANTIAL " "MIGRATION) OR" / b5 "QUALITY OF INPUT DATA INSUFFICIENT TO PRODUCE " "MEANINGFUL TABLE.")L";
constexpr std::string_view kParameterError =
    R"L(" " / b5 "*** ERROR IN PRESTO FOR DATA SET " a40 / b5 "INPUT ERROR IN AT LEAST ONE OF THE FOLLOWING PARAMETERS:" / / b5 "SEX MUST BE 1 OR 2. SEX =" i4 / b5 "MODEL LIFE TABLE PATTERN " "MUST BE BETWEEN 0 AND 9. THE CODE ENTERED IS" i4 / b5 "MODEL LIFE TABLE COLUMN IS INDICATED BY A VALUE BETWEEN 1 " "AND 4. THE CODE ENTERED IS" i4)L";
constexpr std::string_view kMonthError =
    R"L(" " / b5 "*** ERROR IN PRESTO FOR DATA SET " a40 a32 / b5 "THE MONTH MUST BE AN INTEGER VALUE FROM 1 TO 12," / b5 "FIRST ENUMERATION IS  " i3 / b5 "SECOND ENUMERATION IS " i3)L";
constexpr std::string_view kModelError =
    R"L(/ / / / b5 "*** ERROR IN PRESTO FOR DATA SET " a40 a32 / b5 "CALCULATION OF MODEL LIFE TABLE WAS NOT SUCESSFUL AND NO TABLE" " WAS PRINTED." / b5 "PLEASE CHECK INPUT DATA FOR POSSIBLE ERROR.")L";
constexpr std::string_view kSurvivorshipError =
    R"L(/ / / / b5 "*** ERROR IN PRESTO FOR DATA SET " a40 a32 / b5 "PROBABILITY OF SURVIVING TO AGE 1 (PSTAR1) AND 5 (PSTAR5) ARE " f8.1 " AND " f8.1 " RESPECTIVELY." / b5 "PSTAR1 AND PSTAR5 MUST " "BE IN THE RANGE OF 1 AND 100000, AND PSTAR1 MUST BE GREATER " "THAN PSTAR5.")L";
constexpr std::string_view kYearError =
    R"L(/ / / / b5 "*** ERROR IN PRESTO FOR DATA SET " a40 a32 / b5 "THE YEAR OF THE SECOND ENUMERATION CANNOT BE LESS THAN THE " "YEAR OF THE FIRST ENUMERATION." / b5 "FIRST ENUMERATION" "  - " i4 / b5 "SECOND ENUMERATION - " i4)L";
constexpr std::string_view kPatternLengthError =
    R"L(" " / b5 "*** ERROR IN PRESTO FOR DATA SET " a40 a32 / b5 "AT LEAST 14 CONSECUTIVE INPUT Q(X,N) VALUES FOR THE USER DEFI" "NED MODEL ARE REQUIRED" / b5 "(I.E., THROUGH AGE GROUP 60-65), " "BUT ONLY" i3 " ARE SUPPLIED.")L";
constexpr std::string_view kPatternRangeError =
    R"L(" " / b5 "*** ERROR IN PRESTO FOR DATA SET " a40 a32 / b5 "INPUT" " USER DEFINED MODEL Q(X,N) VALUES MUST BE BETWEEN 0 AND 1. " "Q(X,N) VALUES ENTERED ARE:" / 2(/ b1 10*f8.5))L";
constexpr std::string_view kAgeGridError =
    R"L(" " / b5 "*** ERROR IN PRESTO FOR DATA SET " a40 / b5 """AGE"" MUST BE A MULTIPLE OF 5 WHEN " "GREATER THAN AGE 5." / b5 "A VALUE OF " i4 " WAS GIVEN.")L";
constexpr std::string_view kAgeColumnError =
    R"L(" " / b5 "*** ERROR IN PRESTO FOR DATA SET " a40 / b5 """AGE"" MAY BE SET TO 2, 3 OR 4 ONLY FOR SURVIVORS TO " "AGE 2, 3 OR 4, NOT FOR M(X,N), Q(X,N) OR E(X).")L";
// A period of no length, or a negative one, leaves no growth rate to compute.
constexpr std::string_view kPeriodError =
    R"L(/ / / / b5 "*** ERROR IN PRESTO FOR DATA SET " a40 a32 / b5 "THE SECOND ENUMERATION MUST BE LATER THAN THE FIRST ENUMERATION." / b5 "FIRST ENUMERATION" "  - " a3 i5 / b5 "SECOND ENUMERATION - " a3 i5)L";
// Growth rates and proportions are logarithms and roots of the populations.
constexpr std::string_view kPopulationError =
    R"L(" " / b5 "*** ERROR IN PRESTO FOR DATA SET " a40 a32 / b5 "POPULATION OF EVERY AGE GROUP MUST BE GREATER THAN ZERO AT BOTH ENUMERATIONS." / b5 "AGE GROUP " i2 "-" i2 ":" b3 "FIRST ENUMERATION" f12.0 ";" b3 "SECOND ENUMERATION" f12.0)L";
constexpr std::string_view kOpenPopulationError =
    R"L(" " / b5 "*** ERROR IN PRESTO FOR DATA SET " a40 a32 / b5 "POPULATION OF EVERY AGE GROUP MUST BE GREATER THAN ZERO AT BOTH ENUMERATIONS." / b5 "AGE GROUP " i2 "+" b2 ":" b3 "FIRST ENUMERATION" f12.0 ";" b3 "SECOND ENUMERATION" f12.0)L";
// The independent variable l(5)/l(x) - 1 must grow with age for the adjusted table to exist.
constexpr std::string_view kFallingError =
    R"L(" " / b5 "*** ERROR IN PRESTO FOR DATA SET " a40 a32 / b5 "SURVIVORS OF THE CHOSEN MODEL LIFE TABLE MUST DECREASE WITH AGE, BUT" / b5 "I(" i2 ") =" f10.2 " IS NOT BELOW I(" i2 ") =" f10.2)L";

// Working storage, kept between calls.
// The slope, the intercept and the life expectancies are held in single precision, as they
// are printed and returned.
struct Row {
    int lower = 0, upper = 0;  // exact ages of the range
    float slope = 0, intercept = 0, e0 = 0, e5 = 0;
    double msre = 0, births = 0, cbr = 0, cdr = 0;
    int signChanges = 0;
};
struct WorkingStorage {
    std::array<double, kGroups> pop1{}, pop2{};
    std::array<double, 101 * 9> model{};
    std::array<double, 101 * 9> adjusted{};
    std::array<double, 101> q{};
    std::array<double, 101> p{};  // adjusted survivorship by exact age, in proportions of births
    std::array<Row, kMaxRows> rows{};
    std::array<presto::DistributionRow, kMaxRows> distributions{};
};
WorkingStorage ws;

// Position of the last non-zero entry of the caller's pattern; 1 when all are zero.
int patternLength(std::span<const double> AVE) {
    for (int i = kGroups; i >= 1; --i)
        if (AVE[i - 1] != 0) return i;
    return 1;
}

// Weighted least squares of y on x over the points first..last (1-based); points that give no
// line give a slope and intercept that are not numbers.
struct Line {
    double slope = 0, intercept = 0;
};
template <class Weight>
Line weightedLine(std::span<const double> x, std::span<const double> y, int first, int last,
                  Weight weight) {
    double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int k = first; k <= last; ++k) {
        const double w = weight(k);
        const double X = x[k - 1], Y = y[k - 1];
        sw += w;
        sx += w * X;
        sy += w * Y;
        sxx += w * X * X;
        sxy += w * X * Y;
    }
    const double d = sw * sxx - sx * sx;
    return {(sw * sxy - sx * sy) / d, (sy * sxx - sx * sxy) / d};
}

bool allFinite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// The method's arguments, as the phases below read and fill them.
struct Args {
    std::span<char> LABEL;
    std::int32_t &MONTH1, &IYEAR1, &MONTH2, &IYEAR2, &NVAL;
    double &PSTAR1, &PSTAR5;
    std::int32_t &NSEX, &NREG, &NPARM, &NAGE;
    double& CMP;
    std::span<double> POP1, POP2, AVE;
    std::span<char> LBLAVE;
    std::span<double> R, C, EIRX, SLX, XVAL, YVAL, BIGARR, BIGPRM;
    std::int32_t &NUMPRN, &NAGS, &NNOAG;
};

// The censuses' totals, their geometric mean and the growth rate between them.
struct Totals {
    double first = 0, second = 0, growth = 0, mean = 0;
};

double p1(int k) { return ws.pop1[k - 1]; }
double p2(int k) { return ws.pop2[k - 1]; }

// The checks of the open group, the parameters, the dates and the chosen survivorship, in the
// order their texts are written; leaves the length of the period in T. Returns the error code,
// 0 when all pass.
std::int32_t checkInputs(const Args& a, double& T) {
    if (a.NVAL < 14 || a.NVAL > 18) {
        report::write(kOpenGroupError, {a.LABEL, 5LL * a.NVAL - 5});
        return 1;
    }
    if (a.NSEX < 1 || a.NSEX > 2 || a.NPARM < 1 || a.NPARM > 4 || a.NREG < 0 || a.NREG > 9) {
        report::write(kParameterError, {a.LABEL, a.NSEX, a.NREG, a.NPARM});
        return 3;
    }
    if (a.MONTH1 < 1 || a.MONTH1 > 12 || a.MONTH2 < 1 || a.MONTH2 > 12) {
        report::write(kMonthError, {a.LABEL, a.LBLAVE, a.MONTH1, a.MONTH2});
        return 4;
    }
    if (!(a.PSTAR5 > 1 && a.PSTAR1 < 100000 && a.PSTAR1 > a.PSTAR5)) {
        report::write(kSurvivorshipError, {a.LABEL, a.LBLAVE, a.PSTAR1, a.PSTAR5});
        return 6;
    }
    if (a.IYEAR2 < a.IYEAR1) {
        report::write(kYearError, {a.LABEL, a.LBLAVE, a.IYEAR1, a.IYEAR2});
        return 7;
    }
    T = static_cast<double>(static_cast<std::int64_t>(a.IYEAR2) - a.IYEAR1) +
        static_cast<double>(a.MONTH2 - a.MONTH1) / 12;
    if (!(T > 0)) {
        report::write(kPeriodError, {a.LABEL, a.LBLAVE, intercensal::kMonthName[a.MONTH1], a.IYEAR1,
                                     intercensal::kMonthName[a.MONTH2], a.IYEAR2});
        return kPrestoPeriodNotPositive;
    }
    return 0;
}

// The working open group: a caller's pattern that ends early closes the table there, and the
// census groups beyond it are taken together. Leaves the group count in nval and the pattern's
// length in patternGroups; returns the error code of a pattern that cannot be used, else 0.
std::int32_t workingGroups(const Args& a, int& nval, int& patternGroups) {
    nval = a.NVAL;
    patternGroups = 0;
    if (a.NREG != 0) return 0;
    patternGroups = patternLength(a.AVE);
    if (patternGroups < 14) {
        report::write(kPatternLengthError, {a.LABEL, a.LBLAVE, patternGroups});
        return 8;
    }
    for (int i = 1; i <= patternGroups; ++i) {
        if (!(a.AVE[i - 1] > 0 && a.AVE[i - 1] < 1)) {
            report::write(kPatternRangeError, {a.LABEL, a.LBLAVE, a.AVE.first(a.NVAL)});
            return 9;
        }
    }
    const int g = patternGroups + 1;
    if (g < nval) {
        for (int k = g + 1; k <= nval; ++k) {
            ws.pop1[g - 1] += ws.pop1[k - 1];
            ws.pop2[g - 1] += ws.pop2[k - 1];
        }
        nval = g;
    }
    return 0;
}

// Every working group must have a finite population above zero at both censuses.
std::int32_t checkPopulations(const Args& a, int nval) {
    for (int k = 1; k <= nval; ++k) {
        if (!(p1(k) > 0 && p2(k) > 0 && std::isfinite(p1(k)) && std::isfinite(p2(k)))) {
            if (k < nval)
                report::write(kPopulationError,
                              {a.LABEL, a.LBLAVE, 5 * (k - 1), 5 * k, p1(k), p2(k)});
            else
                report::write(kOpenPopulationError, {a.LABEL, a.LBLAVE, 5 * (k - 1), p1(k), p2(k)});
            return kPrestoPopulationNotPositive;
        }
    }
    return 0;
}

double modelAt(int age, int column) {
    return Array2<double>(std::span<double>(ws.model), 101)(age + 1, column);
}

// The model table of the chosen family and parameter; returns the error code when none was
// found within the accepted range of e(0), else 0.
std::int32_t matchModel(const Args& a) {
    const std::int32_t code = intercensal::matchModelTable(a.LABEL, a.NSEX, a.NREG, a.NPARM, a.NAGE,
                                                           a.CMP, a.AVE, a.LBLAVE, ws.model);
    if (code == 8) {
        report::write(kAgeGridError, {a.LABEL, a.NAGE});
        return 10;
    }
    if (code == 10) {
        report::write(kAgeColumnError, {a.LABEL});
        return 11;
    }
    if (!(modelAt(0, kColE) >= kLowestE0 && modelAt(0, kColE) <= kHighestE0)) {
        report::write(kModelError, {a.LABEL, a.LBLAVE});
        return 5;
    }
    return 0;
}

// The model's survivorship at the exact ages; a zero ends the model's series (its open age).
// Returns the error code when the survivors do not fall with age, else 0.
std::int32_t modelSurvivorship(const Args& a, int patternGroups, std::array<double, kGroups>& slx) {
    for (int k = 1; k <= kGroups; ++k) slx[k - 1] = modelAt(5 * (k - 1), kColL);
    if (a.NREG >= 6) slx[kGroups - 1] = 0;
    if (a.NREG == 0 && patternGroups + 1 <= kGroups) slx[patternGroups] = 0;
    for (int k = 2; k <= kGroups && slx[k - 1] != 0; ++k) {
        if (!(slx[k - 1] < slx[k - 2] && slx[k - 1] > 0)) {
            report::write(kFallingError,
                          {a.LABEL, a.LBLAVE, 5 * (k - 1), slx[k - 1], 5 * (k - 2), slx[k - 2]});
            return kPrestoSurvivorsNotFalling;
        }
    }
    return 0;
}

// The report's title, the model and the chosen survivorship, with the model's values in BIGPRM.
void writeAssumptions(const Args& a) {
    report::write(kTitle, {a.LABEL});
    if (a.NREG == 0)
        report::write(kModelOwn, {a.LABEL, a.LBLAVE});
    else
        report::write(kModel,
                      {report::tableFamilyName(a.NREG)[0], report::tableFamilyName(a.NREG)[1]});
    report::write(kSexAndParameter, {intercensal::kSexName[a.NSEX],
                                     intercensal::kColumnLetter[a.NPARM], a.NAGE, a.CMP});
    a.BIGPRM[0] = modelAt(1, kColL);
    a.BIGPRM[1] = modelAt(5, kColL);
    a.BIGPRM[2] = modelAt(0, kColE);
    a.BIGPRM[3] = modelAt(5, kColE);
    report::write(kAssociated, {a.BIGPRM.first(4)});
    report::write(kChosenSurvivorship, {a.PSTAR1, a.PSTAR5});
}

Totals censusTotals(int nval, double T) {
    Totals t;
    for (int k = 1; k <= nval; ++k) {
        t.first += p1(k);
        t.second += p2(k);
    }
    t.growth = std::log(t.second / t.first) / T;
    t.mean = std::sqrt(t.first * t.second);
    return t;
}

// Each group's growth rate, and at each exact age the regression's point: the model's
// l(5)/l(x) - 1 (X) and the chosen survivorship carried to the age by the growth below it, over
// the proportion at the age (Y).
void regressionPoints(const Args& a, int nval, double T, const Totals& totals) {
    for (int k = 1; k <= nval; ++k) a.R[k - 1] = std::log(p2(k) / p1(k)) / T;
    double cumulative = 0;
    for (int k = 2; k <= nval - 1; ++k) {
        a.XVAL[k - 1] = a.SLX[1] / a.SLX[k - 1] - 1;
        cumulative += a.R[k - 2];
        a.EIRX[k - 1] = std::exp(-5 * cumulative);
    }
    for (int k = nval + 1; k <= kGroups; ++k) a.R[k - 1] = a.R[nval - 1];
    for (int k = 2; k <= nval - 1; ++k) {
        a.C[k - 1] = std::pow(p1(k - 1) * p2(k - 1) * p1(k) * p2(k), 0.25) / (5 * totals.mean);
        a.YVAL[k - 1] = a.PSTAR5 * a.EIRX[k - 1] / (a.C[k - 1] * 100000);
    }
    a.NUMPRN = nval - 2;
}

// The table of the groups and their points, with the totals in BIGPRM.
void writePopulationTable(const Args& a, int nval, const Totals& totals) {
    report::write(kTableHeading, {intercensal::kMonthName[a.MONTH1], a.IYEAR1,
                                  intercensal::kMonthName[a.MONTH2], a.IYEAR2});
    for (int k = 1; k <= nval - 2; ++k)
        report::write(kPointRow, {5 * (k - 1), 5 * k, p1(k), p2(k), a.R[k - 1], 5 * k, a.C[k],
                                  a.EIRX[k], a.SLX[k], a.XVAL[k], a.YVAL[k]});
    report::write(kClosedRow,
                  {5 * (nval - 2), 5 * (nval - 1), p1(nval - 1), p2(nval - 1), a.R[nval - 2]});
    report::write(kOpenRow, {5 * (nval - 1), p1(nval), p2(nval), a.R[nval - 1]});
    a.BIGPRM[4] = totals.first;
    a.BIGPRM[5] = totals.second;
    a.BIGPRM[6] = totals.growth;
    report::write(kTotals, {totals.first, totals.second, totals.growth});
}

// One regression row over the exact ages 5(s-1) to 5(e-1): the twice-weighted line, its birth
// and death rates, and the life table of the model bent by the line's theta with its age
// distribution. Returns 2 when the line gives no life table, else 0.
std::int32_t fitRow(const Args& a, int rho, int s, int e, int nval, int np, const Totals& totals,
                    const presto::ObservedDistribution& observed) {
    Row& row = ws.rows[rho - 1];
    row.lower = 5 * (s - 1);
    row.upper = 5 * (e - 1);
    const int n = e - s + 1;
    const auto X = a.XVAL, Y = a.YVAL;

    const Line first = weightedLine(X, Y, s, e, [&](int k) { return 1 / (Y[k - 1] * Y[k - 1]); });
    const Line line = weightedLine(X, Y, s, e, [&](int k) {
        const double fitted = first.intercept + first.slope * X[k - 1];
        return 1 / (fitted * fitted);
    });
    const double b = line.slope, c = line.intercept;

    double squares = 0;
    for (int k = s; k <= e; ++k) {
        const double relative = (c + b * X[k - 1] - Y[k - 1]) / Y[k - 1];
        squares += relative * relative;
    }
    row.msre = squares / (n - 2);

    row.cbr = 1 / c;
    row.cdr = row.cbr - totals.growth;
    row.births = row.cbr * totals.mean;
    const double theta = b * row.cbr;
    // A line without a positive finite theta bends the model into no life table.
    if (!(theta > 0 && std::isfinite(theta))) {
        report::write(kNotClosedError, {a.LABEL});
        return 2;
    }

    row.signChanges = 0;
    double previous = Y[1] - b * X[1] - c;
    for (int k = 3; k <= nval - 1; ++k) {
        const double u = Y[k - 1] - b * X[k - 1] - c;
        if (previous * u < 0) ++row.signChanges;
        previous = u;
    }

    ws.p[5] = a.PSTAR5 / 100000;
    for (int k = 3; k <= np + 1; ++k) {
        const double x = a.SLX[1] / a.SLX[k - 1] - 1;
        ws.p[5 * (k - 1)] = ws.p[5] / (1 + std::exp(std::log(x) + std::log(theta)));
    }
    ws.q[0] = 1 - a.PSTAR1 / 100000;
    ws.q[1] = 1 - a.PSTAR5 / a.PSTAR1;
    for (int x = 5; x <= 5 * (np - 1); x += 5) ws.q[x] = 1 - ws.p[x + 5] / ws.p[x];
    {
        std::int32_t npg = 0, nfin = 5 * np, numout = 0, ntype = 1, nsex = a.NSEX, nplt = 2,
                     iopenf = 0, code = 0;
        LIFTB(a.LABEL, npg, nfin, numout, ntype, nsex, nplt, ws.q, ws.adjusted, iopenf, code);
    }
    const Array2<double> adjusted(std::span<double>(ws.adjusted), 101);

    presto::DistributionRow& dist = ws.distributions[rho - 1];
    dist.lower = row.lower;
    dist.upper = row.upper;
    dist.distribution = presto::adjustedDistribution(observed, a.R, adjusted, np);

    row.slope = static_cast<float>(b);
    row.intercept = static_cast<float>(c);
    row.e0 = static_cast<float>(adjusted(1, kColE));
    row.e5 = static_cast<float>(adjusted(6, kColE));
    // Extreme growth can carry the results past what a number holds; such a row is as
    // meaningless as one without a positive theta.
    if (!allFinite(
            {row.slope, row.intercept, row.msre, row.births, row.cbr, row.cdr, row.e0, row.e5}) ||
        !presto::isFinite(dist.distribution)) {
        report::write(kNotClosedError, {a.LABEL});
        return 2;
    }
    return 0;
}

// The regression rows in the report and in BIGARR.
void writeResults(const Args& a, int rows) {
    report::write(kResultsHeading);
    const Array2<double> bigarr(a.BIGARR, 20);
    for (int rho = 1; rho <= rows; ++rho) {
        const Row& row = ws.rows[rho - 1];
        report::write(kResultRow, {row.lower, row.upper, row.slope, row.intercept, row.msre,
                                   row.signChanges, row.births, row.cbr, row.cdr, row.e0, row.e5});
        const double cells[9] = {
            row.slope,  row.intercept, row.msre, static_cast<double>(row.signChanges),
            row.births, row.cbr,       row.cdr,  row.e0,
            row.e5};
        for (int j = 1; j <= 9; ++j) bigarr(rho, j) = cells[j - 1];
    }
}

// The estimation from the checks to the age distributions; returns IERROR.
std::int32_t estimate(const Args& a) {
    std::copy_n(a.POP1.begin(), kGroups, ws.pop1.begin());
    std::copy_n(a.POP2.begin(), kGroups, ws.pop2.begin());
    double T = 0;
    if (std::int32_t code = checkInputs(a, T); code != 0) return code;
    int nval = 0, patternGroups = 0;
    if (std::int32_t code = workingGroups(a, nval, patternGroups); code != 0) return code;
    if (std::int32_t code = checkPopulations(a, nval); code != 0) return code;
    if (std::int32_t code = matchModel(a); code != 0) return code;
    std::array<double, kGroups> slx{};
    if (std::int32_t code = modelSurvivorship(a, patternGroups, slx); code != 0) return code;

    writeAssumptions(a);
    std::copy(slx.begin(), slx.end(), a.SLX.begin());
    const Totals totals = censusTotals(nval, T);
    regressionPoints(a, nval, T, totals);
    writePopulationTable(a, nval, totals);

    a.NAGS = std::min(nval - 1, 15) - 12;
    // The adjusted survivorship runs to the model's open age: np values p(5), ..., p(5 np).
    int np = 1;
    while (np + 2 <= kGroups && a.SLX[np + 1] != 0) ++np;
    const presto::ObservedDistribution observed =
        presto::observedDistribution(ws.pop1, ws.pop2, presto::comparedGroups(nval, np));
    const int rows = 3 * a.NAGS;
    for (int e = 13; e <= 12 + a.NAGS; ++e) {
        for (int s = 2; s <= 4; ++s) {
            const int rho = 3 * (e - 13) + (s - 1);
            if (std::int32_t code = fitRow(a, rho, s, e, nval, np, totals, observed); code != 0)
                return code;
        }
    }
    writeResults(a, rows);

    report::write(kPlotTitle, {a.LABEL, a.LBLAVE});
    // The points are positive and the survivors fall, so both scales exist here.
    plotRegressionPoints(a.XVAL.subspan(1, nval - 2), a.YVAL.subspan(1, nval - 2));

    const std::span<const presto::DistributionRow> distributions(ws.distributions.data(), rows);
    presto::writeDistributions(a.LABEL, a.LBLAVE, a.NREG, a.NAGS, observed, distributions);
    presto::storeDistributions(Array2<double>(a.BIGARR, 20), observed, distributions);
    a.NNOAG = observed.groups;
    return 0;
}

}  // namespace

void PRESTO(std::span<char> LABEL, std::int32_t& MONTH1, std::int32_t& IYEAR1, std::int32_t& MONTH2,
            std::int32_t& IYEAR2, std::int32_t& NVAL, double& PSTAR1, double& PSTAR5,
            std::int32_t& NSEX, std::int32_t& NREG, std::int32_t& NPARM, std::int32_t& NAGE,
            double& CMP, std::span<double> POP1, std::span<double> POP2, std::span<double> AVE,
            std::span<char> LBLAVE, std::span<double> R, std::span<double> C,
            std::span<double> EIRX, std::span<double> SLX, std::span<double> XVAL,
            std::span<double> YVAL, std::span<double> BIGARR, std::span<double> BIGPRM,
            std::int32_t& NUMPRN, std::int32_t& NAGS, std::int32_t& NNOAG, std::int32_t& IOPENF,
            std::int32_t& IERROR) {
    IERROR = 0;
    XVAL[0] = 0;
    YVAL[0] = 0;
    report::ReportFiles files(IOPENF, report::Files::ReportAndTable);
    const Args args{LABEL, MONTH1, IYEAR1, MONTH2, IYEAR2, NVAL,   PSTAR1, PSTAR5, NSEX, NREG,
                    NPARM, NAGE,   CMP,    POP1,   POP2,   AVE,    LBLAVE, R,      C,    EIRX,
                    SLX,   XVAL,   YVAL,   BIGARR, BIGPRM, NUMPRN, NAGS,   NNOAG};
    IERROR = estimate(args);
}

}  // namespace kalv::lib

KALV_REGISTER_COMPUTATION(PRESTO, kalv::lib::PRESTO);
