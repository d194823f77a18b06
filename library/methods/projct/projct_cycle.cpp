// The projection cycle: survival ratio preparation, split of the base population, and the
// population moved on one year at a time by single years of age.
#include <cmath>

#include "fortran_array.h"
#include "projct_internal.h"
#include "split/split.h"
#include "srate/srate.h"

namespace kalv::lib::projct {

namespace {

// Survival and migration of one sex over the year, ages 1 and above; returns the deaths.
double surviveOneSex(int nfin, std::span<double> pop, std::span<const double> ratio,
                     std::span<const double> share, double halfMigrants) {
    // Half the year's net migrants join at the start of the year and half at the end. The open
    // group is read before the loop overwrites pop[nfin]: pop[80] = 1000, halfMigrants = 100 and
    // share[80] = 0.02 give 1002, and ratio[81] = 0.9 then gives 901.8 survivors and 100.2 deaths.
    const double openAtStart = pop[nfin] + halfMigrants * share[nfin];
    const double openSurvivors = ratio[nfin + 1] * openAtStart;
    double deaths = (1.0 - ratio[nfin + 1]) * openAtStart;
    // Downwards, so every age reads the population of the year before; at age nfin the new
    // value is the inflow into the open group.
    for (int a = nfin; a >= 1; --a) {
        const double atStart = pop[a - 1] + halfMigrants * share[a - 1];
        // Survivors of age a-1 plus the end-of-year migrants of age a. pop[0] is still the old
        // value here, because projectYear replaces age 0 only after both sexes are moved.
        pop[a] = ratio[a] * atStart + halfMigrants * share[a];
        deaths += (1.0 - ratio[a]) * atStart;
    }
    // pop[nfin] now holds three parts: the inflow from age nfin-1, the open group's end-of-year
    // migrants and the survivors of the old open group.
    pop[nfin] += openSurvivors;
    return deaths;
}

// Women of the childbearing groups 15-20 .. 45-50.
std::array<double, 7> childbearingWomen(std::span<const double> popF) {
    std::array<double, 7> women{};
    // Group i sums ages 15+5i to 19+5i, so the last group reads ages 45 to 49.
    for (int i = 0; i < 7; ++i)
        for (int a = 15 + 5 * i; a <= 19 + 5 * i; ++a) women[i] += popF[a];
    return women;
}

// PROJCT's code for a failure of the survival ratios (SRATE refuses none of the sexes and open
// ages PROJCT passes, so its codes 1 to 6 are all there is).
int failureCode(std::int32_t srateCode) {
    // SRATE codes 1 to 5 become 23, 24, 30, 31 and 32, and any other code becomes 33.
    switch (srateCode) {
        case 1:
            return 23;
        case 2:
            return 24;
        case 3:
            return 30;
        case 4:
            return 31;
        case 5:
            return 32;
        default:
            return 33;
    }
}

// Every SRATE call shares NREG, NFIN and the one w.table work array. prepare passes the range of
// e(0) and the model values; interpolate passes one e(0) and receives the ratios. A non-zero SRATE
// code sets IERROR, and the method then returns false.
struct Ratios {
    const Call& c;
    Work& w;

    bool prepare(std::int32_t nsex, double low, double high, std::span<double> model) {
        std::array<double, 3> qx0{};
        std::array<double, kRatios> unused{};
        std::int32_t ierror = 0;
        SRATE(nsex, low, high, c.NREG, model, c.NFIN, w.table, qx0, unused, ierror);
        return accepted(ierror);
    }
    bool interpolate(std::int32_t nsex, double e0, std::span<double> ratios) {
        std::array<double, 3> qx0{};
        std::array<double, 18> model{};
        double unused = 0.0;
        std::int32_t ierror = 0;
        SRATE(nsex, e0, unused, c.NREG, model, c.NFIN, w.table, qx0, ratios, ierror);
        return accepted(ierror);
    }
    bool accepted(std::int32_t ierror) {
        if (ierror == 0) return true;
        c.IERROR = failureCode(ierror);
        return false;
    }
};

void vitalStatistics(std::span<double> PRJOUT, int j, const YearStep& step,
                     const std::array<double, 3>& previous, const std::array<double, 3>& total,
                     double migrantsM, double migrantsF) {
    const Array3<double> out(PRJOUT, kRows, 3);
    const std::array<double, 3> births = {step.birthsM, step.birthsF, step.births};
    const std::array<double, 3> deaths = {step.deathsM, step.deathsF, step.deathsM + step.deathsF};
    const std::array<double, 3> migrants = {migrantsM, migrantsF, migrantsM + migrantsF};
    // Rates divide by the geometric mean of the start and end populations. Populations of 1000 and
    // 1100 give about 1048.8, so 30 births give a rate near 0.0286.
    const std::array<double, 3> middle = {std::sqrt(previous[0] * total[0]),
                                          std::sqrt(previous[1] * total[1]),
                                          std::sqrt((previous[0] + previous[1]) * total[2])};
    for (int s = 0; s < 3; ++s) {
        const double growth = total[s] - previous[s];
        out(125, s + 1, j) = births[s];
        out(126, s + 1, j) = deaths[s];
        out(127, s + 1, j) = growth;
        out(128, s + 1, j) = births[s] / middle[s];
        out(129, s + 1, j) = deaths[s] / middle[s];
        out(130, s + 1, j) = growth / middle[s];
        out(131, s + 1, j) = migrants[s];
        out(132, s + 1, j) = migrants[s] / middle[s];
    }
}

}  // namespace

YearStep projectYear(int nfin, std::span<double> popM, std::span<double> popF,
                     std::span<const double> ratiosM, std::span<const double> ratiosF,
                     std::span<const double> ageShareM, std::span<const double> ageShareF,
                     double migrantsM, double migrantsF, std::span<const double> fertility,
                     double srb) {
    YearStep step;
    const std::array<double, 7> before = childbearingWomen(popF);
    const double halfM = migrantsM / 2.0;
    const double halfF = migrantsF / 2.0;
    step.deathsM = surviveOneSex(nfin, popM, ratiosM, ageShareM, halfM);
    step.deathsF = surviveOneSex(nfin, popF, ratiosF, ageShareF, halfF);
    const std::array<double, 7> after = childbearingWomen(popF);

    // Births use each group's geometric mean of women before and after survival. A product of zero
    // or below adds no births.
    for (int i = 0; i < 7; ++i) {
        const double product = before[i] * after[i];
        step.births += fertility[i] * (product > 0.0 ? std::sqrt(product) : 0.0);
    }
    // SRB is males per female: 2050 births with SRB 1.05 give 1050 boys and 1000 girls.
    step.birthsM = step.births * srb / (1.0 + srb);
    step.birthsF = step.births * (1.0 - srb / (1.0 + srb));
    // Age 0 is set only now, from the births that survive with entry 0 of the ratios plus the
    // end-of-year migrants of age 0. The births that do not survive are counted as deaths.
    popM[0] = halfM * ageShareM[0] + ratiosM[0] * step.birthsM;
    popF[0] = halfF * ageShareF[0] + ratiosF[0] * step.birthsF;
    step.deathsM += (1.0 - ratiosM[0]) * step.birthsM;
    step.deathsF += (1.0 - ratiosF[0]) * step.birthsF;

    for (int x = 0; x <= nfin; ++x)
        if (popM[x] < 0.0 || popF[x] < 0.0) step.negative = true;
    return step;
}

// For NFIN = 80, single ages go in rows 1 to 81 and groups 0-4 to 75-79 in rows 87 to 102. The
// open group goes in 103 and the total in 104. Their percentages sit 19 rows lower (106 to 122),
// with 100 in row 123. The columns are males, females and both.
void fillPlane(int nfin, std::span<const double> popM, std::span<const double> popF,
               std::span<double> PRJOUT, int j) {
    const Array3<double> out(PRJOUT, kRows, 3);
    const int groups = nfin / 5;
    std::array<double, 3> total{};
    for (int x = 0; x <= nfin; ++x) {
        out(x + 1, 1, j) = popM[x];
        out(x + 1, 2, j) = popF[x];
        out(x + 1, 3, j) = popM[x] + popF[x];
        total[0] += popM[x];
        total[1] += popF[x];
    }
    total[2] = total[0] + total[1];
    for (int s = 1; s <= 3; ++s) {
        for (int g = 1; g <= groups; ++g) {
            double sum = 0.0;
            for (int x = 5 * (g - 1); x < 5 * g; ++x) sum += out(x + 1, s, j);
            out(86 + g, s, j) = sum;
        }
        out(87 + groups, s, j) = out(nfin + 1, s, j);
        out(88 + groups, s, j) = total[s - 1];
        for (int r = 87; r <= 87 + groups; ++r)
            out(r + 19, s, j) = out(r, s, j) / total[s - 1] * 100.0;
        out(107 + groups, s, j) = 100.0;
        for (int r = 125; r <= 132; ++r) out(r, s, j) = 0.0;
    }
}

void project(const Call& c, Work& w) {
    const int nfin = c.NFIN;
    std::int32_t nval = w.nval;
    Ratios ratios{c, w};

    // Each sex's ratios are prepared over the range of its interpolated e(0) before its first
    // interpolation, females first. SPLIT gives the base population by single age.
    if (!ratios.prepare(4, w.lowEF, w.highEF, w.modelF)) return;
    SPLIT(c.POPF, w.popF, nval);
    if (!ratios.interpolate(2, w.eF[1], w.ratiosF)) return;
    if (!ratios.prepare(3, w.lowEM, w.highEM, w.modelM)) return;
    if (!ratios.interpolate(1, w.eM[1], w.ratiosM)) return;
    SPLIT(c.POPM, w.popM, nval);

    std::array<double, 3> previous{};
    int j = 0;
    for (int k = 0; k <= w.nyrs; ++k) {
        const std::int32_t year = c.IYEAR1 + k;
        YearStep step;
        if (k > 0) {
            if (!ratios.interpolate(1, w.eM[k], w.ratiosM)) return;
            if (!ratios.interpolate(2, w.eF[k], w.ratiosF)) return;
            step = projectYear(nfin, w.popM, w.popF, w.ratiosM, w.ratiosF, w.ageShareM, w.ageShareF,
                               w.mM[k], w.mF[k], w.fertility[k], c.SRB);
            // Warning 29 is set, and the projection goes on with the negative values.
            if (step.negative) c.IERROR = 29;
        }
        std::array<double, 3> total{};
        for (int x = 0; x <= nfin; ++x) {
            total[0] += w.popM[x];
            total[1] += w.popF[x];
        }
        total[2] = total[0] + total[1];

        // IDISPL = 5 with nyrs = 12 gives planes for k = 0, 1, 5, 10 and 12. An IDISPL of 1 or
        // less gives every year.
        const bool output = k == 0 || k == 1 || k == w.nyrs || c.IDISPL <= 1 || k % c.IDISPL == 0;
        if (output) {
            ++j;
            c.IPRJYR[j - 1] = year;
            fillPlane(nfin, w.popM, w.popF, c.PRJOUT, j);
            if (k > 0) vitalStatistics(c.PRJOUT, j, step, previous, total, w.mM[k], w.mF[k]);
            if (!writeOutputYear(c, j, k == 0)) {
                failNoSpace(c);
                return;
            }
        }
        // previous is updated every year, whether or not a plane is written, so a plane's rates
        // cover only the single year before it.
        previous = total;
    }
}

}  // namespace kalv::lib::projct
