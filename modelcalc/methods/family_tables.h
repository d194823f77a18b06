// The model life tables that MATCHX and COMBINX are handed (MODTAB: the q(x,n) of 21 age groups
// by sex, family and level), the life tables built from them, and the search for the table in
// which an indicator takes a given value.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kalv::modelcalc {

inline constexpr int kGroups = 21;      // 0-1, 1-5, 5-10, ..., 95-100
inline constexpr int kMaxLevels = 100;  // the extent of MODTAB's level index
inline constexpr int kTableRows = 22;   // ages 0, 1, 5, ..., 100 of a table

using GroupValues = std::array<double, kGroups>;

// Starting age of age group k = 1..21, which is also the age of table row k (k = 22: 100).
constexpr int groupStart(int k) { return k == 1 ? 0 : k == 2 ? 1 : 5 * (k - 2); }

// Columns of the life-table array.
enum Column : int { kColM = 1, kColQ, kColL, kColD, kColLL, kColS, kColT, kColE, kColA };

// A life-table array, 101 rows (ages 0 to 100) by 9 columns, as LIFTB fills it.
class LifeTable {
  public:
    LifeTable() : data_(101 * 9) {}
    double& operator()(int age, int column) {
        return data_[static_cast<std::size_t>(age + 101 * (column - 1))];
    }
    double operator()(int age, int column) const {
        return data_[static_cast<std::size_t>(age + 101 * (column - 1))];
    }
    std::span<double> data() { return data_; }
    std::span<const double> data() const { return data_; }

  private:
    std::vector<double> data_;
};

// Builds the life table of 21 groups' q(x,n) with the open group at 100 (LIFTB with report
// detail nplt: 2 computes only, 1 also prints it). False when LIFTB refuses the values.
bool buildLifeTable(const GroupValues& q, int sex, std::int32_t nplt, std::span<char> label,
                    LifeTable& table);

// One family and sex of MODTAB (2, 9, 100, 21), levels 1 to `levels`.
class FamilyTables {
  public:
    FamilyTables(std::span<const double> modtab, int sex, int family, int levels);

    // Whether the levels can serve: 2 to 100 of them, each q(x,n) a number strictly between 0
    // and 1.
    bool usable() const;
    int levels() const { return levels_; }
    int sex() const { return sex_; }
    GroupValues level(int L) const;

  private:
    std::span<const double> modtab_;
    int sex_, family_, levels_;
};

// What a table is matched on: column 1 m(x,n), 2 q(x,n), 3 l(x), 4 e(x) at age x; for m and q
// a width n of the interval x to x+n (0: up to the next age group).
struct Indicator {
    int column = 4;
    int age = 0;
    int width = 0;
};

// The largest age at which the indicator can be taken from a table to age 100.
int highestAge(int column);
// Whether the interval of an m or q indicator ends on an age-group boundary not above 100.
bool intervalValid(const Indicator& indicator);

// The indicator's value in the table of these q(x,n) (built into `table` where it needs one).
double indicatorValue(const Indicator& indicator, const GroupValues& q, int sex,
                      std::span<char> label, LifeTable& table);

// Found: q holds the table. Stalled: the value cannot be met (it is not a number, or the
// values of the mixtures step over it). OutOfRange: no two neighbouring levels bracket it.
// Unbuildable: a table cannot be built from the family's values.
enum class Match { Found, Stalled, OutOfRange, Unbuildable };

// How the levels that bracket a value are found. Scan: the value of every level, in order.
// Bisection: a few levels, halving the range; it finds what the scan finds wherever the values
// rise (or fall) with the level, and the matcher uses it only where the family's q(x,n) fall
// with the level at every age and the indicator, below the open group at 100, needs a whole
// life table at each level.
enum class LevelSearch { Bisection, Scan };

// Finds the table of a family in which an indicator takes given values: a level whose own value
// meets the value is taken as it stands (the lowest such level); otherwise the two neighbouring
// levels whose values bracket it (the first such pair) are mixed linearly in the logits of
// q(x,n), the share of the upper level found so that the mixture meets the value. A level's
// value is computed when the search first needs it and kept for the matcher's later values.
class LevelMatcher {
  public:
    LevelMatcher(const FamilyTables& tables, const Indicator& indicator, std::span<char> label,
                 LevelSearch search = LevelSearch::Bisection);

    Match match(double value, GroupValues& q);

  private:
    // Where a value lies among the levels: a level that meets it, or the lower of two
    // neighbouring levels that bracket it.
    struct Place {
        Match outcome = Match::OutOfRange;
        int level = 0;
        bool meets = false;
    };
    Place scanLevels(double value);
    Place bisectLevels(double value);
    Match betweenLevels(int L, double value, GroupValues& q);
    bool levelsRiseOrFall() const;
    double levelValue(int L);
    GroupValues mixture(int L, double share) const;
    double valueOf(const GroupValues& q);

    const FamilyTables& tables_;
    Indicator indicator_;
    std::span<char> label_;
    LevelSearch search_;
    LifeTable work_;
    std::vector<double> values_;  // by level, from 1
    std::vector<char> known_;     // whether values_[L] has been computed
};

}  // namespace kalv::modelcalc
