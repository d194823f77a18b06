/*
 * Fits the curve q(x) = exp(-p1 (x + p2)^p3) at single ages 0 to 9 to three abridged probabilities
 * of dying, q(0-1), q(1-5) and q(5-10), with NLSFIT. It then reads single-year q(0)..q(4) from the
 * fitted curve and builds survivors from a radix of 100000. IcmModel gives NLSFIT both the model
 * values and the Jacobian. derivatives reads the single-age q_ left by the last evaluate, so it
 * matches only the parameters evaluated last.
 */
#include "icm/icm.h"

#include <array>
#include <cmath>

#include "computation.h"
#include "nlsfit/nlsfit.h"
#include "report.h"
#include "single_precision.h"

namespace kalv::lib {

namespace {

constexpr int kAges = 10;   // single ages 0..9 cover the three groups
constexpr int kGroups = 3;  // q(0-1), q(1-5), q(5-10)
// First and last single age of each group.
constexpr std::array<int, kGroups> kFirstAge{0, 1, 5};
constexpr std::array<int, kGroups> kLastAge{0, 4, 9};

// q(x) = exp(-p1 (x + p2)^p3) at the ages 0..9, grouped into the three abridged values.
class IcmModel final : public NlsModel {
  public:
    // A positive p2 keeps x + p2 above zero at every age, so pow and the log in derivatives stay
    // defined.
    bool withinBounds(const NlsVector& p) const override { return p[0] > 0.0 && p[1] > 0.0; }

    bool evaluate(const NlsVector& p, std::span<double> f) override {
        for (int x = 0; x < kAges; ++x) q_[x] = std::exp(-p[0] * std::pow(x + p[1], p[2]));
        for (int g = 0; g < kGroups; ++g) {
            double survive = 1.0;
            for (int x = kFirstAge[g]; x <= kLastAge[g]; ++x) survive *= 1.0 - q_[x];
            // Group 0 is the single age 0; the other groups die with probability one minus the
            // product of their single-age survival chances.
            f[g] = g == 0 ? q_[0] : 1.0 - survive;
        }
        return true;
    }

    // By the product rule, d(1 - prod(1 - q_y))/dp = sum over x of dq_x times the product of (1 -
    // q_y) over the other ages y.
    void derivatives(const NlsVector& p, Array2<double> J) override {
        std::array<std::array<double, 3>, kAges> dq{};
        for (int x = 0; x < kAges; ++x) {
            const double u = x + p[1];
            dq[x][0] = -std::pow(u, p[2]) * q_[x];
            dq[x][1] = -p[0] * p[2] * std::pow(u, p[2] - 1.0) * q_[x];
            // dq/dp3 = -p1 u^p3 ln(u) q, from d(u^p3)/dp3 = u^p3 ln(u).
            dq[x][2] = -std::log(u) * p[0] * std::pow(u, p[2]) * q_[x];
        }
        for (int k = 0; k < 3; ++k) {
            // J is 1-based, with rows for groups and columns for parameters; row 1 is q(0) itself.
            J(1, k + 1) = dq[0][k];
            for (int g = 1; g < kGroups; ++g) {
                double sum = 0.0;
                for (int x = kFirstAge[g]; x <= kLastAge[g]; ++x) {
                    double others = 1.0;
                    for (int y = kFirstAge[g]; y <= kLastAge[g]; ++y)
                        if (y != x) others *= 1.0 - q_[y];
                    sum += dq[x][k] * others;
                }
                J(g + 1, k + 1) = sum;
            }
        }
    }

    bool forcesFailure(const NlsVector& b, bool) const override {
        const double tiny = single(0.00001f);
        return b[0] <= tiny || b[1] <= tiny;
    }

  private:
    std::array<double, kAges> q_{};
};

}  // namespace

void ICM(std::span<char> LABEL, std::span<double> QXMX, std::span<double> SLX, std::int32_t& NPLT,
         std::span<double> T, std::span<double> QS, std::int32_t& IOPENF, std::int32_t& IERROR) {
    IERROR = 0;
    report::ReportFiles files(IOPENF, report::Files::Report);

    bool inRange = true;
    // Comparisons with NaN are false, so a NaN input also counts as out of range.
    for (int g = 0; g < kGroups; ++g) inRange = inRange && QXMX[g] > 0.0 && QXMX[g] < 1.0;
    if (!inRange) {
        report::write(
            "\" \" / b5 \"*** ERROR IN ICM FOR DATA SET \" a72 / b5 \"INPUT \" \"Q(X,N) VALUE(S) "
            "IS "
            "OUTSIDE THE RANGE OF ZERO AND ONE.\" / b5 \"PLEASE CHECK INPUT VALUES:\" b1 3*f9.5",
            {LABEL, QXMX.first(kGroups)});
        IERROR = 1;
        return;
    }
    if (NPLT == 0) report::write("b17 a72 /", {LABEL});

    // The single static model carries q_ from one call to the next.
    static IcmModel model;
    NlsSettings settings;
    static const std::array<double, kGroups> weights{1.0, 1.0, 1.0};
    settings.n = 3;
    settings.observed = QXMX.first(kGroups);
    settings.weights = weights;
    settings.start = {single(2.9f), single(0.2f), single(0.3f)};
    settings.testModulus = 10;
    settings.testRemainder = 2;
    settings.tolerance = single(0.00001f);
    settings.trials = 35;
    settings.iterationLimit = 99;
    const NlsResult fit = NLSFIT(settings, model);

    if (!fit.converged) {
        IERROR = 2;
        report::write(
            "b56 \"***WARNING***\" / b14 \"CONVERGENCE WAS NOT REACHED\" \" IN COMPLETION "
            "OF THE FOLLOWING LIFE TABLE. PLEASE CHECK\" \" INPUT DATA.\"");
    }
    for (int k = 0; k < 3; ++k) T[k] = fit.b[k];
    const double ageZero = single(1e-11f);  // the curve is read just above age 0
    for (int x = 0; x <= 4; ++x)
        QS[x] = std::exp(-T[0] * std::pow((x == 0 ? ageZero : x) + T[1], T[2]));
    SLX[0] = 100000.0;
    // SLX holds l(0)..l(5); for example, q(0) = 0.1 gives l(1) = 100000 * 0.9 = 90000.
    for (int x = 0; x <= 4; ++x) SLX[x + 1] = SLX[x] * (1.0 - QS[x]);
    // T(1) becomes A = exp(-p1), so q(x) = A^((x+B)^C). This has to come after QS and SLX, which
    // use p1 itself.
    T[0] = std::exp(-T[0]);

    // NPLT 2 keeps the error and warning texts but skips the tables.
    if (NPLT == 2) return;
    report::write(
        "/ / / b19 \"INPUT DATA:\" b11 \"INTERPOLATION PARAMETERS:\" / b17 16(\"-\") b7 25(\"-\") "
        "/");
    report::write(
        "b17 \"Q(0-1)  = \" f6.5 b13 \"T(1) = \" f7.5 / b17 \"Q(1-5)  = \" f6.5 b13 \"T(2) = \" "
        "f7.5 "
        "/ b17 \"Q(5-10) = \" f6.5 b13 \"T(3) = \" f7.5",
        {QXMX[0], T[0], QXMX[1], T[1], QXMX[2], T[2]});
    report::write("/ / / / b24 \"ESTIMATED SINGLE YEAR MORTALITY:\" / b21 38(\"-\") /");
    for (int x = 0; x <= 4; ++x)
        report::write("b21 \"Q(\" i1 \"-\" i1 \") = \" f6.5 b10 \"I(\" i1 \") = \" f6.0",
                      {x, x + 1, QS[x], x + 1, SLX[x + 1]});
}

KALV_REGISTER_COMPUTATION(ICM, kalv::lib::ICM);

}  // namespace kalv::lib
