#include "family_tables.h"

#include <cmath>

#include "icm/icm.h"
#include "liftb/liftb.h"

namespace kalv::modelcalc {

namespace {

// A level whose own value lies this close to the value sought (relative to its size) is taken
// as it stands; a mixture of two levels is accepted this close.
constexpr double kLevelTolerance = 1e-9;
constexpr double kMixTolerance = 1e-10;
// A search that has narrowed down to nothing without meeting the value: within this distance
// (relative) the value counts as met, beyond it not.
constexpr double kStallTolerance = 0.01;
constexpr int kFalsePositionTrials = 60;

double distance(double V, double v) {
    return v == 0 ? std::fabs(V - v) : std::fabs(V - v) / std::fabs(v);
}

double logit(double q) { return std::log(q / (1 - q)); }
double logistic(double y) { return 1 / (1 + std::exp(-y)); }

// Survivors l(x) of the table at an age 0, 1 or a multiple of 5 (radix 100000), in LIFTB's own
// order of the products, so the values agree with its table to the last bit.
double survivors(const GroupValues& q, int age) {
    double l = 100000.0;
    if (age == 0) return l;
    l = (1.0 - q[0]) * l;
    if (age == 1) return l;
    l = (1.0 - q[1]) * l;
    for (int k = 3; groupStart(k) < age; ++k) l = (1.0 - q[static_cast<std::size_t>(k - 1)]) * l;
    return l;
}

// The end of an interval starting at `age`: the given width, or the next age-group boundary.
int intervalEnd(const Indicator& indicator) {
    if (indicator.width != 0) return indicator.age + indicator.width;
    return indicator.age == 0 ? 1 : indicator.age == 1 ? 5 : indicator.age + 5;
}

}  // namespace

bool buildLifeTable(const GroupValues& q, int sex, std::int32_t nplt, std::span<char> label,
                    LifeTable& table) {
    std::array<double, 101> qxmx{};
    for (int k = 1; k <= kGroups; ++k)
        qxmx[static_cast<std::size_t>(groupStart(k))] = q[static_cast<std::size_t>(k - 1)];
    std::int32_t npg = 0, nfin = 100, numout = 0, ntype = 1, nsex = sex, iopenf = 0, ierror = 0;
    std::int32_t detail = nplt;
    lib::LIFTB(label, npg, nfin, numout, ntype, nsex, detail, qxmx, table.data(), iopenf, ierror);
    return ierror != 1 && ierror != 2 && ierror != 3 && ierror != 4;
}

FamilyTables::FamilyTables(std::span<const double> modtab, int sex, int family, int levels)
    : modtab_(modtab), sex_(sex), family_(family), levels_(levels) {}

GroupValues FamilyTables::level(int L) const {
    GroupValues q{};
    for (int k = 1; k <= kGroups; ++k) {
        const std::size_t i = static_cast<std::size_t>((sex_ - 1) + 2 * (family_ - 1) +
                                                       18 * (L - 1) + 1800 * (k - 1));
        q[static_cast<std::size_t>(k - 1)] = modtab_[i];
    }
    return q;
}

bool FamilyTables::usable() const {
    if (levels_ < 2 || levels_ > kMaxLevels) return false;
    for (int L = 1; L <= levels_; ++L)
        for (double v : level(L))
            if (!(v > 0 && v < 1)) return false;
    return true;
}

int highestAge(int column) { return column == 2 ? 95 : 100; }

bool intervalValid(const Indicator& indicator) {
    if (indicator.column != 1 && indicator.column != 2) return true;
    if (indicator.width == 0) return true;
    const long long end = static_cast<long long>(indicator.age) + indicator.width;
    return indicator.width > 0 && end <= 100 && (end == 1 || end % 5 == 0);
}

double indicatorValue(const Indicator& indicator, const GroupValues& q, int sex,
                      std::span<char> label, LifeTable& table) {
    const int x = indicator.age;
    switch (indicator.column) {
        case 2: {
            if (indicator.width == 0) {
                int k = 1;
                while (groupStart(k) < x) ++k;
                return q[static_cast<std::size_t>(k - 1)];
            }
            return 1.0 - survivors(q, intervalEnd(indicator)) / survivors(q, x);
        }
        case 3: {
            if (x < 2 || x > 4) return survivors(q, x);
            // Single years 2 to 4 by the library's interpolation of early-age mortality.
            std::array<double, 18> qxmx{};
            qxmx[0] = q[0];
            qxmx[1] = q[1];
            qxmx[2] = q[2];
            std::array<double, 6> slx{}, qs{};
            std::array<double, 8> params{};
            std::int32_t nplt = 2, iopenf = 0, ierror = 0;
            lib::ICM(label, qxmx, slx, nplt, params, qs, iopenf, ierror);
            return slx[static_cast<std::size_t>(x)];
        }
        default:
            break;
    }
    if (!buildLifeTable(q, sex, 2, label, table)) return std::nan("");
    if (indicator.column == 4) return table(x, kColE);
    if (indicator.width == 0) return table(x, kColM);
    // The deaths of the interval over its person-years (the rows of ages 2 to 4 hold none).
    const int end = intervalEnd(indicator);
    double years = 0;
    for (int age = x; age < end; ++age) years += table(age, kColLL);
    return (table(x, kColL) - table(end, kColL)) / years;
}

LevelMatcher::LevelMatcher(const FamilyTables& tables, const Indicator& indicator,
                           std::span<char> label)
    : tables_(tables), indicator_(indicator), label_(label) {
    values_.resize(static_cast<std::size_t>(tables.levels()) + 1);
    for (int L = 1; L <= tables.levels(); ++L) {
        const double v = valueOf(tables.level(L));
        if (!std::isfinite(v)) ready_ = false;
        values_[static_cast<std::size_t>(L)] = v;
    }
}

double LevelMatcher::valueOf(const GroupValues& q) {
    return indicatorValue(indicator_, q, tables_.sex(), label_, work_);
}

GroupValues LevelMatcher::mixture(int L, double share) const {
    const GroupValues lower = tables_.level(L), upper = tables_.level(L + 1);
    GroupValues q{};
    for (std::size_t k = 0; k < q.size(); ++k)
        q[k] = logistic((1 - share) * logit(lower[k]) + share * logit(upper[k]));
    return q;
}

Match LevelMatcher::match(double value, GroupValues& q) {
    if (!ready_) return Match::Unbuildable;
    // A value that is not a number can never be met.
    if (!std::isfinite(value)) return Match::Stalled;
    const int levels = tables_.levels();
    for (int L = 1; L <= levels; ++L) {
        if (distance(values_[static_cast<std::size_t>(L)], value) <= kLevelTolerance) {
            q = tables_.level(L);
            return Match::Found;
        }
    }
    int L = 1;
    while (L < levels) {
        const double a = values_[static_cast<std::size_t>(L)] - value;
        const double b = values_[static_cast<std::size_t>(L + 1)] - value;
        if ((a < 0 && b > 0) || (a > 0 && b < 0)) break;
        ++L;
    }
    if (L == levels) return Match::OutOfRange;

    // False position on the share of the upper level (the Illinois form), the bracket kept;
    // after kFalsePositionTrials halving steps alone, so the search always comes to an end.
    double lo = 0, hi = 1;
    double flo = values_[static_cast<std::size_t>(L)] - value;
    double fhi = values_[static_cast<std::size_t>(L + 1)] - value;
    int side = 0;
    double best = std::fabs(flo) < std::fabs(fhi) ? flo : fhi;
    double bestShare = std::fabs(flo) < std::fabs(fhi) ? 0 : 1;
    for (int trial = 1; hi - lo > 1e-15; ++trial) {
        double share =
            trial <= kFalsePositionTrials ? hi - fhi * (hi - lo) / (fhi - flo) : (lo + hi) / 2;
        if (!(share > lo && share < hi)) share = (lo + hi) / 2;
        if (share == lo || share == hi) break;  // no number lies between them
        const GroupValues mixed = mixture(L, share);
        const double V = valueOf(mixed);
        if (!std::isfinite(V)) return Match::Unbuildable;
        const double f = V - value;
        if (std::fabs(f) < std::fabs(best)) {
            best = f;
            bestShare = share;
        }
        if (distance(V, value) <= kMixTolerance) {
            q = mixed;
            return Match::Found;
        }
        if ((f < 0) == (flo < 0)) {
            lo = share;
            flo = f;
            if (side == -1) fhi /= 2;
            side = -1;
        } else {
            hi = share;
            fhi = f;
            if (side == 1) flo /= 2;
            side = 1;
        }
    }
    // The bracket has closed on a step of the value (LIFTB's old-age closure changes its fit
    // at some tables): a step this small still meets the value, a larger one does not.
    if (distance(best + value, value) > kStallTolerance) return Match::Stalled;
    q = mixture(L, bestShare);
    return Match::Found;
}

}  // namespace kalv::modelcalc
