/*
 * Projects a population given by sex and five-year group, checking the arguments and writing each
 * report section before the projection. PROJCT zeroes the returned years, wraps the arguments in a
 * Call and resets the one static Work that all projct helpers share. run then checks the arguments
 * in a fixed order, totals the base population into DATOUT and validates it. It then builds the
 * mortality, fertility and migration assumptions, places, completes and interpolates the given
 * levels, and projects. Any failing step writes its code through projct::fail and ends the run.
 */
#include "projct.h"

#include <algorithm>

#include "computation.h"
#include "projct_internal.h"
#include "single_precision.h"

namespace kalv::lib {

namespace {

using projct::Call;
using projct::Work;

Work& work() {
    // A single function-local object, which PROJCT clears before each run so that no state
    // survives from an earlier call.
    static Work w;
    return w;
}

// Codes 1 to 13, in the order the user sees them fixed; false after writing the failure.
bool checkArguments(const Call& c, Work& w) {
    // Open ages that are not multiples of five would leave single ages that the split of the
    // base population never fills, so they are refused with the other open ages.
    if (c.NFIN < 65 || c.NFIN > 85 || c.NFIN % 5 != 0) {
        projct::fail(c, 1, {c.NFIN});
        return false;
    }
    if (c.MONTH < 1 || c.MONTH > 12) {
        projct::fail(c, 2, {c.MONTH});
        return false;
    }
    if (c.IDAY < 1 || c.IDAY > 31) {
        projct::fail(c, 3, {c.IDAY});
        return false;
    }
    if (c.SRB < 0.75 || c.SRB > 1.5) {
        projct::fail(c, 4, {c.SRB});
        return false;
    }
    // The difference is taken in long long so that extreme years cannot overflow, and it must lie
    // in 1..kMaxPeriods.
    const long long span = static_cast<long long>(c.IYEAR2) - c.IYEAR1;
    if (span <= 0 || span > projct::kMaxPeriods) {
        projct::fail(c, 5, {c.IYEAR1, c.IYEAR2});
        return false;
    }
    if (c.NREG < 0 || c.NREG > 9) {
        projct::fail(c, 6, {c.NREG});
        return false;
    }
    for (int i = 0; i < 7; ++i) {
        // The seven rates must lie in [0, 1), and groups two to four must be nonzero in both
        // patterns.
        const bool outside = c.ASFR1[i] < 0.0 || c.ASFR1[i] >= 1.0 || c.ASFR2[i] < 0.0 ||
                             c.ASFR2[i] >= 1.0 ||
                             (i >= 1 && i <= 3 && (c.ASFR1[i] == 0.0 || c.ASFR2[i] == 0.0));
        if (outside) {
            projct::fail(c, 7, {c.ASFR1.first(7)});
            // This failure also writes the final fertility rates.
            projct::writeFinalRates(c);
            return false;
        }
    }
    if (c.NREG == 0 && !projct::checkUserPattern(c, w)) return false;
    for (int i = 0; i <= projct::kMaxPeriods; ++i) {
        // Entries whose year or TFR is zero are skipped, and otherwise the TFR must lie strictly
        // between 0 and 15. The failure reports the year and the year after.
        if (c.IYEART[i] != 0 && c.TFR[i] != 0.0 && (c.TFR[i] <= 0.0 || c.TFR[i] >= 15.0)) {
            projct::fail(c, 11, {c.TFR[i], c.IYEART[i], static_cast<long long>(c.IYEART[i]) + 1});
            return false;
        }
    }
    const auto lifeExpectancyOutside = [](std::int32_t year, double e0) {
        // Entries with a zero year or zero expectation are skipped, and the rest must lie within
        // 19.95 to 92.51 in single precision.
        return year != 0 && e0 != 0.0 && (e0 < single(19.95f) || e0 > single(92.51f));
    };
    for (int i = 0; i <= projct::kMaxPeriods; ++i) {
        if (lifeExpectancyOutside(c.IYEARM[i], c.EZEROM[i])) {
            projct::fail(c, 12,
                         {c.IYEARM[i], static_cast<long long>(c.IYEARM[i]) + 1, c.EZEROM[i]});
            return false;
        }
    }
    for (int i = 0; i <= projct::kMaxPeriods; ++i) {
        if (lifeExpectancyOutside(c.IYEARF[i], c.EZEROF[i])) {
            projct::fail(c, 13,
                         {c.IYEARF[i], static_cast<long long>(c.IYEARF[i]) + 1, c.EZEROF[i]});
            return false;
        }
    }
    return true;
}

void run(const Call& c, Work& w) {
    if (!checkArguments(c, w)) return;
    w.nyrs = c.IYEAR2 - c.IYEAR1;
    // NFIN 80 gives 17 groups, the last being the open group 80+.
    w.nval = c.NFIN / 5 + 1;

    double totalM = 0.0;
    double totalF = 0.0;
    for (int g = 0; g < w.nval; ++g) {
        // Entries 0..nval-1 hold both sexes by group, and 18 to 20 hold the male, female and
        // overall totals.
        c.DATOUT[g] = c.POPM[g] + c.POPF[g];
        totalM += c.POPM[g];
        totalF += c.POPF[g];
    }
    c.DATOUT[18] = totalM;
    c.DATOUT[19] = totalF;
    c.DATOUT[20] = totalM + totalF;
    // The opening is written before the positivity check, so a code-17 failure still reports the
    // population.
    projct::writeOpening(c, w);
    for (int g = 0; g < w.nval; ++g) {
        if (c.POPM[g] <= 0.0 || c.POPF[g] <= 0.0) {
            projct::fail(c, 17);
            return;
        }
    }

    if (c.NREG == 0) projct::userLifeTables(c, w);
    projct::writeMortalityPattern(c, w);

    double sum1 = 0.0;
    double sum2 = 0.0;
    for (int i = 0; i < 7; ++i) {
        sum1 += c.ASFR1[i];
        sum2 += c.ASFR2[i];
    }
    // The total fertility rate is five times the sum of the seven five-year rates.
    w.tfr1 = 5.0 * sum1;
    w.tfr2 = 5.0 * sum2;
    c.DATOUT[23] = w.tfr1;
    c.DATOUT[24] = w.tfr2;
    projct::writeFertilityPatterns(c);
    // Equal totals are refused with code 15 unless the two patterns are identical.
    if (w.tfr1 == w.tfr2 && !std::equal(c.ASFR1.begin(), c.ASFR1.begin() + 7, c.ASFR2.begin())) {
        projct::fail(c, 15);
        return;
    }

    projct::migrationShares(c, w);
    projct::writeMigrationPattern(c, w);

    // Each of these two checks can end the run, and the assumed levels are reported between them.
    if (!projct::placeGivenValues(c, w)) return;
    projct::writeAssumedLevels(c, w);
    if (!projct::assumptionsComplete(c, w)) return;
    // The patterns are scaled before interpolation, which uses them.
    projct::scaleFertilityPatterns(c, w);
    projct::interpolateAssumptions(c, w);
    projct::writeInterpolatedLevels(c, w);

    projct::project(c, w);
}

}  // namespace

void PROJCT(std::span<char> LABEL, std::int32_t& IDAY, std::int32_t& MONTH, std::int32_t& IYEAR1,
            std::int32_t& IYEAR2, std::int32_t& NFIN, double& SRB, std::int32_t& NREG,
            std::int32_t& IDISPL, std::span<double> POPM, std::span<double> POPF,
            std::span<std::int32_t> IYEARM, std::span<double> EZEROM,
            std::span<std::int32_t> IYEARF, std::span<double> EZEROF, std::span<double> AVEM,
            std::span<double> AVEF, std::span<double> ASFR1, std::span<double> ASFR2,
            std::span<std::int32_t> IYEART, std::span<double> TFR, std::span<std::int32_t> IYRMM,
            std::span<double> AMIGRM, std::span<std::int32_t> IYRMF, std::span<double> AMIGRF,
            std::span<double> DMIGRM, std::span<double> DMIGRF, std::span<double> DATOUT,
            std::span<double> PRJOUT, std::span<std::int32_t> IPRJYR, std::span<char> LBLAVE,
            std::int32_t& IOPENF, std::int32_t& IERROR) {
    IERROR = 0;
    report::ReportFiles files(IOPENF, report::Files::ReportAndTable);
    // The first kMaxOutputs years are zeroed before any check, so a failed run returns no
    // projection years.
    std::fill(IPRJYR.begin(), IPRJYR.begin() + projct::kMaxOutputs, 0);

    const Call c{LABEL,  IDAY,   MONTH,  IYEAR1, IYEAR2, NFIN,   SRB,    NREG,
                 IDISPL, POPM,   POPF,   IYEARM, EZEROM, IYEARF, EZEROF, AVEM,
                 AVEF,   ASFR1,  ASFR2,  IYEART, TFR,    IYRMM,  AMIGRM, IYRMF,
                 AMIGRF, DMIGRM, DMIGRF, DATOUT, PRJOUT, IPRJYR, LBLAVE, IERROR};
    Work& w = work();
    w = Work{};
    run(c, w);
}

}  // namespace kalv::lib

KALV_REGISTER_COMPUTATION(PROJCT, kalv::lib::PROJCT);
