#include "nlsfit/nlsfit.h"

#include <cmath>

#include "inver/inver.h"
#include "mult/mult.h"
#include "single_precision.h"

namespace kalv::lib {

namespace {

constexpr int kOrder = 8;  // the order of the matrices MULT and INVER work on
using Matrix = std::array<double, kOrder * kOrder>;

// The bounds of the exponent in the normal matrix, and their exponentials.
const double kExpHigh = single(174.673f);
const double kExpLow = single(-180.218f);
constexpr double kExpOfHigh = 7.236387920086665e75;
constexpr double kExpOfLow = 5.399033884000984e-79;

// Working storage of the procedure, shared by its users.
struct Work {
    NlsVector p{}, b{};
    std::array<double, kNlsMaxGroups> f{};
    std::array<double, kNlsMaxGroups * kNlsMaxParams> jacobian{};
    Matrix step{}, gradient{}, normal{}, scaling{}, scaledLeft{}, scaled{}, inverse{},
        scaledGradient{}, v{};
};
Work work;

double boundedExp(double a) {
    if (a >= kExpHigh) return kExpOfHigh;
    if (a <= kExpLow) return kExpOfLow;
    return std::exp(a);
}

double sign(double v) { return v < 0.0 ? -1.0 : 1.0; }

double sumOfSquares(const NlsSettings& s, std::span<const double> f) {
    double sum = 0.0;
    for (std::size_t g = 0; g < s.observed.size(); ++g) {
        const double d = s.observed[g] - f[g];
        sum += s.weights[g] * (d * d);
    }
    return sum;
}

// The next step at the accepted vector p: the Gauss-Newton step -H^-1 G through the scaled
// normal matrix, or the plain gradient step -G when that matrix is singular.
void computeStep(const NlsSettings& s, NlsModel& model) {
    const int n = s.n;
    const int m = static_cast<int>(s.observed.size());
    const Array2<double> J(work.jacobian, kNlsMaxGroups);
    model.derivatives(work.p, J);

    const Array2<double> G(work.gradient, kOrder), H(work.normal, kOrder), D(work.scaling, kOrder),
        HI(work.inverse, kOrder), step(work.step, kOrder);
    const double ln2 = std::log(2.0);
    for (int k = 1; k <= n; ++k) {
        double sum = 0.0;
        for (int g = 1; g <= m; ++g)
            sum += s.weights[g - 1] * (s.observed[g - 1] - work.f[g - 1]) * J(g, k);
        G(k, 1) = -2.0 * sum;
    }
    // Built through logarithms so that no product of derivatives under- or overflows, and no
    // diagonal element is zero.
    for (int k = 1; k <= n; ++k) {
        for (int j = 1; j <= n; ++j) {
            double sum = 0.0;
            for (int g = 1; g <= m; ++g) {
                const double a = std::log(std::fabs(J(g, k))) + ln2 + std::log(s.weights[g - 1]) +
                                 std::log(std::fabs(J(g, j)));
                sum += sign(J(g, k)) * sign(J(g, j)) * boundedExp(a);
            }
            H(k, j) = sum;
        }
    }
    for (int k = 1; k <= n; ++k)
        for (int j = 1; j <= n; ++j) D(k, j) = (k == j) ? 1.0 / std::sqrt(H(k, k)) : 0.0;

    std::int32_t nr = n, nb = n, nc = n, one = 1;
    MULT(work.scaling, work.normal, nr, nb, nc, work.scaledLeft);
    MULT(work.scaledLeft, work.scaling, nr, nb, nc, work.scaled);
    MULT(work.scaling, work.gradient, nr, nb, one, work.scaledGradient);
    double eps = single(1e-7f);
    std::int32_t order = n, iflag = 0;
    INVER(work.scaled, eps, order, work.inverse, iflag);
    if (iflag == 1) {
        for (int k = 1; k <= n; ++k) step(k, 1) = -G(k, 1);
        return;
    }
    for (int k = 1; k <= n; ++k)
        for (int j = 1; j <= n; ++j) HI(k, j) = -HI(k, j);
    MULT(work.inverse, work.scaledGradient, nr, nb, one, work.v);
    MULT(work.scaling, work.v, nr, nb, one, work.step);
}

}  // namespace

NlsResult NLSFIT(const NlsSettings& s, NlsModel& model) {
    NlsResult result;
    const int n = s.n;
    const std::size_t m = s.observed.size();
    if (n < 1 || n > kNlsMaxParams || m < 1 || m > kNlsMaxGroups || s.weights.size() != m ||
        s.testModulus < 1 || s.trials < 1) {
        result.b = s.start;
        return result;  // no fit of such a shape: not converged
    }
    const std::span<double> f(work.f.data(), m);
    const Array2<double> step(work.step, kOrder);

    work.p = s.start;
    int iter = 0;
    double sOld = 1000.0, sum = 0.0, sPrev = 0.0;
    // Cleared on every call, so that no status depends on an earlier fit.
    bool lastTrialOutOfBounds = false;
    bool stop = false;
    while (!stop) {
        ++iter;
        if (iter % s.testModulus == s.testRemainder) {
            if (std::fabs(sOld - sum) < s.tolerance * sum) break;
            sOld = sum;
        }
        sPrev = sum;
        work.b = work.p;
        double sigma = 2.0;
        for (int t = 1;; ++t) {
            if (iter == 1) {
                model.evaluate(work.p, f);
                sum = sumOfSquares(s, f);
                break;
            }
            sigma /= 2.0;
            bool same = true, finite = true;
            for (int k = 0; k < n; ++k) {
                work.p[k] = work.b[k] + sigma * step(k + 1, 1);
                same = same && work.p[k] == work.b[k];
                finite = finite && std::isfinite(work.p[k]);
            }
            lastTrialOutOfBounds = !model.withinBounds(work.p);
            // A trial with an infinite or undefined component is no vector to go on from.
            bool accepted = !lastTrialOutOfBounds && !same && finite && model.evaluate(work.p, f);
            if (accepted) {
                sum = sumOfSquares(s, f);
                accepted = sum < sPrev;
            }
            if (accepted) break;
            if (iter >= s.iterationLimit || t >= s.trials) {
                stop = true;
                break;
            }
        }
        if (stop || iter >= s.iterationLimit) break;
        computeStep(s, model);
    }

    result.b = work.b;
    result.iterations = iter;
    const int k = model.forcesFailure(work.b, lastTrialOutOfBounds) ? s.iterationLimit : iter;
    result.converged = k < s.iterationLimit;
    return result;
}

}  // namespace kalv::lib
