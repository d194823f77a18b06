/*
 * Carries out the BESTFT steps shared by the worksheet run and the batch run. FitNewFamily scores
 * every level of the model-table file against the non-zero observations and keeps the closest
 * level. That level's q(x,n) becomes the pattern, and for rate data the observations are turned
 * into q(x,n) with its a(x,n). For each component, FitLifeTable writes the rounded fit into the q
 * column (FitLifeTableInput), picks the open age group (FitOpenAgeGroup) and passes both to the
 * library's LIFTB, returning LIFTB's own error code.
 */
#include "run/bestft_steps.h"

#include "applications/life_table_display.h"
#include "common/numbers.h"
#include "run/run_frame.h"

namespace kalv::app {

int BestftGroupWidth(int k) { return k == 1 ? 1 : k == 2 ? 4 : 5; }

// Example: m = 0.01, n = 5, a = 2.5 gives 0.05 / (1 + 2.5 × 0.01) = 0.05 / 1.025 ≈ 0.04878.
double RateToProbability(double m, double n, double a) { return Divide(n * m, 1 + (n - a) * m); }

NewFamilyFit FitNewFamily(const mltqma::Modtab3& MODTAB3, int sex, int family,
                          std::int32_t dataType, const BestftGroupValues& observed) {
    NewFamilyFit fit;
    double bestSum = 0;
    for (int L = 1; L <= mltqma::Modtab3::kLevels; ++L) {
        double sum = 0;
        for (int k = 1; k <= kBestftGroups; ++k) {
            const double v = observed[std::size_t(k)];
            // A zero observation adds nothing to any level's sum, so missing groups do not sway
            // the choice.
            if (v == 0) continue;
            // Block dataType + 1 is compared. Example: v = 0.02 against a model value of 0.025
            // gives r = -0.2, adding 0.04 to the sum.
            const double r = Divide(v, MODTAB3(dataType + 1, sex, family, L, k)) - 1;
            sum += r * r;
        }
        // Of equal sums the lower level stays.
        if (L == 1 || sum < bestSum) {
            // Level 1 seeds bestSum; the strict < then keeps the earlier, lower level on a tie.
            fit.Level = L;
            bestSum = sum;
        }
    }
    fit.Observed = observed;
    for (int k = 1; k <= kBestftGroups; ++k) {
        // Block 1 is read whatever the data type, so the pattern is always q(x,n).
        fit.Pattern[std::size_t(k)] = MODTAB3(1, sex, family, fit.Level, k);
        const double v = observed[std::size_t(k)];
        if (dataType == 1 && v != 0) {
            // Block 3 of the chosen level supplies the a(x,n) of the conversion.
            const double a = MODTAB3(3, sex, family, fit.Level, k);
            fit.Observed[std::size_t(k)] = RateToProbability(v, BestftGroupWidth(k), a);
        }
    }
    return fit;
}

void FitLifeTableInput(const RealArray& CF, int c, RealArray& QXMX) {
    for (int k = 1; k <= kBestftGroups; ++k)
        QXMX(LifeTableArrayRow(k)) = roundHalfEven(CF(c, k), 5);
}

std::int32_t FitOpenAgeGroup(std::int32_t family, const RealArray& QXMX) {
    // Every family other than 0 is closed at 85, whatever its values.
    if (family != 0) return 85;
    // Entry x + 1 holds age x: the groups 95-100 down to 50-55.
    for (int x = 95; x >= 50; x -= 5) {
        // Scanning downward, the first non-zero entry is the oldest one. Example: ages 75 to 95
        // all zero and age 70 non-zero gives 75.
        if (QXMX(x + 1) != 0) return x + 5;
    }
    // No non-zero q(x,n) from 50 to 95 gives 55.
    return 55;
}

std::int32_t FitLifeTable(Kalvlib4Object& lib, const QString& title, std::int32_t NSEX,
                          std::int32_t family, const RealArray& CF, int c, RealArray& fitQ,
                          RealArray& table) {
    FitLifeTableInput(CF, c, fitQ);
    std::int32_t NFIN = FitOpenAgeGroup(family, fitQ);
    com::BStr FITLABEL = StringArgument(title);
    std::int32_t NPG = 0, NUMOUT = kFitTableLastAge, NTYPE = 1, FITNPLT = 2, FITIOPENF = 1,
                 IERROR = 0;
    // CheckCall raises only for a failing HRESULT; LIFTB reports its own errors through IERROR,
    // which is returned.
    CheckCall(lib->LIFTB(FITLABEL.slot(), &NPG, &NFIN, &NUMOUT, &NTYPE, &NSEX, &FITNPLT, fitQ.ref(),
                         table.ref(), &FITIOPENF, &IERROR));
    return IERROR;
}

}  // namespace kalv::app
