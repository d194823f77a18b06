// NLSFIT: the damped Gauss-Newton least-squares procedure by which ICM and UNABR fit their
// mortality curves. The caller supplies the model (fitted values, exact derivatives, bounds and
// status rules) and the settings; the procedure returns the final parameter vector and whether
// the fit converged.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "fortran_array.h"

namespace kalv::lib {

// At most as many parameters as the 8 by 8 matrices of MULT and INVER hold.
inline constexpr int kNlsMaxParams = 8;
// At most as many observed values as a method has age groups.
inline constexpr int kNlsMaxGroups = 18;

using NlsVector = std::array<double, kNlsMaxParams>;

class NlsModel {
  public:
    virtual ~NlsModel() = default;
    // The bounds check of a trial vector, made before the model is evaluated.
    virtual bool withinBounds(const NlsVector& p) const = 0;
    // The fitted values f(1..m) at p into f; false when the model refuses p.
    virtual bool evaluate(const NlsVector& p, std::span<double> f) = 0;
    // J(g, k) = df(g)/dp(k), g = 1..m, k = 1..n, at the vector p evaluated last.
    virtual void derivatives(const NlsVector& p, Array2<double> J) = 0;
    // The status condition: true sets the stop index to 99 (not converged). b is the final
    // vector; lastTrialOutOfBounds tells whether the last trial examined failed withinBounds.
    virtual bool forcesFailure(const NlsVector& b, bool lastTrialOutOfBounds) const = 0;
};

struct NlsSettings {
    int n = 0;                         // parameters, 1..8
    std::span<const double> observed;  // o(1..m), m = 1..18
    std::span<const double> weights;   // w(1..m), positive
    NlsVector start{};
    // The convergence test is made on the iterations with ITER mod testModulus = testRemainder.
    int testModulus = 2;
    int testRemainder = 0;
    double tolerance = 0.0;
    int trials = 1;  // step trials per iteration
    int iterationLimit = 99;
};

struct NlsResult {
    NlsVector b{};
    bool converged = false;
    int iterations = 0;  // ITER at the stop
};

NlsResult NLSFIT(const NlsSettings& settings, NlsModel& model);

}  // namespace kalv::lib
