// The damped Gauss-Newton procedure on small models whose every step can be followed by hand,
// and on a certified non-linear least-squares problem.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "nlsfit/nlsfit.h"

using namespace kalv::lib;

namespace {

// A model given by functions, which logs what the procedure asks of it:
// "E p" an evaluation, "B p" a bounds check, "D p" derivatives (p as %g, components joined by
// commas).
struct ScriptModel : NlsModel {
    int n = 1;
    std::function<void(const NlsVector&, std::span<double>)> values;
    std::function<void(const NlsVector&, Array2<double>)> jacobian;
    std::function<bool(const NlsVector&)> bounds = [](const NlsVector&) { return true; };
    bool failWhenLastTrialOutOfBounds = false;
    std::string log;

    void note(char what, const NlsVector& p) {
        char text[40];
        log += log.empty() ? "" : " ";
        log += what;
        for (int k = 0; k < n; ++k) {
            std::snprintf(text, sizeof text, k == 0 ? "%g" : ",%g", p[k]);
            log += text;
        }
    }
    bool withinBounds(const NlsVector& p) const override {
        const_cast<ScriptModel*>(this)->note('B', p);
        return bounds(p);
    }
    bool evaluate(const NlsVector& p, std::span<double> f) override {
        note('E', p);
        values(p, f);
        return true;
    }
    void derivatives(const NlsVector& p, Array2<double> J) override {
        note('D', p);
        jacobian(p, J);
    }
    bool forcesFailure(const NlsVector&, bool lastTrialOutOfBounds) const override {
        return failWhenLastTrialOutOfBounds && lastTrialOutOfBounds;
    }
};

// f(1..m) = p1 for every observation.
ScriptModel straightLine() {
    ScriptModel m;
    m.values = [](const NlsVector& p, std::span<double> f) {
        for (double& v : f) v = p[0];
    };
    m.jacobian = [](const NlsVector&, Array2<double> J) {
        for (int g = 1; g <= kNlsMaxGroups; ++g) J(g, 1) = 1.0;
    };
    return m;
}

NlsSettings settingsFor(int n, const std::vector<double>& observed,
                        const std::vector<double>& weights, NlsVector start) {
    NlsSettings s;
    s.n = n;
    s.observed = observed;
    s.weights = weights;
    s.start = start;
    s.testModulus = 2;
    s.testRemainder = 0;
    s.tolerance = double(0.00001f);
    s.trials = 3;
    return s;
}

}  // namespace

// With weight 1/2 the normal matrix of f = p1 is exactly 1, so every step is exact.
TEST(Nlsfit, FirstIterationAcceptsTheStartAndTinyStepsRunOutOfTrials) {
    ScriptModel model = straightLine();
    const std::vector<double> o{3.0}, w{0.5};
    const NlsResult r = NLSFIT(settingsFor(1, o, w, {1.0}), model);
    // Start evaluated and differentiated without a bounds check; the full step reaches 3; the
    // next step is zero, so every trial equals the base vector and is not evaluated.
    EXPECT_EQ(model.log, "E1 D1 B3 E3 D3 B3 B3 B3");
    EXPECT_EQ(r.b[0], 3.0);
    EXPECT_TRUE(r.converged);
    EXPECT_EQ(r.iterations, 3);
}

TEST(Nlsfit, TrialOutOfBoundsIsNotEvaluatedAndTheStepIsHalved) {
    ScriptModel model = straightLine();
    model.bounds = [](const NlsVector& p) { return p[0] > 0.0; };
    model.failWhenLastTrialOutOfBounds = true;
    const std::vector<double> o{-1.0}, w{0.5};
    NlsSettings s = settingsFor(1, o, w, {1.0});
    s.trials = 5;
    const NlsResult r = NLSFIT(s, model);
    EXPECT_EQ(model.log.substr(0, 30), "E1 D1 B-1 B0 B0.5 E0.5 D0.5 B-");
    // The minimum lies outside the bounds: the halvings run out on a trial out of bounds, which
    // this model's status condition turns into "not converged".
    EXPECT_FALSE(r.converged);
    EXPECT_LT(r.iterations, 99);
    EXPECT_GT(r.b[0], 0.0);

    // The next fit stops at its first convergence test, before any trial: the bounds flag of
    // the previous fit is not read.
    ScriptModel next = straightLine();
    next.failWhenLastTrialOutOfBounds = true;
    const std::vector<double> o2{0.0}, w2{1000.0};
    const NlsResult r2 = NLSFIT(settingsFor(1, o2, w2, {1.0}), next);
    EXPECT_TRUE(r2.converged);
    EXPECT_EQ(r2.iterations, 2);
}

// The first test compares the sum of squares with 1000.
TEST(Nlsfit, FirstConvergenceTestComparesWithAThousand) {
    struct Case {
        double weight;  // S at the start vector 1 with o = 0
        bool stopsAtTheFirstTest;
    };
    for (const Case c : {Case{1000.0, true}, Case{999.0, false}}) {
        ScriptModel model = straightLine();
        const std::vector<double> o{0.0}, w{c.weight};
        const NlsResult r = NLSFIT(settingsFor(1, o, w, {1.0}), model);
        EXPECT_EQ(r.iterations == 2, c.stopsAtTheFirstTest) << c.weight;
        EXPECT_EQ(r.b[0] == 1.0, c.stopsAtTheFirstTest) << c.weight;
        EXPECT_TRUE(r.converged);
    }
}

// f = p1 + p2: the scaled normal matrix is singular, so the step is the plain gradient step
// -G = (-4, -4), halved until S falls.
TEST(Nlsfit, SingularScaledMatrixGivesTheUnscaledGradientStep) {
    ScriptModel model;
    model.n = 2;
    model.values = [](const NlsVector& p, std::span<double> f) { f[0] = p[0] + p[1]; };
    model.jacobian = [](const NlsVector&, Array2<double> J) { J(1, 1) = J(1, 2) = 1.0; };
    const std::vector<double> o{0.0}, w{1.0};
    const NlsResult r = NLSFIT(settingsFor(2, o, w, {1.0, 1.0}), model);
    EXPECT_EQ(model.log.substr(0, 57), "E1,1 D1,1 B-3,-3 E-3,-3 B-1,-1 E-1,-1 B0,0 E0,0 D0,0 B0,0");
    EXPECT_EQ(r.b[0], 0.0);
    EXPECT_EQ(r.b[1], 0.0);
    EXPECT_TRUE(r.converged);
}

// Observations 1 and 3 of f = p1, a test on every iteration with tolerance 1/2: the step from
// 1.5 towards 2 lowers S from 1.25 to about 1, which the next test finds small enough.
TEST(Nlsfit, StopAtTheTestReturnsTheVectorBeforeTheLastStep) {
    ScriptModel model = straightLine();
    const std::vector<double> o{1.0, 3.0}, w{0.5, 0.5};
    NlsSettings s = settingsFor(1, o, w, {1.5});
    s.testModulus = 1;
    s.tolerance = 0.5;
    const NlsResult r = NLSFIT(s, model);
    EXPECT_EQ(model.log, "E1.5 D1.5 B2 E2 D2");
    EXPECT_EQ(r.b[0], 1.5);
    EXPECT_TRUE(r.converged);
    EXPECT_EQ(r.iterations, 3);
}

// Derivatives a thousand times too large make every step a thousandth of the way: each trial is
// accepted, and with tolerance 0 nothing but the limit ends the fit.
TEST(Nlsfit, IterationNinetyNineMakesOneTrialAndFails) {
    ScriptModel model = straightLine();
    model.jacobian = [](const NlsVector&, Array2<double> J) { J(1, 1) = 1000.0; };
    const std::vector<double> o{0.0}, w{1.0};
    NlsSettings s = settingsFor(1, o, w, {1.0});
    s.tolerance = 0.0;
    const NlsResult r = NLSFIT(s, model);
    EXPECT_EQ(r.iterations, 99);
    EXPECT_FALSE(r.converged);
    std::size_t evaluations = 0;
    for (std::size_t at = model.log.find('E'); at != std::string::npos;
         at = model.log.find('E', at + 1))
        ++evaluations;
    EXPECT_EQ(evaluations, 99u);  // one per iteration, the last one included
    EXPECT_LT(r.b[0], 1.0);
}

// Misra1a of the NIST StRD non-linear regression problems: y = b1 (1 - exp(-b2 x)). The
// certified answer is checked here once more by an independent route: for a fixed b2 the best
// b1 is linear, and the one-dimensional profile is minimised by golden section.
namespace {
const std::vector<double> kMisraX{77.6,  114.9, 141.1, 190.8, 239.9, 289.0, 332.8,
                                  378.4, 434.8, 477.3, 536.8, 593.1, 689.1, 760.0};
const std::vector<double> kMisraY{10.07, 14.73, 17.94, 23.93, 29.61, 35.18, 40.02,
                                  44.82, 50.76, 55.05, 61.01, 66.40, 75.47, 81.78};
constexpr double kCertifiedB1 = 2.3894212918E+02;
constexpr double kCertifiedB2 = 5.5015643181E-04;
constexpr double kCertifiedSum = 1.2455138894E-01;
// Relative to the certified parameters: a minimum of a sum of squares fixes its parameters only
// to about the square root of the precision of the sum, times the problem's conditioning.
constexpr double kParametersAtTheMinimum = 1e-7;
// The sum at the golden-section minimum against the certified sum, which is given to 11
// digits (half a unit is 5e-12); measured: the difference is 4.4e-12.
constexpr double kSumAtTheMinimum = 1e-9;

// The best b1 for b2 and its residual sum of squares.
std::pair<double, double> profile(double b2) {
    double yg = 0, gg = 0;
    for (std::size_t i = 0; i < kMisraX.size(); ++i) {
        const double g = 1.0 - std::exp(-b2 * kMisraX[i]);
        yg += kMisraY[i] * g;
        gg += g * g;
    }
    const double b1 = yg / gg;
    double sum = 0;
    for (std::size_t i = 0; i < kMisraX.size(); ++i) {
        const double r = kMisraY[i] - b1 * (1.0 - std::exp(-b2 * kMisraX[i]));
        sum += r * r;
    }
    return {b1, sum};
}
}  // namespace

TEST(Nlsfit, CertifiedExponentialProblem) {
    double lo = 1e-4, hi = 1e-3;
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    for (int i = 0; i < 200; ++i) {
        const double c = hi - ratio * (hi - lo), d = lo + ratio * (hi - lo);
        if (profile(c).second < profile(d).second)
            hi = d;
        else
            lo = c;
    }
    const auto [b1, sum] = profile((lo + hi) / 2);
    ASSERT_NEAR(b1, kCertifiedB1, kParametersAtTheMinimum * kCertifiedB1);
    ASSERT_NEAR(sum, kCertifiedSum, kSumAtTheMinimum);

    ScriptModel model;
    model.n = 2;
    model.values = [](const NlsVector& p, std::span<double> f) {
        for (std::size_t i = 0; i < kMisraX.size(); ++i)
            f[i] = p[0] * (1.0 - std::exp(-p[1] * kMisraX[i]));
    };
    model.jacobian = [](const NlsVector& p, Array2<double> J) {
        for (std::size_t i = 0; i < kMisraX.size(); ++i) {
            const double e = std::exp(-p[1] * kMisraX[i]);
            J(i + 1, 1) = 1.0 - e;
            J(i + 1, 2) = p[0] * kMisraX[i] * e;
        }
    };
    model.bounds = [](const NlsVector& p) { return p[0] > 0.0 && p[1] > 0.0; };
    const std::vector<double> w(kMisraX.size(), 1.0);
    for (const NlsVector start : {NlsVector{500.0, 1e-4}, NlsVector{250.0, 5e-4}}) {
        NlsSettings s = settingsFor(2, kMisraY, w, start);
        s.tolerance = 1e-12;
        s.trials = 50;
        const NlsResult r = NLSFIT(s, model);
        EXPECT_TRUE(r.converged) << start[0];
        EXPECT_NEAR(r.b[0], kCertifiedB1, kParametersAtTheMinimum * kCertifiedB1) << start[0];
        EXPECT_NEAR(r.b[1], kCertifiedB2, kParametersAtTheMinimum * kCertifiedB2) << start[0];
    }
}
