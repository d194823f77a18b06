// LIFTB: the abridged life table. The separation factors of the closed groups are found from
// the slope of the death rates, the table is closed at old ages by fitting odds = A + B c^x to
// the last six closed groups and carrying that curve on for fourteen more five-year groups, and
// the table is written into the report.
#include "liftb.h"

#include <array>
#include <cmath>
#include <string_view>

#include "computation.h"
#include "fortran_array.h"
#include "oldage/odds_line.h"
#include "report.h"
#include "single_precision.h"

namespace kalv::lib {

namespace {

// Columns of the life-table array.
enum Column : int { kM = 1, kQ, kL, kD, kLL, kS, kT, kE, kA };

// The method's constants are single-precision values widened to double.
const double kSlopeFactor = single(25.0f / 12.0f);
const double kRaiseFactor = single(0.8f);
const double kTenth = single(0.1f);
const double kStartCurvature = single(1.12f);
const double kStep = single(0.05f);
const double kLowestCurvature = 0.5;
const double kHighestCurvature = single(2.1f);
const double kSurvivorFloor = single(0.001f);
const double kHighInfantRate = single(0.1072f);
const double kHighInfantProb = single(0.1f);

// How often the separation factors and rates are refined, for the closed groups and for the
// extrapolated ones; how many parabola steps the old-age curvature search may take, and how
// close two of its steps must come (as a share of the curvature) to count as converged.
constexpr int kClosedGroupPasses = 20;
constexpr int kExtrapolatedGroupPasses = 10;
constexpr int kCurvatureSearchSteps = 99;
constexpr double kCurvatureConvergence = 500000.0;

// Report layouts, in the order the report uses them.
constexpr std::string_view kTitleOddPage = R"~("$" b1 a72 / /)~";
constexpr std::string_view kTitleEvenPage = R"~(/ / / b1 a72 / /)~";
constexpr std::string_view kTitleIndented = R"~(" " b3 a72 / /)~";
constexpr std::string_view kMonotonyWarning =
    R"~(/ / b5 "*** WARNING IN LIFTB FOR DATA SET " a72 / )~"
    R"~(b5 "MORTALITY RATES AT OLDER AGES DO NOT INCREASE MONOTONICALLY." / )~"
    R"~(b5 "PLEASE CHECK INPUT DATA." / /)~";
constexpr std::string_view kConvergenceWarning =
    R"~(/ / b5 "*** WARNING IN LIFTB FOR DATA SET " a72 / )~"
    R"~(b5 "CONVERGENCE WAS NOT REACHED IN COMPLETION OF THE FOLLOWING " "LIFE TABLE." / )~"
    R"~(b5 "PLEASE CHECK INPUT DATA." / /)~";
constexpr std::string_view kHeader =
    R"~(b4 "AGE" b8 "M(X,N)" b7 "Q(X,N)" b8 "I(X)" b8 "D(X,N)" b7 "L(X,N)" b5 "S(X,N)" )~"
    R"~(b10 "T(X)" b8 "E(X)" b7 "A(X,N)" /)~";
constexpr std::string_view kRowA =
    R"~(b4 i3 b8 f6.5 b7 f6.5 b6 f7.0 b7 f6.0 b6 f7.0 b5 f6.5 " /A/" b3 f8.0 b5 f6.3 b7 f6.3)~";
constexpr std::string_view kRowB =
    R"~(b4 i3 b8 f6.5 b7 f6.5 b6 f7.0 b7 f6.0 b6 f7.0 b5 f6.5 " /B/" b3 f8.0 b5 f6.3 b7 f6.3)~";
constexpr std::string_view kRow =
    R"~(b4 i3 b8 f6.5 b7 f6.5 b6 f7.0 b7 f6.0 b6 f7.0 b5 f6.5 b7 f8.0 b5 f6.3 b7 f6.3)~";
constexpr std::string_view kRowC =
    R"~(b4 i3 b8 f6.5 b7 f6.5 b6 f7.0 b7 f6.0 b6 f7.0 b5 f6.5 " /C/" b3 f8.0 b5 f6.3 b7 f6.3)~";
constexpr std::string_view kOpenRow =
    R"~(b4 i3 b8 f6.5 b7 " ....." b6 f7.0 b7 f6.0 b6 f7.0 b5 " ....." b7 f8.0 b5 f6.3 b7 f6.3)~";
constexpr std::string_view kFootnotes =
    R"~(/ b5 "/A/ VALUE GIVEN IS FOR SURVIVORSHIP OF 5 COHORTS OF " )~"
    R"~("BIRTH TO AGE GROUP 0-4 = L(0,5)/500000" / b5 "/B/ VALUE GIVEN " )~"
    R"~("IS FOR S(0,5)=L(5,5)/L(0,5)" / b5 "/C/ VALUE GIVEN IS S(" i3 "+,5)=T(" i3 ")/T(" i3 ")")~";
constexpr std::string_view kParameterError =
    R"~(" " / b5 "*** ERROR IN LIFTB FOR DATA SET " a72 / b5 "ERROR " )~"
    R"~("DETECTED IN AT LEAST ONE OF THE FOLLOWING INPUT PARAMETERS:" / )~"
    R"~(b5 "FINAL CLOSED AGE GROUP MUST BE BETWEEN 60-65 AND 95-100;" / )~"
    R"~(b5 "AGE GROUP" i3 " -" i4 " IS THE LAST FOR WHICH DATA IS ENTERED." / )~"
    R"~(b5 "TYPE OF MORTALITY RATE MUST BE A 1 TO 2." i4 " IS ENTERED." / )~"
    R"~(b5 "SEX MUST BE ENTERED AS 1 OR 2. SEX =" i4)~";
constexpr std::string_view kRangeError =
    R"~(" " / b5 "*** ERROR IN LIFTB FOR DATA SET " a72 / b5 "INPUT " )~"
    R"~("Q(X,N) OR M(X,N) VALUE(S) IS OUTSIDE THE RANGE OF ZERO AND " "ONE." / )~"
    R"~(b5 "PLEASE CHECK INPUT VALUES:")~";
constexpr std::string_view kRangeValues = R"~(/ b5 10*f9.5 / b5 12*f9.5)~";

constexpr int kGroups = 14;  // five-year groups carried on beyond the last closed input group

// Working storage, rewritten by every call.
struct WorkingStorage {
    std::array<double, 101> a{};  // separation factors a(x,5) of the closed groups, by age
    std::array<double, 101> m{};  // death rates of the closed groups (derived from q, or input)
    std::array<double, 101> q{};  // probabilities of dying of the input groups
    std::array<double, 6> fitAge{};
    std::array<double, 6> fitOdds{};
    double curveA = 0, curveB = 0, curveC = 0;
    std::array<double, kGroups + 2> extQ{};   // 1..14
    std::array<double, kGroups + 2> extM{};   // 0..15 with the neighbours at both ends
    std::array<double, kGroups + 2> extA{};   // 1..14
    std::array<double, kGroups + 2> extL{};   // survivors 1..15
    std::array<double, kGroups + 2> extLL{};  // person-years 1..14
};

WorkingStorage ws;
int runCounter = 0;  // raised by every call that prints a title

// A life-table array indexed by age (row r is age r) and column.
class LifeTable {
  public:
    explicit LifeTable(std::span<double> data) : a_(data, 101) {}
    double& operator()(int age, Column c) const { return a_(age + 1, c); }

  private:
    Array2<double> a_;
};

// Beyond the extinction of the cohort a person-year or survivor total can be exactly zero; the
// ratio is then taken as 0 rather than left infinite.
double ratio(double num, double den) { return den != 0.0 ? num / den : 0.0; }

// Real raised to an integer power by repeated squaring.
double integerPower(double base, int exponent) {
    double result = 1.0;
    double x = base;
    for (unsigned u = static_cast<unsigned>(exponent); u != 0; u >>= 1) {
        if (u & 1u) result *= x;
        if (u > 1) x *= x;
    }
    return result;
}

double separationFactor(double m, double slope) { return 2.5 - kSlopeFactor * (m - slope); }

bool strictlyBetweenZeroAndOne(double v) { return v > 0.0 && v < 1.0; }

// Separation factors and death rates of the closed groups from probabilities of dying, refined
// in kClosedGroupPasses passes.
void fromProbabilities(int nfin) {
    for (int x = 5; x <= nfin - 5; x += 5) ws.a[x] = 2.5;
    for (int pass = 1; pass <= kClosedGroupPasses; ++pass) {
        for (int x = 10; x <= nfin - 5; x += 5)
            ws.m[x] = ws.q[x] / (5.0 - (5.0 - ws.a[x]) * ws.q[x]);
        double slope = 0.0;
        for (int x = 15; x <= nfin - 10; x += 5) {
            slope = std::log(ws.m[x + 5] / ws.m[x - 5]) / 10.0;
            ws.a[x] = separationFactor(ws.m[x], slope);
            if (ws.a[x] < 1.0) ws.a[x] = 1.0;
            if (x >= 65 && ws.a[x] < kRaiseFactor * ws.a[x - 5])
                ws.a[x] = kRaiseFactor * ws.a[x - 5];
        }
        const int last = nfin - 5;
        ws.a[last] = separationFactor(ws.m[last], slope);
        if (ws.a[last] < 1.0) ws.a[last] = 1.0;
        if (ws.a[last] < kRaiseFactor * ws.a[last - 5]) ws.a[last] = kRaiseFactor * ws.a[last - 5];
    }
}

// Separation factors and probabilities of dying from death rates.
void fromRates(int nfin, bool female) {
    ws.a[5] = ws.a[10] = 2.5;
    double slope = 0.0;
    for (int x = 15; x <= nfin - 10; x += 5) {
        slope = std::log(ws.m[x + 5] / ws.m[x - 5]) / 10.0;
        ws.a[x] = separationFactor(ws.m[x], slope);
    }
    ws.a[nfin - 5] = separationFactor(ws.m[nfin - 5], slope);
    for (int x = 5; x <= nfin - 5; x += 5)
        ws.q[x] = 5.0 * ws.m[x] / (1.0 + (5.0 - ws.a[x]) * ws.m[x]);

    const double m0 = ws.m[0];
    const double m1 = ws.m[1];
    if (m0 < kHighInfantRate) {
        if (female) {
            const double b = 1.0 + single(0.95f) * m0;
            ws.q[0] = (b - std::sqrt(b * b - 12.0 * m0 * m0)) / (6.0 * m0);
            ws.q[1] = 4.0 * m1 / (1.0 + (single(2.476f) + single(1.627f) * ws.q[0]) * m1);
        } else {
            const double b = 1.0 + single(0.9575f) * m0;
            ws.q[0] = (b - std::sqrt(b * b - 11.5 * m0 * m0)) / (5.75 * m0);
            ws.q[1] = 4.0 * m1 / (1.0 + (single(2.347f) + single(3.013f) * ws.q[0]) * m1);
        }
    } else if (female) {
        ws.q[0] = m0 / (1.0 + single(0.65f) * m0);
        ws.q[1] = 4.0 * m1 / (1.0 + single(2.639f) * m1);
    } else {
        ws.q[0] = m0 / (1.0 + single(0.67f) * m0);
        ws.q[1] = 4.0 * m1 / (1.0 + single(2.648f) * m1);
    }
}

// The table can only be built from closed groups whose probabilities lie strictly between 0
// and 1 and whose rates and separation factors are finite; extreme rates can yield a q outside
// that range (a q above 1 would make the survivors negative).
bool closedGroupsUsable(int nfin) {
    if (!strictlyBetweenZeroAndOne(ws.q[0]) || !strictlyBetweenZeroAndOne(ws.q[1])) return false;
    for (int x = 5; x <= nfin - 5; x += 5) {
        if (!strictlyBetweenZeroAndOne(ws.q[x]) || !std::isfinite(ws.a[x])) return false;
        if (x >= 10 && !(ws.m[x] > 0.0 && std::isfinite(ws.m[x]))) return false;
    }
    return true;
}

struct Fit {
    double a, b, s;
    bool finite() const { return std::isfinite(a) && std::isfinite(b) && std::isfinite(s); }
};

// Least squares of the odds Y on Z = c^X over the six points.
Fit fitAt(double c) {
    std::array<double, 6> z;
    for (int i = 0; i < 6; ++i) z[i] = std::pow(c, ws.fitAge[i]);
    const oldage::OddsLine line = oldage::fitOddsLine(z, ws.fitOdds);
    return Fit{line.A, line.B, line.S};
}

enum class FitOutcome { Converged, NotConverged };

// Fits odds = A + B c^X to the six last closed groups, searching c by successive parabolas
// through the sums of squares; leaves the curve in ws.curveA/B/C.
FitOutcome fitOldAges(int nfin) {
    for (int i = 0; i < 6; ++i) {
        const int x = nfin - 30 + 5 * i;
        ws.fitAge[i] = x;
        ws.fitOdds[i] = ws.q[x] / (1.0 - ws.q[x]);
    }
    const auto& y = ws.fitOdds;
    const double r1 = (y[4] - y[2]) / (y[2] - y[0]);
    const double r2 = (y[5] - y[3]) / (y[3] - y[1]);
    // Equal odds two groups apart make a ratio infinite; it then gives no start value.
    double c0 = kStartCurvature;
    if (r1 > 0.0 && r2 > 0.0 && std::isfinite(r1) && std::isfinite(r2))
        c0 = (std::pow(r1, kTenth) + std::pow(r2, kTenth)) / 2.0;

    double cOld = 0, sOld = 0, cPrev = 0, sPrev = 0;  // the two previous iterations
    double next = 0;
    bool haveFinite = false;
    for (int it = 1; it <= kCurvatureSearchSteps; ++it) {
        const double c = it == 1 ? c0 - kStep : it == 2 ? c0 + kStep : it == 3 ? c0 : next;
        const Fit f = fitAt(c);
        // A curvature the six points cannot pin down (all Z equal, or beyond the range of
        // numbers) ends the search as a failure, with the last usable fit.
        if (!f.finite()) break;
        ws.curveA = f.a;
        ws.curveB = f.b;
        ws.curveC = c;
        haveFinite = true;
        if (it >= 3) {
            if (std::fabs(c - cPrev) < c / kCurvatureConvergence ||
                std::fabs(c - cOld) < c / kCurvatureConvergence)
                return FitOutcome::Converged;
            const double ca = cOld, sa = sOld, cb = cPrev, sb = sPrev, cc = c, sc = f.s;
            next = 0.5 * ((sb - sc) * (ca * ca - cb * cb) - (sa - sb) * (cb * cb - cc * cc)) /
                   ((sb - sc) * (ca - cb) - (sa - sb) * (cb - cc));
            // Three collinear points (equal sums of squares) have no vertex.
            if (std::isnan(next)) break;
            if (next < kLowestCurvature) next = kLowestCurvature;
            if (next > kHighestCurvature) next = kHighestCurvature;
            if (it == kCurvatureSearchSteps) ws.curveC = next;
        }
        cOld = cPrev;
        sOld = sPrev;
        cPrev = c;
        sPrev = f.s;
    }
    if (!haveFinite) {
        // No fit at all: carry the odds of the last closed group on unchanged.
        ws.curveA = y[5];
        ws.curveB = 0.0;
        ws.curveC = 1.0;
    }
    return FitOutcome::NotConverged;
}

// Fourteen five-year groups from age nfin on, along the fitted curve.
void extrapolate(int nfin, double survivorsAtNfin) {
    double previousQ = ws.q[nfin - 5];
    for (int j = 1; j <= kGroups; ++j) {
        const int age = nfin + 5 * (j - 1);
        const double odds = ws.curveA + ws.curveB * integerPower(ws.curveC, age);
        // A curve that turns down can give odds that are not positive; mortality is then held
        // at the level of the group before.
        if (std::isinf(odds) && odds > 0)
            ws.extQ[j] = 1.0;
        else if (odds > 0.0)
            ws.extQ[j] = odds / (1.0 + odds);
        else
            ws.extQ[j] = previousQ;
        previousQ = ws.extQ[j];
        ws.extA[j] = 2.5;
    }
    auto usableFactor = [](double& a) {
        if (!(a > 0.0) || !std::isfinite(a)) a = 0.5;
    };
    ws.extM[0] = ws.m[nfin - 5];
    ws.extM[kGroups + 1] = 1.0;
    for (int pass = 1; pass <= kExtrapolatedGroupPasses; ++pass) {
        for (int j = 1; j <= kGroups; ++j) {
            usableFactor(ws.extA[j]);
            ws.extM[j] = ws.extQ[j] / (5.0 - (5.0 - ws.extA[j]) * ws.extQ[j]);
        }
        for (int j = 1; j <= kGroups; ++j)
            ws.extA[j] =
                separationFactor(ws.extM[j], std::log(ws.extM[j + 1] / ws.extM[j - 1]) / 10.0);
    }
    for (int j = 1; j <= kGroups; ++j) usableFactor(ws.extA[j]);

    ws.extL[1] = survivorsAtNfin;
    for (int j = 1; j <= kGroups; ++j) {
        ws.extL[j + 1] = (1.0 - ws.extQ[j]) * ws.extL[j];
        if (ws.extL[j + 1] < kSurvivorFloor) ws.extL[j + 1] = 0.0;
        ws.extLL[j] = ws.extA[j] * ws.extL[j] + (5.0 - ws.extA[j]) * ws.extL[j + 1];
    }
}

void writeRow(std::string_view layout, const LifeTable& t, int x) {
    report::write(layout, {x, t(x, kM), t(x, kQ), t(x, kL), t(x, kD), t(x, kLL), t(x, kS), t(x, kT),
                           t(x, kE), t(x, kA)});
}

void writeTable(const LifeTable& t, int numout) {
    report::write(kHeader);
    writeRow(kRowA, t, 0);
    writeRow(kRowB, t, 1);
    for (int x = 5; x <= numout - 10; x += 5) writeRow(kRow, t, x);
    writeRow(kRowC, t, numout - 5);
    report::write(kOpenRow, {numout, t(numout, kM), t(numout, kL), t(numout, kD), t(numout, kLL),
                             t(numout, kT), t(numout, kE), t(numout, kA)});
    report::write(kFootnotes, {numout - 5, numout, numout - 5});
}

// The values the range check looks at, as the range error prints them.
void writeRangeError(std::span<char> label, std::span<const double> qxmx, int nfin) {
    std::array<double, 22> values{};
    std::size_t n = 0;
    values[n++] = qxmx[0];
    values[n++] = qxmx[1];
    for (int x = 5; x <= nfin - 5 && n < values.size(); x += 5) values[n++] = qxmx[x];
    report::write(kRangeError, {label});
    report::write(kRangeValues, {std::span<const double>(values.data(), n)});
}

bool outputAgeAllowed(std::int32_t numout) {
    return numout == 0 || (numout >= 10 && numout <= 100 && numout % 5 == 0);
}

}  // namespace

void LIFTB(std::span<char> LABEL, std::int32_t& NPG, std::int32_t& NFIN, std::int32_t& NUMOUT,
           std::int32_t& NTYPE, std::int32_t& NSEX, std::int32_t& NPLT, std::span<double> QXMX,
           std::span<double> ARRAY, std::int32_t& IOPENF, std::int32_t& IERROR) {
    report::ReportFiles files(IOPENF, report::Files::Report);
    const LifeTable t(ARRAY);
    QXMX[2] = QXMX[3] = QXMX[4] = 0.0;
    t(99, kQ) = 1.0;  // the old-age fit's flag until it fails

    // Parameters. An open output age other than 0 or 10, 15, ..., 100, and a last input group
    // that does not end on a multiple of 5, would index rows that are not part of the table.
    if (NSEX != 1 && NSEX != 2)
        IERROR = 3;
    else if (NTYPE != 1 && NTYPE != 2)
        IERROR = 2;
    else if (NFIN < 65 || NFIN > 100 || NFIN % 5 != 0 || !outputAgeAllowed(NUMOUT))
        IERROR = 1;
    else
        IERROR = 0;
    if (IERROR != 0) {
        // Any integer may arrive, so the first age of the group is found in 64 bits.
        report::write(kParameterError, {LABEL, std::int64_t{NFIN} - 5, NFIN, NTYPE, NSEX});
        return;
    }
    const int nfin = NFIN;
    const int numout = NUMOUT == 0 ? nfin : NUMOUT;
    const bool female = NSEX == 2;

    if (!strictlyBetweenZeroAndOne(QXMX[0]) || !strictlyBetweenZeroAndOne(QXMX[1])) {
        IERROR = 4;
    }
    for (int x = 5; IERROR == 0 && x <= nfin - 5; x += 5)
        if (!strictlyBetweenZeroAndOne(QXMX[x])) IERROR = 4;
    if (IERROR == 0) {
        ws.q[2] = ws.q[3] = ws.q[4] = 0.0;
        ws.q[nfin] = 1.0;
        if (NTYPE == 1) {
            ws.q[0] = QXMX[0];
            ws.q[1] = QXMX[1];
            for (int x = 5; x <= nfin - 5; x += 5) ws.q[x] = QXMX[x];
            fromProbabilities(nfin);
        } else {
            ws.m[0] = QXMX[0];
            ws.m[1] = QXMX[1];
            for (int x = 5; x <= nfin - 5; x += 5) ws.m[x] = QXMX[x];
            fromRates(nfin, female);
        }
        if (!closedGroupsUsable(nfin)) IERROR = 4;
    }
    if (IERROR == 4) {
        writeRangeError(LABEL, QXMX, nfin);
        return;
    }

    if (NPLT == 0) {
        ++runCounter;
        if (NPG == 1)
            report::write(runCounter % 2 == 1 ? kTitleOddPage : kTitleEvenPage, {LABEL});
        else
            report::write(kTitleIndented, {LABEL});
    }

    // Probabilities of dying.
    for (int x = 0; x <= 4; ++x) t(x, kQ) = ws.q[x];
    for (int x = 5; x <= nfin - 5; x += 5) t(x, kQ) = ws.q[x];
    t(nfin, kQ) = 1.0;

    // Survivors and deaths.
    t(0, kL) = 100000.0;
    for (int x = 0; x <= 4; ++x) {
        t(x + 1, kL) = (1.0 - t(x, kQ)) * t(x, kL);
        t(x, kD) = t(x, kL) * t(x, kQ);
    }
    for (int x = 5; x <= nfin - 5; x += 5) {
        t(x + 5, kL) = (1.0 - t(x, kQ)) * t(x, kL);
        t(x, kD) = t(x, kL) * t(x, kQ);
    }
    t(nfin, kD) = t(nfin, kL);

    // Person-years; the first two groups by the infant-mortality rule.
    const double q0 = t(0, kQ);
    const bool lowInfant = q0 < kHighInfantProb;
    double a0, a1;
    if (lowInfant) {
        a0 = female ? single(0.05f) + 3.0 * q0 : single(0.0425f) + 2.875 * q0;
        a1 = female ? single(1.524f) - single(1.627f) * q0 : single(1.653f) - single(3.013f) * q0;
        const double b0 = female ? single(0.95f) - 3.0 * q0 : single(0.9575f) - 2.875 * q0;
        const double b1 =
            female ? single(2.476f) + single(1.627f) * q0 : single(2.347f) + single(3.013f) * q0;
        t(0, kLL) = a0 * t(0, kL) + b0 * t(1, kL);
        t(1, kLL) = a1 * t(1, kL) + b1 * t(5, kL);
    } else {
        a0 = female ? single(0.35f) : single(0.33f);
        a1 = female ? single(1.361f) : single(1.352f);
        const double b0 = female ? single(0.65f) : single(0.67f);
        const double b1 = female ? single(2.639f) : single(2.648f);
        t(0, kLL) = a0 * t(0, kL) + b0 * t(1, kL);
        t(1, kLL) = a1 * t(1, kL) + b1 * t(5, kL);
    }
    t(2, kLL) = t(3, kLL) = t(4, kLL) = 0.0;
    for (int x = 5; x <= nfin - 5; x += 5)
        t(x, kLL) = ws.a[x] * t(x, kL) + (5.0 - ws.a[x]) * t(x + 5, kL);

    // Monotony of old-age mortality.
    if (NPLT == 0 || NPLT == 1) {
        for (int x = 40; x <= nfin - 10; x += 5) {
            if (t(x + 5, kQ) < t(x, kQ)) {
                report::write(kMonotonyWarning, {LABEL});
                IERROR = 6;
                break;
            }
        }
    }

    // Old-age closure.
    const FitOutcome outcome = fitOldAges(nfin);
    const bool curvatureInRange = ws.curveC > 1.0 && ws.curveC < 2.0;
    if (outcome == FitOutcome::NotConverged || !curvatureInRange) {
        t(99, kQ) = 0.0;
        if (NPLT == 0 || NPLT == 1) report::write(kConvergenceWarning, {LABEL});
        if (outcome == FitOutcome::NotConverged) IERROR = 5;
    }
    extrapolate(nfin, t(nfin, kL));
    double openYears = 0.0;
    for (int j = 1; j <= kGroups; ++j) {
        t(1 + 5 * j, kM) = ws.extM[j];
        t(1 + 5 * j, kLL) = ws.extLL[j];
        openYears += ws.extLL[j];
    }
    t(nfin, kLL) = openYears;
    t(nfin, kT) = openYears;

    // Remaining columns.
    for (int x = 0; x <= 4; ++x) t(x, kM) = t(x, kLL) >= 1.0 ? t(x, kD) / t(x, kLL) : 0.0;
    for (int x = 5; x <= nfin; x += 5) t(x, kM) = ratio(t(x, kD), t(x, kLL));
    for (int x = nfin - 5; x >= 5; x -= 5) t(x, kT) = t(x + 5, kT) + t(x, kLL);
    for (int x = 4; x >= 0; --x) t(x, kT) = t(x + 1, kT) + t(x, kLL);
    const double firstFive = t(0, kLL) + t(1, kLL) + t(2, kLL) + t(3, kLL) + t(4, kLL);
    t(0, kS) = firstFive / 500000.0;
    t(1, kS) = ratio(t(5, kLL), firstFive);
    for (int x = 5; x <= nfin - 10; x += 5) t(x, kS) = ratio(t(x + 5, kLL), t(x, kLL));
    t(nfin - 5, kS) = ratio(t(nfin, kT), t(nfin - 5, kT));
    for (int x = 0; x <= 4; ++x) t(x, kE) = ratio(t(x, kT), t(x, kL));
    for (int x = 5; x <= nfin; x += 5) t(x, kE) = ratio(t(x, kT), t(x, kL));
    for (int x = 5; x <= nfin - 5; x += 5) t(x, kA) = ws.a[x];
    t(nfin, kA) = ratio(1.0, t(nfin, kM));
    t(2, kA) = single(0.47f);
    t(3, kA) = single(0.49f);
    t(4, kA) = 0.5;
    t(0, kA) = a0;
    t(1, kA) = a1;

    // Closing at age 100 and at the output's open age.
    if (nfin != 100 || numout != 100) {
        const int groups = (100 - nfin) / 5;
        double remaining = t(nfin, kT);
        for (int i = 0; i < groups; ++i) {
            const int x = nfin + 5 * i;
            const int j = i + 1;
            t(x, kLL) = ws.extLL[j];
            t(x, kQ) = ws.extQ[j];
            t(x, kL) = (1.0 - t(x - 5, kQ)) * t(x - 5, kL);
            t(x, kD) = t(x, kL) * t(x, kQ);
            t(x, kM) = ratio(t(x, kD), t(x, kLL));
            t(x, kA) = ws.extA[j];
            remaining -= t(x, kLL);
        }
        t(100, kLL) = remaining;
        t(100, kQ) = 1.0;
        t(100, kL) = (1.0 - t(95, kQ)) * t(95, kL);
        t(100, kD) = t(100, kL);
        t(100, kM) = ratio(t(100, kD), t(100, kLL));
        t(100, kA) = ratio(1.0, t(100, kM));
        t(100, kT) = t(100, kLL);
        t(100, kE) = ratio(t(100, kLL), t(100, kL));
        t(100, kS) = 0.0;
        for (int x = 95; x >= nfin; x -= 5) {
            t(x, kT) = t(x + 5, kT) + t(x, kLL);
            t(x, kE) = ratio(t(x, kT), t(x, kL));
        }
        t(95, kS) = ratio(t(100, kT), t(95, kT));
        for (int x = nfin - 5; x <= 90; x += 5) t(x, kS) = ratio(t(x + 5, kLL), t(x, kLL));

        t(numout, kQ) = 1.0;
        t(numout, kD) = t(numout, kL);
        t(numout, kLL) = t(numout, kT);
        t(numout, kM) = ratio(t(numout, kL), t(numout, kT));
        t(numout, kA) = ratio(1.0, t(numout, kM));
        t(numout - 5, kS) = ratio(t(numout, kT), t(numout - 5, kT));
    }

    if (NPLT != 2) writeTable(t, numout);
}

}  // namespace kalv::lib

KALV_REGISTER_COMPUTATION(LIFTB, kalv::lib::LIFTB);
