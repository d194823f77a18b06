/*
 * Computes the stable age distribution that a life table and a constant rate of natural increase R
 * imply. STABLE checks the parameters and the input rates, has LIFTB fill the life table in ARRAY,
 * and then weights each age group's table value by exp(-R × mid-age). It closes the open group
 * with a geometric series and scales the weights into proportions C, cumulative shares CUM and the
 * birth rate BR. The group boundary ages sit in file-scope storage, which STABLE fills before
 * writeDistribution reads it to print; printing is skipped when NPLT is 2.
 */
#include "stable/stable.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "computation.h"
#include "fortran_array.h"
#include "liftb/liftb.h"
#include "report.h"

namespace kalv::lib {

namespace {

// Opening of every error message in this file; its a72 field takes LABEL, which each error write
// passes first.
constexpr std::string_view kBanner = "\" \" / b5 \"*** ERROR IN STABLE FOR DATA SET \" a72";

// Working storage of the method: the group boundary ages a(1..22) and the group values.
struct StableStorage {
    std::array<int, 23> age{};  // age[i] = a(i), i from 1
};
StableStorage storage;

// One message lists all four rules whichever check failed, and it shows the last closed group as
// nfin-5 to nfin.
void writeParameterError(std::span<char> label, int nfin, int ntype, int nsex) {
    report::write(std::string(kBanner) +
                      " / b5 \"ERROR\" \" DETECTED IN AT LEAST ONE OF THE FOLLOWING INPUT "
                      "PARAMETERS:\" / b5 \"FINAL CLOSED AGE GROUP MUST BE BETWEEN 60-65 AND "
                      "95-100;\" / b5 \"AGE GROUP\" i3 \" -\" i4 \" IS THE LAST FOR WHICH DATA IS "
                      "ENTERED.\" / b5 \"TYPE OF MORTALITY RATE MUST BE A 1 OR 2.\" i4 \" IS "
                      "ENTERED.\" / b5 \"SEX MUST BE ENTERED AS 1 OR 2. SEX =\" i4",
                  {label, std::int64_t{nfin} - 5, nfin, ntype, nsex});
}

// The input values at ages 0, 1, 5, 10, ... up to the last closed group must lie strictly
// between 0 and 1; answers whether they do, and lists them in `tested`.
bool inputInRange(std::span<const double> qxmx, int nfin, std::vector<double>& tested) {
    bool ok = true;
    auto check = [&](int age) {
        double v = qxmx[age];
        tested.push_back(v);
        if (!(v > 0.0 && v < 1.0)) ok = false;
    };
    check(0);
    check(1);
    // The last age tested is 5*((nfin-1)/5): for nfin 85 that is 80, the start of the last closed
    // group 80-85. The negated test also rejects NaN.
    for (int age = 5; age <= 5 * ((nfin - 1) / 5); age += 5) check(age);
    return ok;
}

void writeDistribution(int k, int numout, std::span<const double> c, std::span<const double> cum,
                       double br, double r) {
    const auto& a = storage.age;
    report::write("/ / b40 \"CORRESPONDING STABLE AGE DISTRIBUTION\"");
    report::write(
        "/ / b26 \"PROPORTION OF POPULATION\" b34 \"PROPORTION OF POPULATION\" / b4 \"AGE GROUP\" "
        "b14 \"IN \" \"INDICATED AGE GROUP\" b19 \"AGE\" b15 \"UNDER INDICATED AGE\"");
    report::write("b4 9(\"-\") b13 24(\"-\") b18 3(\"-\") b12 25(\"-\")");
    for (int i = 1; i <= k; ++i)
        report::write("b4 i3 \" -\" i3 b21 f7.5 b27 i3 b22 f7.5",
                      {a[i], a[i + 1], c[i - 1], a[i + 1], cum[i - 1]});
    report::write("b4 i3 \"+\" b25 f7.5", {numout, c[k]});
    report::write("/ / b18 \"INTRINSIC VITAL RATES:\" / b18 22(\"-\") / b18 \"BIRTH RATE = \" f7.5",
                  {br});
    report::write("b18 \"DEATH RATE = \" f7.5", {br - r});
    report::write("b18 \"GROWTH RATE = \" f6.4", {r});
}

}  // namespace

void STABLE(std::span<char> LABEL, double& R, std::int32_t& NFIN, std::int32_t& NUMOUT,
            std::int32_t& NTYPE, std::int32_t& NSEX, std::int32_t& NPLT, std::span<double> QXMX,
            std::span<double> ARRAY, std::span<double> C, std::span<double> CUM, double& BR,
            std::int32_t& IOPENF, std::int32_t& IERROR) {
    IERROR = 0;
    report::ReportFiles files(IOPENF, report::Files::Report);

    // A closing age the life table cannot hold is refused here too, so the distribution is
    // never built over rows the table did not fill.
    const bool numoutValid = NUMOUT == 0 || (NUMOUT >= 10 && NUMOUT <= 100 && NUMOUT % 5 == 0);
    // Only the first failing check sets IERROR: type gives 2, then sex gives 3, then the ages give
    // 1.
    if (NTYPE != 1 && NTYPE != 2)
        IERROR = 2;
    else if (NSEX != 1 && NSEX != 2)
        IERROR = 3;
    else if (NFIN < 65 || NFIN > 100 || !numoutValid)
        IERROR = 1;
    if (IERROR != 0) {
        writeParameterError(LABEL, NFIN, NTYPE, NSEX);
        return;
    }
    std::vector<double> tested;
    if (!inputInRange(QXMX, NFIN, tested)) {
        IERROR = 4;
        report::write(
            std::string(kBanner) +
                " / b5 \"INPUT\" \" Q(X,N) OR M(X,N) VALUE(S) IS OUTSIDE THE RANGE OF ZERO AND "
                "\" \"ONE.\" / b5 \"PLEASE CHECK INPUT VALUES:\" 3(/ b4 10*f8.5)",
            {LABEL, std::span<const double>(tested)});
        return;
    }
    // Only rates above 1 are refused; negative rates of natural increase pass.
    if (R > 1.0) {
        IERROR = 5;
        report::write(std::string(kBanner) +
                          " / b5 \"RATE OF NATURAL INCREASE CANNOT BE GREATER THAN 1.0\" / b5 "
                          "\"(INDICATING AN ANNUAL GROWTH RATE OF OVER 100 PERCENT)\" / b5 \"THE "
                          "VALUE GIVEN WAS \" f8.3",
                      {LABEL, R});
        return;
    }

    std::int32_t npg = 0, inner = 0, liftbError = 0;
    LIFTB(LABEL, npg, NFIN, NUMOUT, NTYPE, NSEX, NPLT, QXMX, ARRAY, inner, liftbError);
    // LIFTB codes 5 and 6 still leave a table to weight, so they are passed on as 6 and 7 and the
    // computation goes on.
    if (liftbError == 5)
        IERROR = 6;
    else if (liftbError == 6)
        IERROR = 7;
    else if (liftbError != 0)
        return;  // the table was refused: there is nothing to weight

    const int numout = NUMOUT == 0 ? NFIN : NUMOUT;
    // k counts the closed groups: with numout 85, k = 18 groups (0-1, 1-5, 5-10, ..., 80-85), and
    // a(19) = 85 opens the last group.
    const int k = numout / 5 + 1;
    auto& a = storage.age;
    a[1] = 0;
    a[2] = 1;
    for (int i = 3; i <= k + 1; ++i) a[i] = 5 * (i - 2);

    Array2<double> table(ARRAY, 101);
    constexpr int kL = 5, kS = 6;
    for (int i = 1; i <= k; ++i)
        C[i - 1] = std::exp(-R * (a[i] + a[i + 1]) / 2.0) * table(a[i] + 1, kL);
    const double s = table(numout - 5 + 1, kS);
    // Beyond the last closed group each further five years scales the weight by s·exp(-5R), and
    // that series sums to C[k-1]·s/(exp(5R) - s). With R = 0 and s = 0.5 the open group equals the
    // last closed one. The result is positive only while exp(5R) exceeds s.
    C[k] = C[k - 1] * s / (std::exp(5.0 * R) - s);

    double total = 0.0;
    for (int i = 0; i <= k; ++i) total += C[i];
    // BR comes from the unscaled total before the weights are divided by it: a total of 2,000,000
    // gives BR 0.05.
    BR = 100000.0 / total;
    for (int i = 0; i <= k; ++i) C[i] /= total;
    CUM[0] = C[0];
    for (int i = 1; i <= k; ++i) CUM[i] = CUM[i - 1] + C[i];

    if (NPLT != 2) writeDistribution(k, numout, C, CUM, BR, R);
}

}  // namespace kalv::lib

KALV_REGISTER_COMPUTATION(STABLE, kalv::lib::STABLE);
