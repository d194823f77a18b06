// The corresponding-life-expectancy tables of WIDOW and ORPHAN against the model tables they
// stand for: for every family and sex, the survivorship of a model table must map back to that
// table's e(0) and e(20) within 0.6 years. The check runs over the whole range at every quarter
// year of e(0), so three of every four tables lie between the levels the curves were fitted at
// (whole years); the cubic form's own misfit reaches about 0.55 years in the Coale-Demeny
// families.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "match/match.h"
#include "orphan/orphan_e0_coefficients.h"
#include "widow/corresponding.h"
#include "widow/widow_e0_coefficients.h"

namespace {

using kalv::lib::corresponding::lifeExpectancy;

constexpr double kYearsTolerance = 0.6;

struct Table {
    double e0 = 0, e20 = 0;
    std::vector<double> l;
};

Table modelTable(std::int32_t family, std::int32_t sex, double e0) {
    std::string label(8, ' '), lblave(8, ' ');
    std::int32_t nparm = 4, nage = 0, nplt = 2, iopenf = 0, ierror = 0;
    double cmp = e0, cmp2 = 0, rnge = 0;
    std::vector<double> ave(18), array(101 * 9), qres(19 * 9 * 50), cmpval(50);
    std::vector<std::int32_t> iqflag(50);
    kalv::lib::MATCH(label, sex, family, nparm, nage, cmp, cmp2, rnge, ave, array, nplt, qres,
                     cmpval, iqflag, lblave, iopenf, ierror);
    EXPECT_EQ(ierror, 0);
    return {
        array[101 * 7], array[20 + 101 * 7], {array.begin() + 101 * 2, array.begin() + 101 * 3}};
}

struct Worst {
    double e0 = 0, e20 = 0;
};

void check(Worst& worst, const Table& t, int from, int to,
           const kalv::lib::corresponding::Coefficients& c0,
           const kalv::lib::corresponding::Coefficients& c20) {
    const double s = t.l[to] / t.l[from];
    worst.e0 = std::max(worst.e0, std::fabs(lifeExpectancy(s, c0) - t.e0));
    worst.e20 = std::max(worst.e20, std::fabs(lifeExpectancy(s, c20) - t.e20));
}

TEST(CorrespondingE0Tables, MapModelSurvivorshipBackToItsLifeExpectancies) {
    for (int family = 1; family <= 9; ++family)
        for (int sex = 1; sex <= 2; ++sex) {
            Worst widow, orphan;
            for (double e0 = 20; e0 <= 80; e0 += 0.25) {
                const Table t = modelTable(family, sex, e0);
                for (int k = 1; k <= kalv::lib::kWidowEntries; ++k)
                    check(widow, t, 20, 20 + 5 * k,
                          kalv::lib::kWidowE0Coefficients[sex - 1][0][family - 1][k - 1],
                          kalv::lib::kWidowE0Coefficients[sex - 1][1][family - 1][k - 1]);
                if (sex == 2)
                    for (int k = 1; k <= kalv::lib::kOrphanEntries; ++k)
                        check(orphan, t, 25, 40 + 5 * k,
                              kalv::lib::kOrphanE0Coefficients[0][family - 1][k - 1],
                              kalv::lib::kOrphanE0Coefficients[1][family - 1][k - 1]);
            }
            SCOPED_TRACE("family " + std::to_string(family) + " sex " + std::to_string(sex));
            EXPECT_LT(widow.e0, kYearsTolerance);
            EXPECT_LT(widow.e20, kYearsTolerance);
            EXPECT_LT(orphan.e0, kYearsTolerance);
            EXPECT_LT(orphan.e20, kYearsTolerance);
        }
}

}  // namespace
