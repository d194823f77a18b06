#include "srate.h"

#include <array>
#include <cmath>

#include "computation.h"
#include "fortran_array.h"
#include "match/match.h"
#include "report.h"
#include "srate_tables.h"
#include "unabr/unabr.h"
#include "single_precision.h"

namespace kalv::lib {

namespace {

constexpr int kEntries = 125;

// The search for the survival ratios of a life expectancy: at most this many steps, each step's
// share of the residual shrunk by this factor whenever the residual changes sign, until the
// implied life expectancy is this close to the target.
constexpr int kSearchSteps = 50;
const double kDampingOnOvershoot = single(0.88f);
const double kLifeExpectancyTolerance = single(0.0005f);

// What a preparation leaves for the interpolations of the same projection run.
struct SexTables {
    double e1 = 0.0;  // range ends as last prepared, held within the modelled range
    double e2 = 0.0;
    std::array<std::array<double, kEntries>, 3> ratios{};  // at e1, at the middle, at e2
    std::array<double, 3> q0{};
};

struct Kept {
    std::array<SexTables, 3> sex;  // 1 males, 2 females
    int count = 0;                 // NFIN+2 of the last preparation
};

Kept& kept() {
    static Kept k;
    return k;
}

constexpr std::array<const char*, 3> kSexText = {"", "MALE    ", "FEMALE  "};

void writeModelTableFailure(int sex) {
    report::write(
        R"(/ / / / b5 "*** ERROR IN PROJCT" / b5 "UNABLE TO CALCULATE MODEL LIFE TABLE FOR THE " a6 / b5 "SEX.  PLEASE CHECK INPUT Q(X,N) VALUES OR CHOOSE A" / b5 "DIFFERENT MODEL LIFE TABLE PATTERN.")",
        {kSexText[sex]});
}

void writeGraduationFailure(int sex) {
    report::write(
        R"(/ / / / b5 "*** ERROR IN PROJCT" / b5 "UNABLE TO CALCULATE UNABRIDGED LIFE TABLE FOR THE " a6 / b5 "SEX.  PLEASE CHECK INPUT Q(X,N) VALUES OR CHOOSE A" / b5 "DIFFERENT MODEL LIFE TABLE PATTERN.")",
        {kSexText[sex]});
}

void writeArgumentFailure(std::int32_t nsex, std::int32_t nfin) {
    report::write(
        R"(/ / / / b5 "*** ERROR IN PROJCT" / b5 "SURVIVAL RATIOS NEED A SEX CODE OF 1 TO 4 AND AN OPEN AGE GROUP OF" / b5 "65+, 70+, 75+, 80+ OR 85+, BUT SEX CODE" i4 " AND OPEN AGE GROUP" i4 "+ WERE GIVEN.")",
        {nsex, nfin});
}

// Only these open ages have an open-group ratio in the limit tables.
bool coveredOpenAge(std::int32_t nfin) { return nfin >= 65 && nfin <= 85 && nfin % 5 == 0; }

// Row of ARRAY holding the abridged group i = 1..18 (ages 0, 1, 5, 10, ..., 80).
int groupRow(int i) { return i == 1 ? 1 : i == 2 ? 2 : 5 * (i - 2) + 1; }

// A graduation is usable when it converged, stays a probability through age 92, rises from age
// 54 on, and keeps every group within a factor of ten of the model table it graduates.
bool graduationUsable(const std::array<double, kEntries>& Q,
                      const std::array<double, kEntries>& SLX,
                      const std::array<double, 18>& model) {
    if (Q[124] == 0.0) return false;
    for (int i = 1; i <= 93; ++i)
        if (!(Q[i - 1] > 0.0 && Q[i - 1] < 1.0)) return false;
    for (int i = 56; i <= 93; ++i)
        if (Q[i - 2] > Q[i - 1]) return false;
    for (int i = 1; i <= 18 && model[i - 1] > 0.0; ++i) {
        double graduated;
        if (i == 1) {
            graduated = Q[0];
        } else if (i == 2) {
            graduated = 1.0 - SLX[5] / SLX[1];
        } else {
            const int x = 5 * (i - 2);
            graduated = 1.0 - SLX[x + 5] / SLX[x];
        }
        const double ratio = graduated / model[i - 1];
        if (ratio <= single(0.1f) || ratio >= 10.0) return false;
    }
    return true;
}

// Survival ratios SR(1..nfin+2) of a graduated single-year table; A holds the separation
// factors of ages 0 to 4 from the model table.
void survivalRatios(const std::array<double, kEntries>& Q, const std::array<double, kEntries>& SLX,
                    double a0, double a1, int nfin, std::array<double, kEntries>& ratios) {
    // Arrays indexed 1..125 as the single ages 0..124.
    std::array<double, kEntries + 2> A, M, LL;
    A.fill(0.5);
    A[1] = a0;
    for (int i = 2; i <= 5; ++i) A[i] = a1 * 0.25;
    for (int i = 1; i <= kEntries; ++i) M[i] = Q[i - 1] / (1.0 - (1.0 - A[i]) * Q[i - 1]);
    for (int i = 6; i <= 124; ++i) {
        if (M[i - 1] <= 0.0 || M[i + 1] / M[i - 1] <= 0.0) {
            A[i] = 0.5;
        } else {
            const double k =
                0.5 - single(5.0f / 12.0f) * (M[i] - 0.5 * std::log(M[i + 1] / M[i - 1]));
            A[i] = k > 0.0 ? k : 0.5;
        }
    }
    for (int i = 6; i <= 13; ++i) A[i] = 0.5;
    LL[1] = 100000.0;
    for (int i = 1; i <= 124; ++i) LL[i + 1] = (1.0 - A[i]) * SLX[i] + A[i] * SLX[i - 1];

    for (int k = 1; k <= nfin + 1; ++k) ratios[k - 1] = LL[k] == 0.0 ? 0.0 : LL[k + 1] / LL[k];
    double above = 0.0;
    double within = 0.0;
    for (int i = nfin + 3; i <= 125; ++i) above += LL[i];
    for (int i = nfin + 2; i <= 124; ++i) within += LL[i];
    ratios[nfin + 1] = within == 0.0 ? 0.0 : above / within;
}

void prepare(int sex, std::int32_t nreg, std::span<double> AVE, int nfin, std::span<double> ARRAY,
             std::int32_t& IERROR) {
    Kept& k = kept();
    SexTables& t = k.sex[sex];
    const double middle = (t.e1 + t.e2) / 2.0;
    const std::array<double, 3> levels = {t.e1, middle, t.e2};
    const Array2<double> table(ARRAY, 101);

    for (int level = 0; level < 3; ++level) {
        char titleText[1] = {'\0'};
        char patternText[1] = {'\0'};
        std::span<char> title(titleText, 1);
        std::int32_t nsex = sex, family = nreg, nparm = 4, nage = 0, nplt = 2, iopenf = 0;
        std::int32_t matchError = 0;
        double cmp = levels[level], cmp2 = 0.0, rnge = 0.0;
        static std::array<double, 19 * 9 * 50> qres;
        std::array<double, 50> cmpval{};
        std::array<std::int32_t, 50> iqflag{};
        MATCH(title, nsex, family, nparm, nage, cmp, cmp2, rnge, AVE, ARRAY, nplt, qres, cmpval,
              iqflag, std::span<char>(patternText, 1), iopenf, matchError);
        if (matchError == 9 || table(100, 2) == 0.0) {
            writeModelTableFailure(sex);
            IERROR = sex + 2;
            return;
        }
        t.q0[level] = table(1, 2);

        std::array<double, 18> model{};
        for (int i = 1; i <= 18; ++i) {
            const double q = table(groupRow(i), 2);
            if (q == 1.0) break;
            model[i - 1] = q;
        }
        std::array<double, kEntries> Q{}, SLX{}, AM{}, E0{};
        std::array<double, 18> FYQ{};
        std::array<double, 100> CMPD{}, CMPR{};
        std::array<double, 8> PARMS{};
        std::int32_t unabrError = 0;
        UNABR(title, model, Q, SLX, nplt, FYQ, CMPD, CMPR, AM, E0, PARMS, iopenf, unabrError);
        if (!graduationUsable(Q, SLX, model)) {
            writeGraduationFailure(sex);
            IERROR = sex;
            return;
        }
        survivalRatios(Q, SLX, table(1, 9), table(2, 9), nfin, t.ratios[level]);
        k.count = nfin + 2;
    }
}

void interpolate(int sex, std::int32_t nsex, double target, double upper, int nfin,
                 std::span<double> QX0, std::span<double> SR, std::int32_t& IERROR) {
    const Kept& k = kept();
    const SexTables& t = k.sex[sex];
    const auto& low = t.ratios[0];
    const auto& mid = t.ratios[1];
    const auto& high = t.ratios[2];
    const std::array<double, srate::kLimitEntries> limit = srate::limitRatios(sex, nfin);
    const double anchor = sex == 1 ? srate::kAnchorMales : srate::kAnchorFemales;
    const double middle = (t.e1 + t.e2) / 2.0;
    const int n = k.count;

    double x = target;
    double previous = 0.0;
    double damping = 1.0;
    bool converged = false;
    for (int iteration = 1; iteration <= kSearchSteps; ++iteration) {
        for (int i = 0; i < n; ++i) {
            if (t.e2 == t.e1 || x > upper) {
                const double g = (x - t.e2) / (anchor - t.e2);
                SR[i] = high[i] + g * (limit[i] - high[i]);
            } else if (const double delta = x - middle; delta < 0.0) {
                SR[i] = mid[i] + delta * (mid[i] - low[i]) / (middle - t.e1);
            } else {
                SR[i] = mid[i] + delta * (high[i] - mid[i]) / (t.e2 - middle);
            }
        }
        const double residual = target - srate::impliedLifeExpectancy(SR, nfin);
        if (previous * residual < 0.0) damping *= kDampingOnOvershoot;
        previous = residual;
        if (std::fabs(residual) < kLifeExpectancyTolerance) {
            converged = true;
            break;
        }
        x += residual * (0.5 + 0.5 * damping);
        if (x > anchor) x = anchor;
    }
    if (!converged) IERROR = nsex + 4;
    for (int level = 0; level < 3; ++level) QX0[level] = t.q0[level];
}

}  // namespace

void SRATE(std::int32_t& NSEX, double& E0, double& E02, std::int32_t& NREG, std::span<double> AVE,
           std::int32_t& NFIN, std::span<double> ARRAY, std::span<double> QX0, std::span<double> SR,
           std::int32_t& IERROR) {
    IERROR = 0;
    // The kept tables exist for two sexes and the limit tables for five open ages only.
    if (NSEX < 1 || NSEX > 4 || !coveredOpenAge(NFIN)) {
        writeArgumentFailure(NSEX, NFIN);
        IERROR = 7;
        return;
    }
    const int sex = NSEX >= 3 ? NSEX - 2 : NSEX;
    Kept& k = kept();
    if (NSEX >= 3) {
        k.sex[sex].e1 = E0;
        k.sex[sex].e2 = E02;
    }
    const double upper = NREG >= 6 ? 76.0 : 80.0;
    for (int s = 1; s <= 2; ++s) {
        if (k.sex[s].e1 > upper) k.sex[s].e1 = upper;
        if (k.sex[s].e2 > upper) k.sex[s].e2 = upper;
    }
    if (NSEX >= 3)
        prepare(sex, NREG, AVE, NFIN, ARRAY, IERROR);
    else
        interpolate(sex, NSEX, E0, upper, NFIN, QX0, SR, IERROR);
}

}  // namespace kalv::lib

KALV_REGISTER_COMPUTATION(SRATE, kalv::lib::SRATE);
