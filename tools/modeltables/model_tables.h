// The model life tables of the New families: the nine families of the library carried to 81
// levels of e(0), 20 to 100, for both sexes, and the two files that ship them, "MLTQMA.csv"
// and "qtables.txt".
#pragma once

#include <array>
#include <string>
#include <vector>

namespace kalv::modeltables {

inline constexpr int kFamilies = 9;
inline constexpr int kSexes = 2;
inline constexpr int kLevels = 81;
inline constexpr int kGroups = 21;  // 0-1, 1-5, 5-10, ..., 95-100
inline constexpr int kLowestE0 = 20;
// Above this e(0) a family's own tables are not used; the family is carried on from its own
// tables at this level (see extendedModel).
inline constexpr int kHighestOwnE0 = 80;
// The lower e(0) of the pair of own tables whose difference sets the extension's slope.
inline constexpr int kSlopeBaseE0 = 75;

// The single-year ages x of the probabilities of dying q(x) that "qtables.txt" holds.
inline constexpr std::array<int, 8> kQtableAges = {1, 2, 3, 4, 5, 10, 15, 20};

// Starting age of age group k = 1..21.
constexpr int groupStart(int k) { return k == 1 ? 0 : k == 2 ? 1 : 5 * (k - 2); }

struct Table {
    int e0 = 0;  // the level: the table's expectation of life at birth
    std::array<double, kGroups> q{}, m{}, a{};
    std::array<double, kQtableAges.size()> qx{};  // q(x) for x = kQtableAges
};

class TableSet {
  public:
    TableSet() : tables_(kSexes * kFamilies * kLevels) {}
    // sex 1-2, family 1-9, level 1-81 (e(0) = level + 19)
    Table& at(int sex, int family, int level) {
        return tables_[((sex - 1) * kFamilies + (family - 1)) * kLevels + (level - 1)];
    }
    const Table& at(int sex, int family, int level) const {
        return const_cast<TableSet*>(this)->at(sex, family, level);
    }

  private:
    std::vector<Table> tables_;
};

// The value written into the files: rounded to 10 decimals, as the text holds it.
double asWritten(double v);

// The probabilities of dying of a family's own model groups (18 for families 1 to 5, to 80-85;
// 17 for families 6 to 9, to 75-80) at a level of its own parameter (the logit level alpha for
// families 1 to 5, e(10) for 6 to 9), indexed by starting age.
std::array<double, 101> familyModel(int family, int sex, double parameter);

// The full 101 by 9 life table of 21 groups' q(x,n), closed at 100 as the model-calculation
// component closes it.
std::vector<double> lifeTableOf(const std::array<double, kGroups>& q, int sex);

// Builds every table.
TableSet generate();

std::string mltqmaText(const TableSet& tables);
std::string qtablesText(const TableSet& tables);

}  // namespace kalv::modeltables
