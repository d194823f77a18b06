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
                           std::span<char> label, LevelSearch search)
    : tables_(tables), indicator_(indicator), label_(label), search_(search) {
    values_.resize(static_cast<std::size_t>(tables.levels()) + 1);
    known_.resize(values_.size());
    // Only an indicator that needs a whole life table at each level is worth a search of its
    // own; the others cost little more than reading the family's values. The open group's
    // values at 100 follow the old-age closure of each table and need not move with the level.
    const bool needsTable = indicator.column == 1 || indicator.column == 4;
    if (!needsTable || indicator.age >= 100 || !levelsRiseOrFall()) search_ = LevelSearch::Scan;
}

double LevelMatcher::valueOf(const GroupValues& q) {
    return indicatorValue(indicator_, q, tables_.sex(), label_, work_);
}

double LevelMatcher::levelValue(int L) {
    const auto i = static_cast<std::size_t>(L);
    if (!known_[i]) {
        values_[i] = valueOf(tables_.level(L));
        known_[i] = 1;
    }
    return values_[i];
}

// Whether every q(x,n) of each level lies below the one of the level before: lower mortality at
// every age, so that survivors and expectations of life rise and death rates fall with the level.
bool LevelMatcher::levelsRiseOrFall() const {
    GroupValues previous = tables_.level(1);
    for (int L = 2; L <= tables_.levels(); ++L) {
        const GroupValues q = tables_.level(L);
        for (std::size_t k = 0; k < q.size(); ++k)
            if (!(q[k] < previous[k])) return false;
        previous = q;
    }
    return true;
}

GroupValues LevelMatcher::mixture(int L, double share) const {
    const GroupValues lower = tables_.level(L), upper = tables_.level(L + 1);
    GroupValues q{};
    for (std::size_t k = 0; k < q.size(); ++k)
        q[k] = logistic((1 - share) * logit(lower[k]) + share * logit(upper[k]));
    return q;
}

// Every level's value in order: the first level that meets the value, else the first pair of
// neighbours on either side of it. A level whose table cannot be built spoils the family.
LevelMatcher::Place LevelMatcher::scanLevels(double value) {
    const int levels = tables_.levels();
    for (int L = 1; L <= levels; ++L)
        if (!std::isfinite(levelValue(L))) return {Match::Unbuildable};
    for (int L = 1; L <= levels; ++L)
        if (distance(levelValue(L), value) <= kLevelTolerance) return {Match::Found, L, true};
    for (int L = 1; L < levels; ++L) {
        const double a = levelValue(L) - value;
        const double b = levelValue(L + 1) - value;
        if ((a < 0 && b > 0) || (a > 0 && b < 0)) return {Match::Found, L, false};
    }
    return {Match::OutOfRange};
}

// The same place by halving the range of levels, for values that rise or fall with the level:
// the last level on the near side of the value and the next one bracket it, and the levels that
// meet it lie next to them. Probed values out of order (or not numbers) leave it to the scan.
LevelMatcher::Place LevelMatcher::bisectLevels(double value) {
    const int levels = tables_.levels();
    const double first = levelValue(1), last = levelValue(levels);
    if (!std::isfinite(first) || !std::isfinite(last) || first == last) return scanLevels(value);
    const double direction = last > first ? 1 : -1;
    auto below = [&](double v) { return direction * (v - value) < 0; };
    // below(level lo) holds, below(level hi) does not; 0 and levels + 1 stand outside the ends.
    int lo = 0, hi = levels + 1;
    double vlo = -direction * HUGE_VAL, vhi = direction * HUGE_VAL;
    auto narrow = [&](int L, double v) {
        if (below(v)) {
            lo = L;
            vlo = v;
        } else {
            hi = L;
            vhi = v;
        }
    };
    narrow(1, first);
    if (lo == 1) narrow(levels, last);
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        const double v = levelValue(mid);
        const bool inOrder = direction * (v - vlo) > 0 && direction * (vhi - v) > 0;
        if (!std::isfinite(v) || !inOrder) return scanLevels(value);
        narrow(mid, v);
    }
    // The levels that meet the value: the lowest of those next to the crossing.
    int meets = 0;
    for (int L = lo; L >= 1 && distance(levelValue(L), value) <= kLevelTolerance; --L) meets = L;
    if (meets == 0 && hi <= levels && distance(levelValue(hi), value) <= kLevelTolerance)
        meets = hi;
    if (meets != 0) return {Match::Found, meets, true};
    if (lo >= 1 && hi <= levels) return {Match::Found, lo, false};
    return {Match::OutOfRange};
}

Match LevelMatcher::match(double value, GroupValues& q) {
    // A value that is not a number can never be met.
    if (!std::isfinite(value)) {
        // The scan looks at every level first, so a family that cannot be built says so.
        if (search_ == LevelSearch::Scan && scanLevels(0).outcome == Match::Unbuildable)
            return Match::Unbuildable;
        return Match::Stalled;
    }
    const Place place = search_ == LevelSearch::Scan ? scanLevels(value) : bisectLevels(value);
    if (place.outcome != Match::Found) return place.outcome;
    if (place.meets) {
        q = tables_.level(place.level);
        return Match::Found;
    }
    return betweenLevels(place.level, value, q);
}

// The table between levels L and L + 1 whose value meets the value.
Match LevelMatcher::betweenLevels(int L, double value, GroupValues& q) {
    // False position on the share of the upper level (the Illinois form), the bracket kept;
    // after kFalsePositionTrials halving steps alone, so the search always comes to an end.
    double lo = 0, hi = 1;
    double flo = levelValue(L) - value;
    double fhi = levelValue(L + 1) - value;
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
