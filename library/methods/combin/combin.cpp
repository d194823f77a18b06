/*
 * Builds a model life table whose adult mortality follows the table matched to E20 and whose child
 * mortality comes from survivorship at ages 1 and 5. COMBIN checks its inputs, matches the adult
 * table with MATCH and copies its five-year probabilities into working storage. It then takes the
 * child probabilities from SL1 and SL5 directly, or from a second matched table when only SL5 is
 * given. BESTFT predicts the groups 5 to 20 from them, and LIFTB turns the combined probabilities
 * into the table in ARRAY. The storage `w` is shared by all the helpers and is reused on every
 * call.
 */
#include "combin/combin.h"

#include <array>
#include <string>

#include "bestft/bestft.h"
#include "computation.h"
#include "fortran_array.h"
#include "labels.h"
#include "liftb/liftb.h"
#include "match/match.h"
#include "report.h"
#include "single_precision.h"

namespace kalv::lib {

namespace {

constexpr std::string_view kBanner = "b5 \"*** ERROR IN COMBIN FOR DATA SET \" a72";

// Working storage of the method.
struct CombinStorage {
    std::array<double, 101> combined{};  // combined probabilities of dying by starting age
    std::array<double, 101> adult{};     // the adult model table's probabilities
    std::array<double, 18> observed{};   // what BESTFT fits: groups 0-1, 1-5 and 20-25
    std::array<double, 18> pattern{};    // the family's pattern for families 6 to 9
    std::array<double, 54> fitted{};     // BESTFT's predictions
    std::array<double, 19 * 9 * 50> qres{};
    std::array<double, 50> cmpval{};
    std::array<std::int32_t, 50> iqflag{};
};
CombinStorage w;

// MATCH for one table, with the caller's files (IOPENF 0) and no report but error texts.
void matchOne(std::span<char> label, std::int32_t sex, std::int32_t family, std::int32_t nparm,
              std::int32_t nage, double value, std::span<double> array) {
    std::int32_t nplt = 2, inner = 0, code = 0;
    double cmp2 = 0.0, rnge = 0.0;
    std::array<double, 18> ave{};
    std::string name(1, ' ');
    MATCH(label, sex, family, nparm, nage, value, cmp2, rnge, ave, array, nplt, w.qres, w.cmpval,
          w.iqflag, std::span<char>(name), inner, code);
}

// Reads column 8 at age 0 and accepts values from 19.95 to 80.05, as single-precision constants.
bool lifeExpectancyInRange(const Array2<double>& table) {
    const double e0 = table(1, 8);
    return !(e0 > single(80.05f) || e0 < single(19.95f));
}

// BESTFT's two-component predictions of the groups 1-5 to 15-20 for an observed child
// probability in `childGroup` (1 or 2) and the adult table's q(20,5).
std::array<double, 4> fitChildAges(std::span<char> label, int sex, int family, int childGroup,
                                   double childQ, double q20) {
    // Zeroing first means BESTFT sees only the chosen child group and index 6, the adult q(20,5);
    // every other observed entry is left as zero.
    w.observed.fill(0.0);
    w.observed[childGroup - 1] = childQ;
    w.observed[6 - 1] = q20;
    // Families 1 to 5 go to BESTFT by number. Higher families pass 0, and w.pattern carries their
    // pattern, which COMBIN fills from the adult table beforehand.
    std::int32_t nsex = sex, nreg = family <= 5 ? family : 0, nplt = 2, nmax = 0, inner = 0,
                 code = 0;
    std::string name(1, ' ');
    BESTFT(label, nsex, nreg, w.observed, w.pattern, w.fitted, nplt, nmax, std::span<char>(name),
           inner, code);
    // The predictions are read as a three-row array; the values returned are columns 2 to 5 of its
    // second row.
    Array2<double> cf(w.fitted, 3);
    return {cf(2, 2), cf(2, 3), cf(2, 4), cf(2, 5)};
}

void writeTableError(std::span<char> label) {
    report::write(std::string("/ / / / ") + std::string(kBanner) +
                      " / b5 \"CALC\" \"ULATION OF MODEL LIFE TABLE WAS NOT SUCCESSFUL AND NO "
                      "TABLE\" \" WAS PRINTED.\" / b5 \"PLEASE CHECK INPUT DATA FOR POSSIBLE "
                      "ERROR.\"",
                  {label});
}

}  // namespace

void COMBIN(std::span<char> LABEL, std::int32_t& NSEX, std::int32_t& NREG, double& E20, double& SL1,
            double& SL5, std::span<double> ARRAY, std::int32_t& NPLT, std::int32_t& IOPENF,
            std::int32_t& IERROR) {
    IERROR = 0;
    report::ReportFiles files(IOPENF, report::Files::ReportAndTable);

    // NaN survivorship fails every comparison, so it is refused by asking for the valid range.
    if (!(SL1 >= 0.0 && SL1 <= 99999.0) || !(SL5 >= 0.0) || (SL1 != 0.0 && SL1 - SL5 < 1.0)) {
        IERROR = 3;
        report::write(std::string("\" \" / ") + std::string(kBanner) +
                          " / b5 \"SURVIVORSHIP AT AGE 1 (SL1) AND AGE 5 (SL5) ARE \" f9.1 \" AND "
                          "\" f9.1 \" RESPECTIVELY.\" / b5 \"SL1 AND SL5 MUST BE IN THE \" \"RANGE "
                          "OF 0 AND 99999, AND SL1 MUST BE GREATER THAN SL5\"",
                      {LABEL, SL1, SL5});
        return;
    }
    if (NSEX != 1 && NSEX != 2)
        IERROR = 1;
    else if (NREG < 1 || NREG > 9)
        IERROR = 2;
    if (IERROR != 0) {
        report::write(std::string("\" \" / ") + std::string(kBanner) +
                          " / b5 \"ERROR\" \" DETECTED IN AT LEAST ON OF THE FOLLOWING INPUT "
                          "VARIABLES:\" / / b5 \"SEX MUST BE A VALUE OF 1 OR 2, AND WAS GIVEN AS "
                          "\" i4 / b5 \"MODEL LIFE TABLE PATTERN MUST BE A VALUE FROM 1 TO 9. THE "
                          "\" \"VALUE GIVEN WAS \" i3",
                      {LABEL, NSEX, NREG});
        return;
    }

    Array2<double> table(ARRAY, 101);
    // Ages 5 to lastClosed are copied from the adult table. The later LIFTB call then ends at 85
    // or 80.
    const int lastClosed = NREG <= 5 ? 80 : 75;  // the last closed group ends at 85 or 80

    matchOne(LABEL, NSEX, NREG, 4, 20, E20, ARRAY);
    if (!lifeExpectancyInRange(table)) {
        IERROR = 5;
        writeTableError(LABEL);
        return;
    }
    w.combined.fill(0.0);
    w.adult.fill(0.0);
    // Only entries at multiples of five are set, indexed by starting age; the rest stay zero.
    // Entries at 5, 10 and 15 are overwritten below by BESTFT's values, so only ages 20 and up
    // keep the adult table's probabilities.
    for (int x = 5; x <= lastClosed; x += 5) w.combined[x] = w.adult[x] = table(x + 1, 2);
    const double q20 = table(20 + 1, 2);
    // For families 6 to 9 the pattern is the adult table's q0, q1 and q(x,5) for x = 5 to 75.
    if (NREG > 5) {
        w.pattern.fill(0.0);
        w.pattern[0] = table(1, 2);
        w.pattern[1] = table(2, 2);
        for (int i = 3; i <= 17; ++i) w.pattern[i - 1] = table(5 * (i - 2) + 1, 2);
    }

    const bool haveL1 = SL1 != 0.0, haveL5 = SL5 != 0.0;
    double q0 = 0.0, q1 = 0.0;
    // For example, SL1 90000 and SL5 85000 give q0 = 1 - 90000/100000 = 0.1 and q1 = 1 -
    // 85000/90000, about 0.0556.
    if (haveL1 && haveL5) {
        q0 = 1.0 - SL1 / 100000.0;
        q1 = 1.0 - SL5 / SL1;
    } else if (haveL1) {
        q0 = 1.0 - SL1 / 100000.0;
    } else if (haveL5) {
        // This match overwrites ARRAY. That is why the adult probabilities and q20 were copied out
        // above, before this call.
        matchOne(LABEL, NSEX, NREG, 3, 5, SL5, ARRAY);
        if (!lifeExpectancyInRange(table)) {
            IERROR = 6;
            writeTableError(LABEL);
            return;
        }
        q0 = table(1, 2);
        q1 = table(2, 2);
    } else {
        IERROR = 4;
        report::write(std::string("\" \" / ") + std::string(kBanner) +
                          " / b5 \"NO DATA WAS SUPPLIED FOR SURVIVORSHIP AT AGE 1 OR AGE 5.\"",
                      {LABEL});
        return;
    }

    const auto fromInfant = fitChildAges(LABEL, NSEX, NREG, 1, q0, q20);
    w.combined[0] = q0;
    // With only SL1, q1 and the groups 5 to 15 are all BESTFT's predictions from q0. Otherwise q1
    // is kept as observed, and each of those groups is the mean of the predictions from q0 and
    // from q1.
    if (haveL1 && !haveL5) {
        w.combined[1] = fromInfant[0];
        for (int k = 1; k <= 3; ++k) w.combined[5 * k] = fromInfant[k];
    } else {
        const auto fromChild = fitChildAges(LABEL, NSEX, NREG, 2, q1, q20);
        w.combined[1] = q1;
        for (int k = 1; k <= 3; ++k) w.combined[5 * k] = (fromInfant[k] + fromChild[k]) / 2.0;
    }

    // Any other NPLT returns with the probabilities in w.combined but no LIFTB call, so ARRAY
    // keeps the last matched model table.
    if (NPLT != 0 && NPLT != 1) return;
    if (NPLT == 0) report::write("\" \" / b4 a72", {LABEL});
    const auto& system = report::modelSystemName(NREG);
    report::write(
        "/ / b33 a8 a7 \"MODEL LIFE TABLE FOR THE\" 2*a8 / b33 \"PATTERN OF THE\" a8 \"SEX "
        "TRANSFORMED TO BE CONSISTENT\"",
        {system[0], system[1], report::kFamilyName[NREG][0], report::kFamilyName[NREG][1],
         report::kSexName[NSEX]});
    if (haveL1 && haveL5)
        report::write("b33 \"WITH E(20)=\" f7.3 \", I(1)=\" f7.0 \" AND I(5)=\" f7.0 / / / /",
                      {E20, SL1, SL5});
    else if (haveL5)
        report::write("b33 \"WITH E(20)=\" f7.3 \" AND I(5)=\" f7.0 / / / /", {E20, SL5});
    else
        report::write("b33 \"WITH E(20)=\" f7.3 \" AND I(1)=\" f7.0 / / / /", {E20, SL1});

    // nfin matches lastClosed plus five, so LIFTB's last age follows the family's open age.
    std::int32_t npg = 1, nfin = NREG <= 5 ? 85 : 80, numout = 0, ntype = 1, nplt = 1, inner = 0,
                 code = 0;
    LIFTB(LABEL, npg, nfin, numout, ntype, NSEX, nplt, w.combined, ARRAY, inner, code);
}

}  // namespace kalv::lib

KALV_REGISTER_COMPUTATION(COMBIN, kalv::lib::COMBIN);
