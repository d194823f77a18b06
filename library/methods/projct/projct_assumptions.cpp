// The assumptions of every one-year period: user mortality pattern, migration shares, the given
// levels placed by period, the scaled fertility patterns and the interpolated levels.
#include <algorithm>
#include <cmath>

#include "fortran_array.h"
#include "liftb/liftb.h"
#include "projct_internal.h"
#include "single_precision.h"

namespace kalv::lib::projct {

namespace {

// Number of the last non-zero value of a pattern's 18 groups, 0 when all are zero.
int lastGiven(std::span<const double> ave) {
    for (int i = 18; i >= 1; --i)
        if (ave[i - 1] != 0.0) return i;
    return 0;
}

bool anyOutsideProbability(std::span<const double> ave, int count) {
    for (int i = 0; i < count; ++i)
        if (ave[i] <= 0.0 || ave[i] >= 1.0) return true;
    return false;
}

// From the group 40-45 on, mortality must not fall from one group to the next.
bool fallsAtOlderAges(std::span<const double> ave, int count) {
    for (int i = 11; i <= count; ++i)
        if (ave[i - 2] > ave[i - 1]) return true;
    return false;
}

// Life table of one sex from its pattern; returns its e(0) and fills the model values.
double userLifeTable(const Call& c, Work& w, std::int32_t sex, std::span<double> ave, int count,
                     std::array<double, 18>& model) {
    std::array<double, 101> q{};
    for (int i = 1; i <= 18; ++i) q[i == 1 ? 0 : i == 2 ? 1 : 5 * (i - 2)] = ave[i - 1];
    std::int32_t npg = 0, nfin = 5 * count - 5, numout = 0, ntype = 1, nplt = 2, iopenf = 0;
    std::int32_t ierror = 0;
    LIFTB(c.LABEL, npg, nfin, numout, ntype, sex, nplt, q, w.table, iopenf, ierror);
    const Array2<double> table(w.table, 101);
    ave[count] = table(nfin + 1, 2);
    for (int i = 1; i <= 18; ++i) {
        const int age = i == 1 ? 0 : i == 2 ? 1 : 5 * (i - 2);
        model[i - 1] = i <= count ? table(age + 1, 2) : 0.0;
    }
    return table(1, 8);
}

// Places one series' given values; false after a duplicate (code 16).
bool placeSeries(const Call& c, Work& w, std::span<const std::int32_t> years,
                 std::span<const double> values, Series& given, int warning, bool migration) {
    for (int i = 0; i <= kMaxPeriods; ++i) {
        if (years[i] == 0) continue;
        const long long k = static_cast<long long>(years[i]) - c.IYEAR1 + 1;
        if (k < 1 || k > w.nyrs) {
            writePlacingWarning(c, warning, years[i]);
            c.IERROR = warning;
            continue;
        }
        if (given[k] != 0.0) {
            fail(c, 16, {years[i], static_cast<long long>(years[i]) + 1});
            return false;
        }
        // A migration given as zero still counts as given.
        given[k] = migration && values[i] == 0.0 ? single(1.0e-8f) : values[i];
    }
    return true;
}

// Linear interpolation by year between successive given periods. Periods before the first and
// after the last given one have no value (zero), except the last period of the projection, which
// keeps what was given for it.
void interpolateSeries(int nyrs, const Series& given, Series& value) {
    value.fill(0.0);
    int previous = 0;
    for (int k = 1; k <= nyrs; ++k) {
        if (given[k] == 0.0) continue;
        if (previous != 0) {
            for (int m = previous; m < k; ++m)
                value[m] = given[previous] + double(m - previous) * (given[k] - given[previous]) /
                                                 double(k - previous);
        }
        previous = k;
    }
    // A period given last but before the end has its value too, not just the periods up to it.
    if (previous != 0) value[previous] = given[previous];
    value[nyrs] = given[nyrs];
}

void scaleOne(const Call& c, double assumed, double& derived, std::span<double> asfr,
              long long firstYear) {
    const double ratio = assumed / derived;
    if (std::fabs(assumed - derived) >= single(0.0005f)) {
        c.IERROR = 22;
        writeScalingWarning(firstYear, firstYear + 1, derived, assumed);
    }
    for (int i = 0; i < 7; ++i) asfr[i] *= ratio;
    derived = assumed;
}

}  // namespace

bool checkUserPattern(const Call& c, Work& w) {
    w.countM = lastGiven(c.AVEM);
    w.countF = lastGiven(c.AVEF);
    if (w.countM < 14 || w.countF < 14) {
        fail(c, 8, {w.countM, w.countF});
        return false;
    }
    if (anyOutsideProbability(c.AVEM, w.countM) || anyOutsideProbability(c.AVEF, w.countF)) {
        fail(c, 9, {c.AVEM.first(18)});
        writeFemaleValues(c);
        return false;
    }
    if (fallsAtOlderAges(c.AVEM, w.countM) || fallsAtOlderAges(c.AVEF, w.countF)) {
        fail(c, 10, {c.AVEM.first(18)});
        writeFemaleValues(c);
        return false;
    }
    return true;
}

void userLifeTables(const Call& c, Work& w) {
    w.userE0M = userLifeTable(c, w, 1, c.AVEM, w.countM, w.modelM);
    w.userE0F = userLifeTable(c, w, 2, c.AVEF, w.countF, w.modelF);
    c.DATOUT[21] = w.userE0M;
    c.DATOUT[22] = w.userE0F;
}

void migrationShares(const Call& c, Work& w) {
    const auto shares = [&](std::span<double> pattern, std::array<double, 19>& share,
                            std::array<double, kSingleAges>& ageShare) {
        double sum = 0.0;
        for (int g = 0; g < 18; ++g) sum += pattern[g];
        if (sum == 0.0) {
            for (int g = 0; g < 18; ++g) pattern[g] += single(0.0555555f);
            sum = 1.0;
        }
        for (int g = 1; g <= 18; ++g) share[g] = pattern[g - 1] / sum;
        for (int g = 1; g < w.nval; ++g)
            for (int a = 5 * (g - 1); a < 5 * g; ++a) ageShare[a] = share[g] / 5.0;
        // Migrants of the groups above the open age are of the open age group too.
        double open = 0.0;
        for (int g = w.nval; g <= 18; ++g) open += share[g];
        ageShare[c.NFIN] = open;
    };
    shares(c.DMIGRM, w.shareM, w.ageShareM);
    shares(c.DMIGRF, w.shareF, w.ageShareF);
}

bool placeGivenValues(const Call& c, Work& w) {
    return placeSeries(c, w, c.IYEART, c.TFR, w.givenT, 19, false) &&
           placeSeries(c, w, c.IYEARM, c.EZEROM, w.givenEM, 20, false) &&
           placeSeries(c, w, c.IYEARF, c.EZEROF, w.givenEF, 21, false) &&
           placeSeries(c, w, c.IYRMM, c.AMIGRM, w.givenMM, 19, true) &&
           placeSeries(c, w, c.IYRMF, c.AMIGRF, w.givenMF, 19, true);
}

bool assumptionsComplete(const Call& c, const Work& w) {
    const int n = w.nyrs;
    if (w.givenEM[1] != 0.0 && w.givenEF[1] != 0.0 && w.givenT[1] != 0.0 && w.givenEM[n] != 0.0 &&
        w.givenEF[n] != 0.0 && w.givenT[n] != 0.0)
        return true;
    const auto mark = [](double given) { return given == 0.0 ? "NOT " : "    "; };
    fail(c, 14,
         {c.IYEAR1, c.IYEAR2, mark(w.givenEM[1]), mark(w.givenEF[1]), mark(w.givenT[1]),
          mark(w.givenEM[n]), mark(w.givenEF[n]), mark(w.givenT[n])});
    return false;
}

void scaleFertilityPatterns(const Call& c, Work& w) {
    scaleOne(c, w.givenT[1], w.tfr1, c.ASFR1, c.IYEAR1);
    if (w.nyrs > 1) scaleOne(c, w.givenT[w.nyrs], w.tfr2, c.ASFR2, c.IYEAR2 - 1LL);
}

void interpolateAssumptions(const Call& c, Work& w) {
    const int n = w.nyrs;
    interpolateSeries(n, w.givenEM, w.eM);
    interpolateSeries(n, w.givenEF, w.eF);
    interpolateSeries(n, w.givenT, w.t);
    interpolateSeries(n, w.givenMM, w.mM);
    interpolateSeries(n, w.givenMF, w.mF);

    for (int k = 1; k <= n; ++k) {
        for (int i = 0; i < 7; ++i) {
            const double a1 = c.ASFR1[i];
            if (w.tfr1 == w.tfr2)
                w.fertility[k][i] = a1 + (w.t[k] - w.tfr1) * a1 / w.tfr1;
            else
                w.fertility[k][i] = a1 + (w.t[k] - w.tfr1) * (c.ASFR2[i] - a1) / (w.tfr2 - w.tfr1);
        }
    }

    w.lowEM = *std::min_element(w.eM.begin() + 1, w.eM.begin() + n + 1);
    w.highEM = *std::max_element(w.eM.begin() + 1, w.eM.begin() + n + 1);
    w.lowEF = *std::min_element(w.eF.begin() + 1, w.eF.begin() + n + 1);
    w.highEF = *std::max_element(w.eF.begin() + 1, w.eF.begin() + n + 1);
}

}  // namespace kalv::lib::projct
