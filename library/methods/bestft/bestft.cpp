/*
 * Fits observed probabilities of dying q(x,n) for 18 age groups to a model pattern by adding one,
 * two or three component vectors in a half-logit scale. The pattern is either a user-supplied one
 * in AVE (NREG 0) or a stored family mean (NREG 1-5). BESTFT checks the arguments and loads the
 * pattern, components and ages into the file-scope storage. It then finds the last group the
 * pattern covers, builds least-squares normal equations over the observed groups, and solves them
 * for each number of components. Fitted q(x,n) go to CF and, unless NPLT is 2, to the report;
 * errors set IERROR to 1-3 and return after a message.
 */
#include "bestft/bestft.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "bestft/bestft_components.h"
#include "computation.h"
#include "fortran_array.h"
#include "labels.h"
#include "mltdata/mltdata.h"
#include "report.h"

namespace kalv::lib {

namespace {

// Age groups 0-1, 1-5, 5-10 up to 80-85; the arrays below have one extra slot so they can be
// indexed from 1.
constexpr int kGroups = 18;
constexpr std::string_view kBanner = "b5 \"*** ERROR IN BESTFT FOR DATA SET \" a40";

// Working storage, rewritten by every call that gets past the argument check.
struct FitStorage {
    std::array<double, kGroups + 1> p{};                 // the model pattern's q(x,n), from 1
    std::array<double, kGroups + 1> y{};                 // its logits
    std::array<std::array<double, kGroups + 1>, 4> c{};  // components 1..3 of the chosen sex
    // Lower bound of each group, as printed in the table.
    std::array<int, kGroups + 1> age{};
    double s[4][4] = {};  // normal equations, from 1
    double r[4] = {};
    double b[4] = {};
};
// One copy shared by every call; s, r and b are cleared before each use, so nothing from an
// earlier call enters a fit.
FitStorage w;

// Half the log-odds: logit(0.5) = 0 and logit(0.2) = 0.5 ln 0.25 = -0.693; q must lie strictly
// between 0 and 1.
double logit(double q) { return 0.5 * std::log(q / (1.0 - q)); }
// Inverse of logit: fromLogit(-0.693) = 0.25 / 1.25 = 0.2.
double fromLogit(double y) { return std::exp(2.0 * y) / (1.0 + std::exp(2.0 * y)); }

// Cofactor expansion along the first row.
double det3(const double m[3][3]) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Determinant of the leading K x K block of S, with column `replace` (1-based, 0 for none)
// taken from R, as Cramer's rule needs.
double leadingDeterminant(int k, int replace) {
    // Starting from the identity keeps the unused diagonal at 1, so for K = 1 the result is just
    // S(1,1) and for K = 2 the 2 x 2 determinant.
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 1; i <= k; ++i)
        for (int j = 1; j <= k; ++j) m[i - 1][j - 1] = (j == replace) ? w.r[i] : w.s[i][j];
    return det3(m);
}

// The K-component coefficients by Cramer's rule. A singular system has no unique fit: the
// coefficients stay 0 and the fit falls back on the pattern itself rather than dividing by 0.
void solveCoefficients(int k) {
    // All three are cleared, not just K, so components above K add nothing to the fitted logits.
    for (int j = 1; j <= 3; ++j) w.b[j] = 0.0;
    const double d = leadingDeterminant(k, 0);
    if (d == 0.0 || !std::isfinite(d)) return;
    for (int j = 1; j <= k; ++j) w.b[j] = leadingDeterminant(k, j) / d;
}

void writeRangeError(std::span<char> label, std::span<const double> qxmx,
                     std::span<const double> ave, int nreg) {
    // Prints all 18 observed values (ten, then eight); with a user pattern (NREG 0) the pattern is
    // printed too, since its values are also range-checked.
    report::write(std::string("\" \" / ") + std::string(kBanner) +
                      " / b5 \"INPUT Q(X,N) VALUE(S) IS OUTSIDE THE RANGE OF ZERO AND ONE.\" / "
                      "b5 \"NOTE: Q(X,N) CAN EQUAL 0.0 WHEN DATA IS NOT AVAILABLE FOR THAT \" "
                      "\"AGE GROUP.\" / / b5 \"PLEASE CHECK INPUT Q(X,N) VALUES:\" / b5 10*f8.5 / "
                      "b5 10*f8.5",
                  {label, qxmx});
    if (nreg == 0)
        report::write(
            "/ b5 \"PLEASE CHECK USER DEFINED MODEL Q(X,N) VALUES:\" / b5 10*f8.5 / b5 10*f8.5",
            {ave});
}

void writeHeading(std::span<char> label, int nsex, int nreg, std::span<char> lblave) {
    const std::string common =
        "\" \" / / / / / b15 \"CALCULATION OF ONE, TWO AND THREE COMPONENT \" \"FITS TO \" a40 / "
        "b15 \"DATA FOR THE\" a8 \"SEX USING AS A MODEL \" ";
    // Families 1-5 are named from the report's family table; NREG 0 prints the caller's label of
    // the pattern instead.
    if (nreg >= 1)
        report::write(common + "\"THE ORVANTA\" 2*a8 \"PATTERN\"",
                      {label, report::kSexName[nsex], report::kFamilyName[nreg][0],
                       report::kFamilyName[nreg][1]});
    else
        report::write(common + "\"THE USER SUPPLIED PATTERN OF \" a28",
                      {label, report::kSexName[nsex], lblave});
}

void writeTable(std::span<const double> qxmx, const Array2<double>& cf, int nmax, int ncomp) {
    report::write(
        "/ / / / / b65 \"PREDICTED Q(X,N) VALUES BASED ON\" / b57 48(\"-\") / b31 \"EMPIRICAL\" "
        "b21 \"ONE\" b15 \"TWO\" b15 \"THREE\" / b10 \"AGE\" b16 \"Q(X,N) VALUES\" b16 "
        "\"COMPONENT\" b9 \"COMPONENTS\" b9 \"COMPONENTS\" / b9 5(\"-\") b14 15(\"-\") b5 3(b9 "
        "\"----------\")");
    for (int i = 1; i <= nmax; ++i) {
        // Each row: age, the observed q(x,n) or dots where it is 0 (no data), then the NCOMP
        // fitted values.
        std::vector<report::Value> values{w.age[i]};
        const bool hasData = qxmx[i - 1] != 0.0;
        if (hasData) values.emplace_back(qxmx[i - 1]);
        for (int k = 1; k <= ncomp; ++k) values.emplace_back(cf(k, i));
        report::write(
            hasData ? "b6 i6 b16 f11.5 b8 3(b8 f11.5)" : "b6 i6 b22 \".....\" b8 3(b8 f11.5)",
            values);
    }
}

}  // namespace

void BESTFT(std::span<char> LABEL, std::int32_t& NSEX, std::int32_t& NREG, std::span<double> QXMX,
            std::span<double> AVE, std::span<double> CF, std::int32_t& NPLT, std::int32_t& NMAX,
            std::span<char> LBLAVE, std::int32_t& IOPENF, std::int32_t& IERROR) {
    IERROR = 0;
    report::ReportFiles files(IOPENF, report::Files::Report);

    // Checked before any storage is touched.
    if (NSEX < 1 || NSEX > 2 || NREG < 0 || NREG > 5) {
        IERROR = 2;
        report::write(std::string("\" \" / ") + std::string(kBanner) +
                          " / b5 \"INPUT\" \" ERROR IN AT LEAST ONE OF THE FOLLOWING PARAMETERS:\" "
                          "/ b5 \"SEX MUST BE 1 OR 2.\" b3 \"SEX=\" i3 / b5 \"MODEL LIFE TABLE "
                          "PATTERN MUST BE BETWEEN 0 AND 5. THE \" \"CODE ENTERED IS \" i3",
                      {LABEL, NSEX, NREG});
        return;
    }

    // The user pattern is loaded first; for NREG 1-5 each value is replaced below by the stored
    // family mean once that group's observed value passes the range check.
    for (int i = 1; i <= kGroups; ++i) w.p[i] = AVE[i - 1];
    w.age[1] = 0;
    w.age[2] = 1;
    // Groups 3-18 start at 5, 10, ..., 80.
    for (int i = 3; i <= kGroups; ++i) w.age[i] = 5 * (i - 2);

    for (int i = 1; i <= kGroups; ++i) {
        w.c[1][i] = mltdata::logitComponent(NSEX, i);
        w.c[2][i] = bestft::secondComponent(NSEX, i);
        w.c[3][i] = bestft::thirdComponent(NSEX, i);
        if (NREG >= 1) w.y[i] = mltdata::logitMean(NREG, NSEX, i);
        // A NaN is neither in nor out of range by comparison, so it is refused explicitly.
        if (!(QXMX[i - 1] >= 0.0 && QXMX[i - 1] < 1.0)) {
            IERROR = 1;
            writeRangeError(LABEL, QXMX, AVE, NREG);
            return;
        }
        if (NREG >= 1) w.p[i] = fromLogit(w.y[i]);
    }

    // NMAX is the last group with a nonzero pattern value: a pattern given through 70-75 (group
    // 16) with zeros at 17-18 gives NMAX = 16. Groups above NMAX are neither fitted nor printed.
    NMAX = 0;
    for (int i = kGroups; i >= 1; --i)
        if (w.p[i] != 0.0) {
            NMAX = i;
            break;
        }
    // Group 14 starts at age 60, hence the minimum in the message.
    if (NMAX < 14) {
        IERROR = 3;
        report::write(
            std::string("\"$\" / ") + std::string(kBanner) +
                " / b5 \"AT LEAST 14 CONSECUTIVE INPUT Q(X,N) VALUES FOR THE USER DEFI\" \"NED "
                "MODEL ARE REQUIRED\" / b5 \"(I.E., THROUGH AGE GROUP 60-65), \" \"BUT ONLY\" i3 "
                "\" ARE SUPPLIED.\"",
            {LABEL, NMAX});
        return;
    }

    // All three components are accumulated whatever number is fitted; the K-component solve reads
    // only the leading K x K block.
    for (auto& row : w.s)
        for (double& v : row) v = 0.0;
    for (double& v : w.r) v = 0.0;
    int counted = 0;
    for (int i = 1; i <= NMAX; ++i) {
        // Every pattern value up to NMAX must be strictly inside (0, 1), so a zero gap below NMAX
        // stops the run with the range message.
        if (!(w.p[i] > 0.0 && w.p[i] < 1.0)) {
            IERROR = 1;
            writeRangeError(LABEL, QXMX, AVE, NREG);
            return;
        }
        // For a user pattern the logits are computed here; for NREG 1-5 they are the stored means
        // loaded above.
        if (NREG == 0) w.y[i] = logit(w.p[i]);
        const double q = QXMX[i - 1];
        // A zero observed value means no data: the group adds no equation but still gets a fitted
        // value below.
        if (q == 0.0) continue;
        ++counted;
        // Least squares of logit(observed) minus the pattern logit on the components: S sums c_j
        // c_k and r sums residual times c_j.
        const double residual = logit(q) - w.y[i];
        for (int j = 1; j <= 3; ++j) {
            for (int k = 1; k <= 3; ++k) w.s[j][k] += w.c[j][i] * w.c[k][i];
            w.r[j] += residual * w.c[j][i];
        }
    }
    // With fewer than three observed groups the larger systems are singular, so only as many fits
    // as groups are made; with none, NCOMP is 0 and CF is not written.
    const int ncomp = counted < 3 ? counted : 3;

    // Leading dimension 3: one row per number of components, one column per age group.
    Array2<double> cf(CF, 3);
    for (int k = ncomp; k >= 1; --k) {
        solveCoefficients(k);
        for (int i = 1; i <= NMAX; ++i) {
            // Fitted logit is the pattern logit plus the components weighted by the coefficients;
            // b_j above K are 0.
            const double z = w.y[i] + w.b[1] * w.c[1][i] + w.b[2] * w.c[2][i] + w.b[3] * w.c[3][i];
            cf(k, i) = fromLogit(z);
        }
    }

    // NPLT 2 writes no report, NPLT 1 only the table, any other value heading and table.
    if (NPLT != 2) {
        if (NPLT != 1) writeHeading(LABEL, NSEX, NREG, LBLAVE);
        writeTable(QXMX, cf, NMAX, ncomp);
    }
}

}  // namespace kalv::lib

KALV_REGISTER_COMPUTATION(BESTFT, kalv::lib::BESTFT);
