/*
 * Graduates up to 18 abridged probabilities of dying with an eight-parameter curve and builds a
 * single-year life table from it. UNABR checks and weights the observed values, fills the shared
 * store of group ages and log ages, and hands UnabrModel to NLSFIT. NLSFIT calls evaluate for the
 * grouped q of a parameter vector and derivatives for its Jacobian. From the final vector UNABR
 * computes single-year q, survivors l(x), m(x), e(x) and the refitted abridged q. It flags a fit
 * that did not converge or gave non-finite values, and prints the tables unless NPLT is 2.
 */
#include "unabr/unabr.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "computation.h"
#include "nlsfit/nlsfit.h"
#include "report.h"
#include "single_precision.h"

namespace kalv::lib {

namespace {

constexpr int kGroups = 18;        // abridged groups 0-1, 1-5, 5-10, ..., 80-85
constexpr int kNeededGroups = 14;  // through 60-65
constexpr int kFitAges = 101;      // ages 0..100 enter the fit
constexpr int kTableAges = 121;    // ages 0..120 of the single-year table
constexpr double kRadix = 100000.0;

// Exponents of the middle term below this are raised to it, so that term never falls below
// exp(-100).
const double kZFloor = -100.0;
const double kZRefused = single(0.1f);  // the middle term alone would exceed 1
// The final table clamps Z between these two bounds instead of refusing the vector, so every age
// 0..120 gets a q.
const double kZLow = single(-180.218f);
const double kZHigh = single(174.673f);

struct Storage {
    // Age 0 takes log(1e-11) in place of log 0, so that Z is defined there.
    std::array<double, kTableAges> logAge{};  // L(x), x = 0..120
    // Holds 0, 1, 5, 10, ..., 85; group i spans from groupAge[i-1] up to groupAge[i].
    std::array<int, kGroups + 1> groupAge{};  // a(i), i = 1..19 at index i-1
    std::array<double, kGroups> weight{};
};
Storage store;

// Z is a quadratic in log age, with p[5], p[6] and p[7] as its coefficients.
double zOf(const NlsVector& p, int x) {
    const double L = store.logAge[x];
    return p[5] * (L * L) + p[6] * L + p[7];
}

// q(x) = exp(-p1 (x+p2)^p3) + exp(Z(x)) + p4 p5^x / (1 + p4 p5^x) for a given exponent Z.
double qOf(const NlsVector& p, int x, double z) {
    const double hump = p[3] * std::pow(p[4], x);
    return std::exp(-p[0] * std::pow(x + p[1], p[2])) + std::exp(z) + hump / (1.0 + hump);
}

// Maps a parameter vector to the fitted q of each abridged group for NLSFIT, together with its
// Jacobian.
class UnabrModel final : public NlsModel {
  public:
    explicit UnabrModel(int groups) : groups_(groups) {}

    bool withinBounds(const NlsVector& p) const override {
        return p[0] > 0.0 && p[1] > 0.0 && p[4] > single(1.00005f) && p[4] < single(1.5f);
    }

    // Returns false for a vector whose Z reaches 0.1 at any age 0..100. Group 1 is q(0) itself;
    // group i ≥ 2 is 1 minus the product of 1 - q(x) over its single ages, for example ages 1 to 4
    // for group 1-5.
    bool evaluate(const NlsVector& p, std::span<double> f) override {
        for (int x = 0; x < kFitAges; ++x) {
            double z = zOf(p, x);
            if (z < kZFloor) z = kZFloor;
            if (z >= kZRefused) return false;
            q_[x] = qOf(p, x, z);
        }
        for (int i = 1; i <= groups_; ++i) {
            if (i == 1) {
                f[0] = q_[0];
                continue;
            }
            double survive = 1.0;
            for (int x = store.groupAge[i - 1]; x < store.groupAge[i]; ++x) survive *= 1.0 - q_[x];
            f[i - 1] = 1.0 - survive;
        }
        return true;
    }

    // Differentiates each single-year q up to the last fitted age, then applies the product rule
    // to the group value 1 - Π(1 - q): its derivative is Σ dq(x) times the product of 1 - q(y)
    // over the group's other ages. It reads q_ as evaluate last left it.
    void derivatives(const NlsVector& p, Array2<double> J) override {
        const int lastAge = store.groupAge[groups_] - 1;
        for (int x = 0; x <= lastAge; ++x) {
            // Age 0 enters these formulas as 1e-10.
            const double xp = x == 0 ? single(1e-10f) : x;
            const double u = xp + p[1];
            const double up3 = std::pow(u, p[2]);
            const double e1 = std::exp(-p[0] * up3);
            const double L = store.logAge[x];
            // The same floor on Z as in evaluate applies here.
            const double M = std::exp(std::max(zOf(p, x), kZFloor));
            const double denom = 1.0 + p[3] * std::pow(p[4], x);
            auto& d = dq_[x];
            d[0] = -up3 * e1;
            d[1] = -(up3 / u) * p[0] * p[2] * e1;
            d[2] = -std::log(u) * p[0] * up3 * e1;
            d[3] = std::pow(p[4], x) / (denom * denom);
            d[4] = xp * p[3] * std::pow(p[4], x - 1) / (denom * denom);
            d[5] = (L * L) * M;
            d[6] = L * M;
            d[7] = M;
        }
        for (int k = 0; k < kNlsMaxParams; ++k) {
            J(1, k + 1) = dq_[0][k];
            for (int i = 2; i <= groups_; ++i) {
                const int first = store.groupAge[i - 1], next = store.groupAge[i];
                double sum = 0.0;
                for (int x = first; x < next; ++x) {
                    double others = 1.0;
                    for (int y = first; y < next; ++y)
                        if (y != x) others *= 1.0 - q_[y];
                    sum += dq_[x][k] * others;
                }
                J(i, k + 1) = sum;
            }
        }
    }

    // Answers exactly the out-of-bounds flag of the last trial; the vector itself is not examined.
    bool forcesFailure(const NlsVector&, bool lastTrialOutOfBounds) const override {
        return lastTrialOutOfBounds;
    }

  private:
    int groups_;
    std::array<double, kFitAges> q_{};
    std::array<std::array<double, kNlsMaxParams>, kFitAges> dq_{};
};

bool allFinite(std::span<const double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

void UNABR(std::span<char> LABEL, std::span<double> QXMX, std::span<double> Q,
           std::span<double> SLX, std::int32_t& NPLT, std::span<double> FYQ, std::span<double> CMPD,
           std::span<double> CMPR, std::span<double> AM, std::span<double> E0,
           std::span<double> PARMS, std::int32_t& IOPENF, std::int32_t& IERROR) {
    IERROR = 0;
    report::ReportFiles files(IOPENF, report::Files::Report);
    // Q(125) starts at 1 and is set to 0 only when the fit is flagged below; the early error
    // returns leave it at 1.
    Q[124] = 1.0;

    int nval = kGroups;
    while (nval > 1 && QXMX[nval - 1] == 0.0) --nval;
    if (nval < kNeededGroups) {
        report::write(
            "\" \" / b5 \"*** ERROR IN UNABR FOR DATA SET \" a72 / b5 \"AT LEAST 14 CONSECUTIVE "
            "INPUT Q(X,N) VALUES ARE REQUIRED \" \"(I.E., THROUGH AGE GROUP 60-65), BUT ONLY\" i3 "
            "\" ARE SUPPLIED.\"",
            {LABEL, nval});
        IERROR = 1;
        return;
    }
    const std::span<double> observed = QXMX.first(nval);
    if (!std::all_of(observed.begin(), observed.end(),
                     [](double q) { return q > 0.0 && q < 1.0; })) {
        report::write(
            "\" \" / b5 \"*** ERROR IN UNABR FOR DATA SET \" a72 / b5 \"INPUT \" \"Q(X,N) VALUE(S) "
            "IS OUTSIDE THE RANGE OF ZERO AND ONE.\" / b5 \"PLEASE CHECK INPUT VALUES:\" / b4 "
            "10*f8.5 / b4 10*f8.5",
            {LABEL, observed});
        IERROR = 2;
        return;
    }

    store.groupAge[0] = 0;
    store.groupAge[1] = 1;
    for (int i = 3; i <= kGroups + 1; ++i) store.groupAge[i - 1] = 5 * (i - 2);
    store.logAge[0] = std::log(single(1e-11f));
    for (int x = 1; x < kTableAges; ++x) store.logAge[x] = std::log(static_cast<double>(x));
    // Relative deviations count: 1/q(i)^2, scaled so that the group 5-10 has weight 10.
    const double tenthOfFourth = (1.0 / (QXMX[3] * QXMX[3])) / 10.0;
    for (int i = 0; i < nval; ++i) store.weight[i] = (1.0 / (QXMX[i] * QXMX[i])) / tenthOfFourth;

    if (NPLT == 0)
        report::write("\" \" b5 \"GRADUATED ABRIDGED AND UNABRIDGED LIFE TABLES \" \"FOR \" a72",
                      {LABEL});

    UnabrModel model(nval);
    NlsSettings settings;
    settings.n = 8;
    settings.observed = observed;
    settings.weights = std::span<const double>(store.weight.data(), nval);
    settings.start = {3.11, 0.496, 0.315, 0.00011, 1.09, -3.4, 22.6, -43.6};
    settings.testModulus = 2;
    settings.testRemainder = 0;
    settings.tolerance = single(0.0005f);
    settings.trials = 50;
    settings.iterationLimit = 99;
    const NlsResult fit = NLSFIT(settings, model);
    const NlsVector& p = fit.b;

    // The single-year table from the final vector.
    for (int x = 0; x < kTableAges; ++x) {
        const double z = std::clamp(zOf(p, x), kZLow, kZHigh);
        Q[x] = qOf(p, x, z);
    }
    SLX[0] = kRadix;
    // SLX runs from l(0) = 100000 to l(121), one entry past the last q.
    for (int x = 0; x < kTableAges; ++x) SLX[x + 1] = SLX[x] * (1.0 - Q[x]);
    auto l = [&](int age) { return SLX[age]; };

    // Walking down from age 100, R holds the sum of l(y) for y from x+1 to 121. So e(x) = R/l(x) +
    // 0.5, and m(x) is d(x) over the mean of l(x) and l(x+1).
    double R = 0.0;
    for (int y = 102; y <= 121; ++y) R += l(y);
    double openRate = 0.0;
    for (int x = 100; x >= 1; --x) {
        R += l(x + 1);
        E0[x] = R / l(x) + 0.5;
        AM[x] = 2.0 * (l(x) - l(x + 1)) / (l(x) + l(x + 1));
        // At x = 100 this equals 1/e(100), because R/l(100) + 0.5 = e(100).
        if (x == 100) openRate = l(100) / (R + 0.5 * l(100));
    }
    // Deaths under age 1 are placed 0.3 into the year: e(0) = (0.3 l(0) + 0.7 l(1) + T(1))/l(0),
    // with T(1) = R + 0.5 l(1), reduces to this line; m(0) uses the same person-years.
    E0[0] = single(0.3f) + (single(1.2f) * l(1) + R) / l(0);
    AM[0] = (l(0) - l(1)) / (single(0.3f) * l(0) + single(0.7f) * l(1));

    FYQ[0] = Q[0];
    FYQ[1] = 1.0 - l(5) / l(1);
    // From group 3 on, each group spans five years: group 3 starts at 5 and gives 1 - l(10)/l(5).
    for (int i = 3; i <= nval; ++i) {
        const int a = store.groupAge[i - 1];
        FYQ[i - 1] = 1.0 - l(a + 5) / l(a);
    }
    // The open group 100+ gets 1/e(100) as its rate and q = 1. This happens after l(x) and the
    // refitted q have already used the fitted q(100).
    AM[100] = openRate;
    Q[100] = 1.0;
    // The printed parameters A..H of the curve.
    const std::array<double, kNlsMaxParams> parms{std::exp(-p[0]),
                                                  p[1],
                                                  p[2],
                                                  std::exp(p[7] - (p[6] * p[6]) / (4.0 * p[5])),
                                                  -p[5],
                                                  std::exp(-p[6] / (2.0 * p[5])),
                                                  p[3],
                                                  p[4]};

    // A fit that ends in values no life table can hold is no better than one that did not
    // converge: it is flagged the same way rather than handed back as a result.
    const bool usable = allFinite(Q.first(kTableAges)) && allFinite(SLX.first(kTableAges + 1)) &&
                        allFinite(AM.first(101)) && allFinite(E0.first(101)) &&
                        allFinite(FYQ.first(nval)) && allFinite(parms);
    // A flagged fit still fills every output and, unless NPLT is 2, is printed.
    if (!fit.converged || !usable) {
        Q[124] = 0.0;
        report::write(
            "/ b6 \"*** WARNING - CONVERGENCE WAS NOT REACHED\" \" IN COMPLETION OF THE FOLLOWING "
            "LIFE TABLE. PLEASE CHECK\" \" INPUT DATA. ***\"");
        IERROR = 3;
    }
    if (NPLT == 2) return;

    report::write(
        "/ / b32 \"AGE\" b8 \"OBSERVED Q(X)\" b4 \"FITTED Q(X)\" b5 \"DIFFERENCE\" b7 \"RATIO\" /");
    for (int i = 0; i < nval; ++i) {
        CMPD[i] = FYQ[i] - QXMX[i];
        CMPR[i] = FYQ[i] / QXMX[i];
        // The whole part of the ratio picks the layout; below 1 the difference needs a column
        // for its minus sign.
        const char* row = CMPR[i] >= 1.0 ? "b31 i4 b11 f6.5 b10 f6.5 b10 f6.5 b10 f4.2"
                                         : "b31 i4 b11 f6.5 b10 f6.5 b9 f7.5 b10 f4.2";
        report::write(row, {store.groupAge[i], QXMX[i], FYQ[i], CMPD[i], CMPR[i]});
    }

    report::write("/ / 3(b2 \"AGE   M(X,N)   Q(X,N)\" b5 \"I(X)\" b4 \"E(X)\" b4) /");
    const char* kRow = "3(b3 i2 b3 f6.5 b3 f6.5 b3 i6 b2 f6.2 b4)";
    // l(x) goes to its integer field as a real: the field shows its whole part.
    for (int r = 0; r <= 31; ++r) {
        report::write(kRow, {r, AM[r], Q[r], l(r), E0[r], r + 34, AM[r + 34], Q[r + 34], l(r + 34),
                             E0[r + 34], r + 68, AM[r + 68], Q[r + 68], l(r + 68), E0[r + 68]});
    }
    report::write(
        "2(b3 i2 b3 f6.5 b3 f6.5 b3 i6 b2 f6.2 b4) b2 i3 \"+\" b2 f6.5 b2 f7.5 b3 i6 b2 f6.2 b4",
        {32, AM[32], Q[32], l(32), E0[32], 66, AM[66], Q[66], l(66), E0[66], 100, AM[100], 1.0,
         l(100), E0[100]});
    report::write(kRow, {33, AM[33], Q[33], l(33), E0[33], 67, AM[67], Q[67], l(67), E0[67]});

    // PARMS is written only on this printing path.
    std::copy(parms.begin(), parms.end(), PARMS.begin());
    report::write(
        "/ / b2 \"PARAMETERS:  \" \"A= \" f8.5 \"  B= \" f8.5 \"  C= \" f8.5 \"  D= \" f8.5 "
        "\"  E= \" f8.5 \"  F= \" f8.5 \"  G= \" f8.5 \"  H= \" f8.5",
        {PARMS.first(8)});
}

KALV_REGISTER_COMPUTATION(UNABR, kalv::lib::UNABR);

}  // namespace kalv::lib
