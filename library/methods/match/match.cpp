// MATCH: searches a model life table family for the level at which one column of the table takes
// a given value at a given age, builds that table, and does so for each value of a series.
#include "match.h"

#include <array>
#include <cmath>
#include <string_view>

#include "computation.h"
#include "fortran_array.h"
#include "icm/icm.h"
#include "labels.h"
#include "liftb/liftb.h"
#include "mltdata/mltdata.h"
#include "report.h"
#include "single_precision.h"

namespace kalv::lib {

namespace {

constexpr int kMaxTables = 50;
constexpr int kCdTrials = 20;
constexpr int kLogitTrials = 40;

// Relative closeness at which a trial table is accepted, and the distance within which a stalled
// logit search still counts as having reached the value.
const double kTolerance = single(5e-6f);
const double kStallTolerance = single(0.01f);
const double kSeriesSlack = single(0.01f);

// Range of e(0) that a model table may have.
const double kLowestE0 = single(19.95f);
const double kHighestE0 = single(80.05f);
const double kHighestE0Own = single(90.05f);

// Bounds of the logit level alpha: those of the Orvanta patterns, then those of every family.
const double kOrvantaLowestMales = -18.0;
const double kOrvantaLowestFemales = single(-10.6f);
const double kOrvantaHighest = single(5.65f);
const double kLowestAlpha = -35.0;
const double kHighestAlpha = 12.0;

// Columns of the life table array.
constexpr int kColM = 1, kColQ = 2, kColL = 3, kColS = 6, kColE = 8;

// The report's layouts.
constexpr std::string_view kTitleLayout =
    R"L(/ / / / b25 a8 a7 "MODEL LIFE TABLE FOR THE" 2*a8 / b25 "PATTERN OF THE" a8 "SEX WITH A VALUE OF " a1 "(" i2 ")=" f11.5 / b25 "FOR THE STUDY OF " a40 / /)L";
constexpr std::string_view kOwnTitleLayout =
    R"L(/ / / / b25 "USER SUPPLIED MODEL LIFE TABLE FOR THE " a32 / b25 "PATTERN OF THE" a8 "SEX WITH A VALUE OF " a1 "(" i2 ")=" f11.5 / b25 "FOR THE STUDY OF " a40 / /)L";
constexpr std::string_view kNewPage = R"L("$")L";

constexpr std::string_view kTableHeader =
    R"L(/ / "age,""m(x,n)"",""q(x,n)"",l(x),""d(x,n)"",""L(x,n)"",""S(x,n)"",T(x),E(x),""A(x,n)""")L";
constexpr std::string_view kTableRow =
    R"L(b1 i4 "," f10.8 "," f10.8 "," f10.1 "," f10.1 "," f10.1 "," f10.8 "," f10.1 "," f10.4 "," f10.5)L";
constexpr std::string_view kTableOpenRow =
    R"L(b1 i4 "," f10.8 "," f10.8 "," f10.1 "," f10.1 "," f10.1 "," "  ....." "," f10.1 "," f10.4 "," f10.5)L";

constexpr std::string_view kIterationWarning =
    R"L(/ / b5 "*** WARNING IN MATCH FOR DATA SET " a40 / b5 "ITERATION LIMIT EXCEEDED ATTEMPTING TO INTERPOLATE FOR MODEL " "LIFE TABLE" / b5 "MODEL LIFE TABLE NOT PRINTED" / / /)L";
constexpr std::string_view kLimitError =
    R"L("$" / b5 "*** ERROR IN MATCH FOR DATA SET " a40 / b5 "EXECUTION STOPPED BECAUSE LIMIT OF 50 CALCULATED LIFE TABLES " "PERMITTED.")L";
constexpr std::string_view kParameterError =
    R"L(" " / b5 "*** ERROR IN MATCH FOR DATA SET " a40 / b5 "INPUT ERROR IN AT LEAST ONE OF THE FOLLOWING PARAMETERS:" / / b5 "SEX MUST BE 1 OR 2. SEX =" i4 / b5 "MODEL LIFE TABLE PATTERN " "MUST BE BETWEEN 0 AND 9. THE CODE ENTERED IS" i4 / b5 "MODEL LIFE TABLE COLUMN IS INDICATED BY A VALUE BETWEEN 1 " "AND 4. THE CODE ENTERED IS" i4)L";
constexpr std::string_view kPatternRangeError =
    R"L(" " / b5 "*** ERROR IN MATCH FOR DATA SET " a40 / b5 "INPUT " "USER DEFINED MODEL Q(X,N) VALUES MUST BE BETWEEN 0 AND 1. " "Q(X,N) VALUES ENTERED ARE:" / 2(/ b1 10*f8.5))L";
constexpr std::string_view kPatternLengthError =
    R"L(" " / b5 "*** ERROR IN MATCH FOR DATA SET " a40 / b5 "AT LEAST 14 CONSECUTIVE INPUT Q(X,N) VALUES FOR THE USER DEFI" "NED MODEL ARE REQUIRED" / b5 "(I.E., THROUGH AGE GROUP 60-65), " "BUT ONLY" i3 " ARE SUPPLIED.")L";
constexpr std::string_view kAgeRangeError =
    R"L(" " / b5 "*** ERROR IN MATCH FOR DATA SET " a40 / b5 "THE VALUE FOR ""AGE"" MUST BE BETWEEN 0 AND" i3 " FOR THIS " "TABLE." / b5 "A VALUE OF " i4 " IS GIVEN.")L";
constexpr std::string_view kE0RangeError =
    R"L(/ / b5 "*** ERROR IN MATCH FOR DATA SET " a40 / b5 "REQUESTED PARAMETER RELATES TO A LIFE TABLE WITH A LIFE " / b5 "EXPECTANCY AT BIRTH OUTSIDE THE RANGE OF 20 YEARS " "TO 80 YEARS." / b5 "NO MODEL LIFE TABLE CALCULATED FOR " a1 "(" i2 ")=" f11.5)L";
constexpr std::string_view kE0RangeErrorOwn =
    R"L(/ / b5 "*** ERROR IN MATCH FOR DATA SET " a40 / b5 "REQUESTED PARAMETER RELATES TO A LIFE TABLE WITH A LIFE " / b5 "EXPECTANCY AT BIRTH OUTSIDE THE RANGE OF 20 YEARS " "TO 90 YEARS." / b5 "NO MODEL LIFE TABLE CALCULATED FOR " a1 "(" i2 ")=" f11.5)L";
constexpr std::string_view kAgeGridError =
    R"L(" " / b5 "*** ERROR IN MATCH FOR DATA SET " a40 / b5 """AGE"" MUST BE A MULTIPLE OF 5 WHEN " "GREATER THAN AGE 5." / b5 "A VALUE OF " i4 " WAS GIVEN.")L";
constexpr std::string_view kLevelError =
    R"L(" " / b5 "*** ERROR IN MATCH FOR DATA SET " a40 / b5 "COULD NOT SET LIFE TABLE TO REQUESTED LEVEL.")L";
constexpr std::string_view kAgeColumnError =
    R"L(" " / b5 "*** ERROR IN MATCH FOR DATA SET " a40 / b5 """AGE"" MAY BE SET TO 2, 3 OR 4 ONLY FOR SURVIVORS TO " "AGE 2, 3 OR 4, NOT FOR M(X,N), Q(X,N) OR E(X).")L";

// Starting age of abridged age group i (1: 0-1, 2: 1-5, 3: 5-10, ...).
int startAge(int i) { return mltdata::ageRow(i) - 1; }

// Number of age groups of a family's tables; for the caller's own pattern, the position of its
// last non-zero value (1 when there is none).
int groupCount(int family, std::span<const double> AVE) {
    if (family >= 1 && family <= 5) return mltdata::kLogitGroups;
    if (family >= 6) return mltdata::kCdGroups;
    int n = 1;
    for (int i = 1; i <= 18; ++i)
        if (AVE[i - 1] != 0) n = i;
    return n;
}

// The relative distance of a trial's value from the value sought. The distance is taken relative
// to the size of the value, so a negative value can never be met by chance, and absolutely for a
// value of 0.
double distance(double V, double v) {
    return v == 0 ? std::fabs(V - v) : std::fabs(V - v) / std::fabs(v);
}

enum class Search { Found, NoLevel, Stalled };

class Matcher {
  public:
    Matcher(std::span<char> label, std::int32_t nsex, std::int32_t nreg, std::int32_t nparm,
            std::int32_t nage, std::span<double> ave, std::span<double> array)
        : label_(label),
          nsex_(nsex),
          nreg_(nreg),
          nparm_(nparm),
          nage_(nage),
          ave_(ave),
          array_(array, 101) {}

    // Reads the family's coefficients; a non-zero code when the caller's pattern is refused.
    int loadFamily() {
        n_ = groupCount(nreg_, ave_);
        if (nreg_ >= 6) return 0;
        for (int i = 1; i <= mltdata::kLogitGroups; ++i)
            comp_[i] = mltdata::logitComponent(nsex_, i);
        if (nreg_ >= 1) {
            for (int i = 1; i <= n_; ++i) mean_[i] = mltdata::logitMean(nreg_, nsex_, i);
            return 0;
        }
        if (n_ < 14) {
            report::write(kPatternLengthError, {label_, n_});
            return 5;
        }
        for (int i = 1; i <= n_; ++i) {
            const double q = ave_[i - 1];
            if (!(q > 0 && q < 1)) {
                report::write(kPatternRangeError, {label_, ave_.subspan(0, n_)});
                return 4;
            }
        }
        for (int i = 1; i <= n_; ++i) {
            const double q = ave_[i - 1];
            mean_[i] = 0.5 * std::log(q / (1 - q));
        }
        return 0;
    }

    int groups() const { return n_; }
    int openAge() const { return 5 * n_ - 5; }

    // Searches the level of the family; leaves the probabilities of the level found in q_.
    Search search(double v) {
        // A value that is not a number can never be met; without this the searches would settle
        // on a bound and return a table for it.
        if (!std::isfinite(v)) return Search::Stalled;
        return nreg_ >= 6 ? searchCoaleDemeny(v) : searchLogit(v);
    }

    // Builds the whole table of the current probabilities; NPLT 1 also prints it.
    void buildTable(std::int32_t nplt) {
        std::int32_t npg = 0, nfin = openAge(), numout = 0, ntype = 1, nsex = nsex_, iopenf = 0,
                     ierror = 0;
        LIFTB(label_, npg, nfin, numout, ntype, nsex, nplt, q_, array_.data(), iopenf, ierror);
    }

    // For a caller that wants only the q column: everything else cleared.
    void leaveProbabilitiesOnly() {
        for (double& x : array_.data()) x = 0;
        for (int i = 1; i <= n_; ++i) array_(mltdata::ageRow(i), kColQ) = q_[startAge(i)];
        array_(mltdata::ageRow(n_ + 1), kColQ) = 1;
    }

    // The rows of the completed table, ages 0 to the open age, into the table file and QRES.
    void keepTable(Array3<double>& qres, int k) {
        report::writeTable(kTableHeader);
        for (int r = 1; r <= n_ + 1; ++r) {
            const int row = mltdata::ageRow(r);
            auto c = [&](int col) { return array_(row, col); };
            if (r <= n_)
                report::writeTable(kTableRow,
                                   {row - 1, c(1), c(2), c(3), c(4), c(5), c(6), c(7), c(8), c(9)});
            else
                report::writeTable(kTableOpenRow,
                                   {row - 1, c(1), c(2), c(3), c(4), c(5), c(7), c(8), c(9)});
            for (int col = 1; col <= 9; ++col) qres(r, col, k) = c(col);
        }
        qres(n_ + 1, kColS, k) = 0;
    }

  private:
    // Coale-Demeny trial table at expectation of life e at age 10: the mean of the linear and
    // logarithmic regressions where the logarithmic one is lower, the logarithmic one at low
    // mortality where it is higher, else the linear one.
    void setCoaleDemeny(double e) {
        for (int i = 1; i <= mltdata::kCdGroups; ++i) {
            const mltdata::CdCoefficients c = mltdata::cdCoef(nreg_, nsex_, i);
            const double qlin = c.A + c.B * e;
            const double qlog = std::pow(10.0, c.A2 + c.B2 * e) / 10000;
            double q = qlin;
            if (qlog < qlin)
                q = (qlin + qlog) / 2;
            else if (qlog > qlin && e > 54)
                q = qlog;
            q_[startAge(i)] = q;
        }
    }

    void setLogit(double alpha) {
        for (int i = 1; i <= n_; ++i) {
            const double y = 2 * (mean_[i] + alpha * comp_[i]);
            q_[startAge(i)] = std::exp(y) / (1 + std::exp(y));
        }
    }

    // The trial table's value of the matched column at the matched age.
    double trialValue() {
        if (nparm_ == 2) {
            array_(nage_ + 1, kColQ) = q_[nage_];
            return q_[nage_];
        }
        if (nparm_ == 3) {
            array_(1, kColL) = 100000;
            array_(2, kColL) = (1 - q_[0]) * array_(1, kColL);
            array_(6, kColL) = (1 - q_[1]) * array_(2, kColL);
            for (int x = 5; x < nage_; x += 5)
                array_(x + 6, kColL) = (1 - q_[x]) * array_(x + 1, kColL);
            if (nage_ >= 2 && nage_ <= 4) {
                std::array<double, 18> qxmx{};
                std::array<double, 6> slx{};
                std::array<double, 8> t{};
                std::array<double, 6> qs{};
                qxmx[0] = q_[0];
                qxmx[1] = q_[1];
                qxmx[2] = q_[5];
                std::int32_t nplt = 2, iopenf = 0, ierror = 0;
                ICM(label_, qxmx, slx, nplt, t, qs, iopenf, ierror);
                for (int x = 2; x <= 4; ++x) array_(x + 1, kColL) = slx[x];
            }
            return array_(nage_ + 1, kColL);
        }
        buildTable(2);
        return array_(nage_ + 1, nparm_ == 1 ? kColM : kColE);
    }

    // Regula falsi on e(10) between the two kept trials, replacing the farther one each time.
    Search searchCoaleDemeny(double v) {
        double lo = 0, hi = 100, vlo = 0, vhi = 0;
        for (int trial = 1; trial <= kCdTrials; ++trial) {
            double e;
            if (trial == 1) {
                e = 45;
            } else if (trial == 2) {
                e = 55;
            } else {
                if (vhi == vlo) return Search::Found;
                e = lo + (hi - lo) * (v - vlo) / (vhi - vlo);
                if (!(e >= 20)) e = 20;
                if (e > 99) e = 99;
            }
            setCoaleDemeny(e);
            const double V = trialValue();
            if (distance(V, v) < kTolerance) return Search::Found;
            if (std::fabs(e - lo) > std::fabs(e - hi)) {
                lo = e;
                vlo = V;
            } else {
                hi = e;
                vhi = V;
            }
        }
        return Search::NoLevel;
    }

    // Secant steps on the logit level alpha.
    Search searchLogit(double v) {
        const double lowest = nreg_ == 0   ? kLowestAlpha
                              : nsex_ == 1 ? kOrvantaLowestMales
                                           : kOrvantaLowestFemales;
        const double highest = nreg_ == 0 ? kHighestAlpha : kOrvantaHighest;
        double alpha = 0, V = 0, prevAlpha = 0, prevV = -1;
        for (int trial = 1; trial <= kLogitTrials; ++trial) {
            double next;
            if (trial == 1)
                next = -2;
            else if (trial == 2)
                next = 2;
            else
                next = alpha - (V - v) * (alpha - prevAlpha) / (V - prevV);
            if (trial >= 2) {
                prevAlpha = alpha;
                prevV = V;
            }
            alpha = next;
            if (!(alpha >= lowest)) alpha = lowest;
            if (alpha > highest) alpha = highest;
            setLogit(alpha);
            V = trialValue();
            if (distance(V, v) < kTolerance) return Search::Found;
            if (V == prevV)
                return distance(V, v) > kStallTolerance ? Search::Stalled : Search::Found;
        }
        return Search::NoLevel;
    }

    std::span<char> label_;
    std::int32_t nsex_, nreg_, nparm_, nage_;
    std::span<const double> ave_;
    Array2<double> array_;

    int n_ = 0;
    std::array<double, 19> mean_{};  // by age group 1..18
    std::array<double, 19> comp_{};
    std::array<double, 101> q_{};  // model probabilities by starting age
};

}  // namespace

void MATCH(std::span<char> LABEL, std::int32_t& NSEX, std::int32_t& NREG, std::int32_t& NPARM,
           std::int32_t& NAGE, double& CMP, double& CMP2, double& RNGE, std::span<double> AVE,
           std::span<double> ARRAY, std::int32_t& NPLT, std::span<double> QRES,
           std::span<double> CMPVAL, std::span<std::int32_t> IQFLAG, std::span<char> LBLAVE,
           std::int32_t& IOPENF, std::int32_t& IERROR) {
    IERROR = 0;
    report::ReportFiles files(IOPENF, report::Files::ReportAndTable);
    Array2<double> table(ARRAY, 101);
    Array3<double> qres(QRES, 19, 9);
    for (double& x : CMPVAL) x = 0;
    for (std::int32_t& x : IQFLAG) x = 0;
    table(1, kColE) = 0;

    if (NSEX < 1 || NSEX > 2 || NREG < 0 || NREG > 9 || NPARM < 1 || NPARM > 4) {
        report::write(kParameterError, {LABEL, NSEX, NREG, NPARM});
        IERROR = 3;
        return;
    }
    if (NAGE >= 2 && NAGE <= 4 && NPARM != 3) {
        report::write(kAgeColumnError, {LABEL});
        IERROR = 10;
        return;
    }
    // The bound of the family asked for, also when a negative age is refused before the family's
    // data are read.
    const int groups = groupCount(NREG, AVE);
    const int bound = NPARM == 2 ? 5 * groups - 10 : 5 * groups - 5;
    if (NAGE < 0) {
        report::write(kAgeRangeError, {LABEL, bound, NAGE});
        IERROR = 6;
        return;
    }
    if (NAGE > 5 && NAGE % 5 != 0) {
        report::write(kAgeGridError, {LABEL, NAGE});
        IERROR = 8;
        return;
    }

    double step = std::fabs(RNGE);
    if (CMP2 < CMP) step = -step;
    const double limit = CMP2 + kSeriesSlack * step;
    const std::string_view letter = report::kColumnLetter[NPARM];

    Matcher matcher(LABEL, NSEX, NREG, NPARM, NAGE, AVE, ARRAY);
    if (int code = matcher.loadFamily(); code != 0) {
        IERROR = code;
        return;
    }
    if (NAGE > bound) {
        report::write(kAgeRangeError, {LABEL, bound, NAGE});
        IERROR = 6;
        return;
    }
    const int n = matcher.groups();
    const bool printed = NPLT == 0 || NPLT == 1;

    double v = CMP;
    for (int k = 1;; ++k) {
        if (NPLT == 0 && k >= 2) report::write(kNewPage);
        if (printed && NREG == 0)
            report::write(kOwnTitleLayout,
                          {LBLAVE, report::kSexName[NSEX], letter, NAGE, v, LABEL});
        else if (printed) {
            const auto& system = report::modelSystemName(NREG);
            const auto& family = report::kFamilyName[NREG];
            report::write(kTitleLayout, {system[0], system[1], family[0], family[1],
                                         report::kSexName[NSEX], letter, NAGE, v, LABEL});
        }

        const Search found = matcher.search(v);
        if (found == Search::NoLevel) {
            report::write(kIterationWarning, {LABEL});
            IERROR = 1;
            return;
        }
        if (found == Search::Stalled) {
            report::write(kLevelError, {LABEL});
            IERROR = 9;
            return;
        }
        if (NPLT == 4) {
            matcher.leaveProbabilitiesOnly();
            return;
        }

        matcher.buildTable(2);
        const double e0 = table(1, kColE);
        const double highest = NREG == 0 ? kHighestE0Own : kHighestE0;
        if (!(e0 >= kLowestE0 && e0 <= highest)) {
            if (NPLT == 2) report::write(kNewPage);
            if (NPLT >= 0 && NPLT <= 2)
                report::write(NREG == 0 && e0 > highest ? kE0RangeErrorOwn : kE0RangeError,
                              {LABEL, letter, NAGE, v});
            IERROR = 7;
            return;
        }

        CMPVAL[k - 1] = v;
        IQFLAG[k - 1] = n + 1;
        matcher.keepTable(qres, k);
        if (printed) matcher.buildTable(1);

        if (RNGE == 0) return;
        v += step;
        if ((step > 0 && v > limit) || (step < 0 && v < limit)) return;
        if (k == kMaxTables) {
            report::write(kLimitError, {LABEL});
            IERROR = 2;
            return;
        }
    }
}

}  // namespace kalv::lib

KALV_REGISTER_COMPUTATION(MATCH, kalv::lib::MATCH);
