/*
 * Estimates probabilities of dying q(x) for seven groups, by age of mother (NOPT 1) or marriage
 * duration (NOPT 2), under nine model families from the proportions of children dead. From each q
 * it derives infant mortality, mortality from 1 to 5 and life expectancy at birth. CEBCS validates
 * the inputs, turns each group's proportion dead into a q per family with a regression multiplier,
 * and lets CEBCS1 convert q into the three indices. Indices outside the tables' range are replaced
 * by fixed bounds and flagged in LTGTOK. Each estimate is dated, copied to OUTARR and printed,
 * with all working arrays in one file-scope Storage reset on each valid call.
 */
#include "cebcs/cebcs.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "cebcs/cebcs_tables.h"
#include "computation.h"
#include "fortran_array.h"
#include "report.h"
#include "single_precision.h"

namespace kalv::lib {

namespace {

using namespace cebcs_tables;

// Families 1-5 are the Orvanta models and 6-9 Coale-Demeny West, North, East and South, in the
// order the report headings print them.
constexpr int kGroups = 7;
constexpr int kFamilies = 9;

constexpr std::string_view kBanner = R"~(" " / b5 "*** ERROR IN CEBCS FOR DATA SET " a72)~";

// Four characters each to fill the a4 field; indexed by month minus 1.
constexpr std::array<std::string_view, 12> kMonthName = {
    "JAN ", "FEB ", "MAR ", "APR ", "MAY ", "JUN ", "JUL ", "AUG ", "SEP ", "OCT ", "NOV ", "DEC "};

// Range marks, printed in three columns.
constexpr std::string_view kNoMark = "    ";
// LT marks a value below the model tables' range, GT one above.
constexpr std::string_view kBelowMark = "LT  ";
constexpr std::string_view kAboveMark = "GT  ";

// The three cells of the group column's heading, by tabulation.
constexpr std::array<std::array<std::string_view, 3>, 2> kGroupHeading = {{
    {"        ", " AGE OF ", " WOMAN  "},
    {"DURATION", "   OF   ", "MARRIAGE"},
}};

// The age x of the estimate of each group, by tabulation.
constexpr std::array<std::array<int, kGroups>, 2> kAgeX = {{
    {1, 2, 3, 5, 10, 15, 20},
    {2, 3, 5, 10, 15, 20, 25},
}};

// Working storage: multipliers, reference times, the arrays handed to CEBCS1 and the marks.
struct Storage {
    std::array<std::array<double, kGroups>, kFamilies> multiplier{};
    // Years before the enumeration, row 0 for families 1-5 and row 1 for 6-9.
    std::array<std::array<double, kGroups>, 2> referenceTime{};
    // 9 families by 8 columns; the eighth column is used only with NOPT 2, before CEBCS1 shifts it
    // away.
    std::array<double, 72> qi{}, amr{}, cmr{}, eab{};
    // mark flags the rates and lifeMark life expectancy, which takes the opposite mark since lower
    // mortality means higher expectancy.
    std::array<std::array<std::string_view, kGroups>, kFamilies> mark{}, lifeMark{};
};
Storage storage;

// The negated comparisons also reject NaN. CS > 0 with CEB >= CS makes CEB positive, so D = 1 -
// CS/CEB lies in [0, 1); CEB may not exceed 10.
bool childrenValid(std::span<const double> ceb, std::span<const double> cs) {
    for (int g = 0; g < kGroups; ++g)
        if (!(cs[g] > 0.0) || !(ceb[g] >= cs[g]) || !(ceb[g] <= 10.0)) return false;
    return true;
}

// Both sets of families share one set of equations per group: row 0 families 1-5, row 1
// families 6-9.
const float (&timeCoef(int nopt, int g, int set))[3] {
    return nopt == 1 ? kTimeByAge[g][set] : kTimeByDuration[g][set];
}

// K = c0 + c1 r1 + c2 r2, plus c3 times the mean age at childbearing for families 1-5 under NOPT 1
// only.
double multiplier(int nopt, int g, int f, double r1, double r2, double m) {
    if (nopt == 2) {
        const auto& c = kMultiplierByDuration[g][f];
        return double(c[0]) + double(c[1]) * r1 + double(c[2]) * r2;
    }
    const auto& c = kMultiplierByAge[g][f];
    double k = double(c[0]) + double(c[1]) * r1 + double(c[2]) * r2;
    if (f < 5) k += double(c[3]) * m;
    return k;
}

void writeIndexRows(std::string_view layout, const Array2<double>& values, int nopt,
                    std::span<const std::int32_t> iyr, std::span<const std::int32_t> imnval,
                    const std::array<std::array<std::string_view, kGroups>, kFamilies>& marks) {
    // Indexed (set, group): set 1 dates families 1-5, set 2 families 6-9.
    Array2<const std::int32_t> year(iyr, 2), month(imnval, 2);
    for (int g = 1; g <= kGroups; ++g) {
        // Ages 15-20 to 45-50 for NOPT 1, durations 0-5 to 30-35 for NOPT 2.
        const int lower = nopt == 1 ? 15 + 5 * (g - 1) : 5 * (g - 1);
        // Families 1-5 under the first enumeration's date, 6-9 under the second's.
        static_assert(kFamilies == 9);
        auto mark = [&](int f) { return marks[f - 1][g - 1]; };
        // clang-format off
        const std::array<report::Value, 24> v{
            lower, lower + 5,
            kMonthName[month(1, g) - 1], year(1, g),
            mark(1), values(1, g), mark(2), values(2, g), mark(3), values(3, g),
            mark(4), values(4, g), mark(5), values(5, g),
            kMonthName[month(2, g) - 1], year(2, g),
            mark(6), values(6, g), mark(7), values(7, g), mark(8), values(8, g),
            mark(9), values(9, g)};
        // clang-format on
        report::write(layout, v);
    }
}

}  // namespace

namespace cebcs_detail {

ReferenceDate referenceDate(int year, int month, double referenceTime) {
    // The enumeration is taken mid-month: month 7 of year Y gives Y + 6.5/12 = Y + 0.5417.
    const double enumeration = year + (month - 0.5) / 12.0;
    const double t = enumeration - referenceTime;
    // Ratios of children ever born that are all but infinite put the date beyond every year a
    // 4-byte integer holds (or make it no number at all); such a date is held at the first of
    // the nearest year it can hold, which the report prints as asterisks, rather than converted
    // to an integer it does not fit.
    if (!(t > -2147483648.0 && t < 2147483648.0))
        return {t > 0.0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min(), 1};
    // Casts truncate toward zero: with that enumeration and a reference time of 3.0 years, t = Y -
    // 2.4583, the year is Y - 3 and the month int(0.5417 x 12 + 1) = 7.
    ReferenceDate date{static_cast<int>(t), 0};
    date.month = static_cast<int>((t - date.year) * 12.0 + 1.0);
    // Before year 0 truncation leaves a negative fraction, so the month is held at 1; the clamps
    // keep every month a valid index into kMonthName.
    if (date.month < 1) date.month = 1;
    if (date.month > 12) date.month = 12;
    return date;
}

}  // namespace cebcs_detail

void CEBCS(std::span<char> LABEL, std::int32_t& MONTH, std::int32_t& NYEAR, std::int32_t& NOPT,
           double& AGE, std::span<double> CEB, std::span<double> CS, std::span<double> D,
           std::span<double> OUTARR, std::span<std::int32_t> LTGTOK, std::span<std::int32_t> IYR,
           std::span<std::int32_t> IMNVAL, std::int32_t& IOPENF, std::int32_t& IERROR) {
    IERROR = 0;
    report::ReportFiles files(IOPENF, report::Files::Report);
    const std::string banner(kBanner);

    // Checks run in this order and only the first failure is reported: children (1), tabulation
    // code (2), month (3), then mean age, needed only for NOPT 1 (4).
    if (!childrenValid(CEB, CS)) {
        IERROR = 1;
        report::write(banner +
                          R"~( / b5 "INPUT " "VALUE(S) FOR CHILDREN EVER BORN (CEB) OR )~"
                          R"~(CHILDREN SURVIVING " "(CS) IS OUTSIDE THE" / b5 "RANGE OF ZERO )~"
                          R"~(AND TEN, OR CS IS " "GREATER THAN CEB IN AT LEAST ONE OF THE )~"
                          R"~(AGE GROUPS." / b5 "PLEASE CHECK INPUT VALUES:" / / b5 "CEB " )~"
                          R"~(7*f8.4 / b5 "CS  " 7*f8.4)~",
                      {LABEL, CEB.first(kGroups), CS.first(kGroups)});
        return;
    }
    if (NOPT != 1 && NOPT != 2) {
        IERROR = 2;
        report::write(banner + R"~( / b5 "THE CODE GIVEN FOR ""TABULATIONS"" MUST BE EITHER 1 )~"
                               R"~(OR 2, BUT " i3 " WAS ENTERED.")~",
                      {LABEL, NOPT});
        return;
    }
    if (MONTH < 1 || MONTH > 12) {
        IERROR = 3;
        report::write(banner + R"~( / b5 "THE MONTH MUST BE AN INTEGER VALUE FROM 1 TO 12, BUT " )~"
                               R"~("MONTH =" i4)~",
                      {LABEL, MONTH});
        return;
    }
    if (NOPT == 1 && !(AGE >= 15.0 && AGE <= 50.0)) {
        IERROR = 4;
        report::write(banner +
                          R"~( / b5 "AVERAGE AGE AT CHILDBEARING MUST BE BETWEEN 15 AND 50. " )~"
                          R"~("A VALUE OF " f7.2 " WAS GIVEN.")~",
                      {LABEL, AGE});
        return;
    }

    Storage& s = storage;
    // Cleared so that marks and unused columns from an earlier call never reach the report.
    s = Storage{};
    // 0 for ages, 1 for durations: selects headings, ages x and the column offset in QI.
    const int tab = NOPT - 1;
    // Proportion dead: CEB 2.0 and CS 1.8 give D = 0.1.
    for (int g = 0; g < kGroups; ++g) D[g] = 1.0 - CS[g] / CEB[g];
    // Parity ratios of the three youngest groups: CEB 0.5, 1.5, 2.6 give r1 = 0.333 and r2 =
    // 0.577. The mean age m enters only with NOPT 1.
    const double r1 = CEB[0] / CEB[1], r2 = CEB[1] / CEB[2], m = AGE;

    // Nine rows, one per family; columns are groups.
    Array2<double> qi(s.qi, 9), amr(s.amr, 9), cmr(s.cmr, 9), eab(s.eab, 9);
    const double low = single(0.0000001f), high = single(0.9999999f);
    for (int f = 0; f < kFamilies; ++f)
        for (int g = 0; g < kGroups; ++g) {
            s.multiplier[f][g] = multiplier(NOPT, g, f, r1, r2, m);
            // A multiplier of 1.05 times D = 0.1 gives q = 0.105. Results outside (0, 1) are held
            // just inside, and the lower hold keeps log q defined in CEBCS1.
            double q = s.multiplier[f][g] * D[g];
            if (q <= 0.0) q = low;
            if (q >= 1.0) q = high;
            // With NOPT 2, group g goes to column g + 1, where CEBCS1 evaluates durations before
            // moving every column one to the left.
            qi(f + 1, g + 1 + tab) = q;
        }

    // CEBCS1 takes its option by non-const reference, so a copy is passed.
    std::int32_t nopt = NOPT;
    CEBCS1(nopt, s.qi, s.amr, s.cmr, s.eab);

    Array2<std::int32_t> ltgtok(LTGTOK, kGroups);
    for (int f = 1; f <= kFamilies; ++f)
        for (int g = 1; g <= kGroups; ++g) {
            const double q = qi(f, g), e = eab(f, g);
            const bool ageOne = NOPT == 1 && g == 1;
            s.mark[f - 1][g - 1] = kNoMark;
            s.lifeMark[f - 1][g - 1] = kNoMark;
            int range = 0;  // 1 below the model tables, 2 above
            // A q below 0.013 is below the tables. A q above 0.6, or 0.4 for the youngest mothers
            // at x = 1, or life expectancy under 25, is above. Failing both, life expectancy above
            // 75 is below; the q tests come first.
            if (q < single(0.013f))
                range = 1;
            else if (q > single(0.6f) || (ageOne && q >= single(0.4f)) || e < 25.0)
                range = 2;
            else if (e > 75.0)
                range = 1;
            // Below the range, the rates take the family's lower bounds and life expectancy 75.02,
            // marked LT on rates and GT on life expectancy. QI itself keeps the estimate.
            if (range == 1) {
                amr(f, g) = double(kBounds[0][f - 1]);
                cmr(f, g) = double(kBounds[1][f - 1]);
                eab(f, g) = single(75.02f);
                s.mark[f - 1][g - 1] = kBelowMark;
                s.lifeMark[f - 1][g - 1] = kAboveMark;
                // LTGTOK is written only for flagged cells, 1 below and 2 above, indexed (group,
                // family).
                ltgtok(g, f) = 1;
            } else if (range == 2) {
                amr(f, g) = double(kBounds[2][f - 1]);
                cmr(f, g) = double(kBounds[3][f - 1]);
                eab(f, g) = single(24.98f);
                s.mark[f - 1][g - 1] = kAboveMark;
                s.lifeMark[f - 1][g - 1] = kBelowMark;
                ltgtok(g, f) = 2;
            }
        }

    Array2<std::int32_t> iyr(IYR, 2), imnval(IMNVAL, 2);
    for (int g = 0; g < kGroups; ++g)
        for (int set = 0; set < 2; ++set) {
            // Each set is a linear equation in r1 and r2 giving how many years before the
            // enumeration the estimates refer to.
            const auto& c = timeCoef(NOPT, g, set);
            const double t = double(c[0]) + double(c[1]) * r1 + double(c[2]) * r2;
            s.referenceTime[set][g] = t;
            const auto date = cebcs_detail::referenceDate(NYEAR, MONTH, t);
            iyr(set + 1, g + 1) = date.year;
            imnval(set + 1, g + 1) = date.month;
        }

    // Indexed (index, group, family): 1 q, 2 infant mortality, 3 mortality 1-5, 4 life expectancy.
    Array3<double> out(OUTARR, 4, kGroups);
    for (int g = 1; g <= kGroups; ++g)
        for (int f = 1; f <= kFamilies; ++f) {
            out(1, g, f) = qi(f, g);
            out(2, g, f) = amr(f, g);
            out(3, g, f) = cmr(f, g);
            out(4, g, f) = eab(f, g);
        }

    // The report.
    const auto& heading = kGroupHeading[tab];
    report::write(R"~(" " b12 "INDIRECT ESTIMATION OF EARLY AGE MORTALITY FOR " a72)~", {LABEL});
    report::write(
        R"~(/ / / b3 "ENUMERATION OF " a4 i4 b52 "PROBABILITY OF DYING " "BEFORE AGE X")~",
        {kMonthName[MONTH - 1], NYEAR});
    report::write(
        R"~(b3 6("-") b3 29("-") b3 3("-") b3 45("-") b3 33("-") / b2 a8 b6 "AVERAGE NO." b35 )~"
        R"~("ORVANTA MODELS" b29 "COALE-DEMENY MODELS" / b2 a8 b6 "OF CHILDREN" b4 "PROPORTION" )~"
        R"~(b3 "AGE" b12 "(PALLONI-" "HELIGMAN EQUATIONS)" b17 "(TRUSSELL EQUATIONS)" / b2 a8 )~"
        R"~(b4 "BORN" b2 "SURVIVING" b5 "DEAD" b7 "X" b4 "LAT AM   CHILEAN  SO ASIAN" b2 )~"
        R"~("FAR EAST  GENERAL" b4 "WEST" b4 "NORTH" b5 "EAST" b4 "SOUTH" / b3 6("-") b3 )~"
        R"~(29("-") b3 3("-") b3 45("-") b3 33("-"))~",
        {heading[0], heading[1], heading[2]});
    for (int g = 1; g <= kGroups; ++g) {
        const int lower = NOPT == 1 ? 15 + 5 * (g - 1) : 5 * (g - 1);
        // The estimates of all the families, in order.
        const std::span<const double> families = qi.column(g);
        report::write(
            R"~(b3 i2 "-" i2 b1 2*f10.3 b5 f4.3 b6 i2 b1 5(b5 f4.3) b2 4(b5 f4.3))~",
            {lower, lower + 5, CEB[g - 1], CS[g - 1], D[g - 1], kAgeX[tab][g - 1], families});
    }
    // Only NOPT 1 uses the mean age, so only it prints it; NOPT 2 prints a blank line instead.
    if (NOPT == 1)
        report::write(R"~(/ b2 "MEAN AGE AT CHILDBEARING =" f6.2)~", {AGE});
    else
        report::write("b1");
    report::write(
        R"~(/ / / / b62 "CORRESPONDING MORTALITY INDICES" / b2 8("-") b7 57("-") b7 44("-") / )~"
        R"~(b2 a8 b29 "ORVANTA MODELS" b45 "COALE-DEMENY MODELS" / b2 a8 b8 "REFERENCE" b9 )~"
        R"~("(PALLONI-HELIGM" "AN EQUATIONS)" b17 "REFERENCE" b7 "(TRUSSELL EQUATIONS)" / b2 a8 )~"
        R"~(b10 "DATE" b4 "LAT AM   CHILEAN  SO ASIAN  FAR EAST  " "GENERAL" b10 "DATE" b6 )~"
        R"~("WEST" b4 "NORTH" b5 "EAST" b4 "SOUTH" / b2 8("-") b7 57("-") b7 44("-"))~",
        {heading[0], heading[1], heading[2]});
    constexpr std::string_view kRateRow =
        R"~(b3 i2 "-" i2 b10 a4 i4 b1 a3 f4.3 4(b2 a3 f4.3) b11 a4 i4 b1 a3 f4.3 3(b2 a3 f4.3))~";
    // Same layout as kRateRow with one decimal, for life expectancy.
    constexpr std::string_view kLifeRow =
        R"~(b3 i2 "-" i2 b10 a4 i4 b1 a3 f4.1 4(b2 a3 f4.1) b11 a4 i4 b1 a3 f4.1 3(b2 a3 f4.1))~";
    report::write(R"~(/ b2 "INFANT MORTALITY RATE" /)~");
    writeIndexRows(kRateRow, amr, NOPT, IYR, IMNVAL, s.mark);
    report::write(R"~(/ b2 "PROBABILITY OF DYING BETWEEN AGES 1 AND 5" /)~");
    writeIndexRows(kRateRow, cmr, NOPT, IYR, IMNVAL, s.mark);
    report::write(R"~(/ b2 "LIFE EXPECTANCY AT BIRTH" /)~");
    // Life expectancy uses its own marks, the inverse of those on the rates.
    writeIndexRows(kLifeRow, eab, NOPT, IYR, IMNVAL, s.lifeMark);
}

}  // namespace kalv::lib

KALV_REGISTER_COMPUTATION(CEBCS, kalv::lib::CEBCS);
