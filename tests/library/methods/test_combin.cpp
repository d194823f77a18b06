// COMBIN: a model table agreeing with child survivorship and the adult e(20).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <tuple>

#include "combin/combin.h"
#include "golden.h"
#include "liftb_fixture.h"
#include "tolerances.h"

using namespace kalv;
using test::Column;

// e(20) of the combined table, built anew from the probabilities of the adult table that the
// match search set to e(20): it stops within 5e-6 of the value, relative, 2.5e-4 at 50
// (measured: 2.7e-4).
constexpr double kAdultLevelMatched = 0.5;
// l(5) of a table whose early ages come from the table the match search set to l(5): it stops
// within 5e-6 of the value, relative, 0.47 at 93000.
constexpr double kChildSurvivorsMatched = 1.0;

namespace {

struct CombinCall {
    std::string label = "COMBINED TEST";
    std::int32_t nsex = 1, nreg = 1, nplt = 0, iopenf = 1, ierror = -1;
    double e20 = 50.0, sl1 = 95000.0, sl5 = 93000.0;
    std::array<double, 909> array{};

    CombinCall& run() {
        lib::COMBIN(std::span<char>(label), nsex, nreg, e20, sl1, sl5, array, nplt, iopenf, ierror);
        return *this;
    }
    double at(int age, Column c) const { return array[static_cast<std::size_t>(c) * 101 + age]; }
};

}  // namespace

TEST(Combin, TheTableKeepsTheGivenSurvivorshipAndAdultLevel) {
    test::InTempDir dir;
    for (int family : {1, 5, 6, 9})
        for (int sex : {1, 2}) {
            CombinCall c;
            c.nreg = family;
            c.nsex = sex;
            c.nplt = 1;
            c.run();
            ASSERT_EQ(c.ierror, 0) << family << sex;
            EXPECT_NEAR(c.at(1, test::kL), 95000.0, test::kLifeTableRounding);
            EXPECT_NEAR(c.at(5, test::kL), 93000.0, test::kLifeTableRounding);
            // The adult table's probabilities from age 20 on: e(20) comes out near the target.
            EXPECT_NEAR(c.at(20, test::kE), 50.0, kAdultLevelMatched) << family << sex;
            for (int x = 5; x <= 15; x += 5) {
                EXPECT_GT(c.at(x, test::kQ), 0.0);
                EXPECT_LT(c.at(x, test::kQ), 0.05);
            }
        }
}

TEST(Combin, OnlyOneChildIndex) {
    test::InTempDir dir;
    CombinCall infant;
    infant.sl5 = 0;
    infant.nplt = 1;
    infant.run();
    ASSERT_EQ(infant.ierror, 0);
    EXPECT_NEAR(infant.at(1, test::kL), 95000.0, test::kLifeTableRounding);

    CombinCall child;
    child.sl1 = 0;
    child.nplt = 1;
    child.run();
    ASSERT_EQ(child.ierror, 0);
    EXPECT_NEAR(child.at(5, test::kL), 93000.0, kChildSurvivorsMatched);
}

TEST(Combin, ReportSwitchTwoLeavesTheAdultModelTable) {
    test::InTempDir dir;
    CombinCall c;
    c.nplt = 2;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    EXPECT_NEAR(c.at(20, test::kE), 50.0,
                test::kMatchSearch);  // MATCH's e(20) table, not the combined one
    EXPECT_EQ(test::readFile("output.res"), "");
}

TEST(Combin, ChecksAndCodes) {
    test::InTempDir dir;
    struct Case {
        const char* what;
        int nsex, nreg;
        double e20, sl1, sl5;
        int code;
    } cases[] = {
        {"neither survivorship", 1, 1, 50, 0, 0, 4},
        {"difference below one", 1, 1, 50, 90000, 89999.5, 3},
        {"l(1) of 99999 accepted", 1, 1, 50, 99999, 0, 0},
        {"l(1) of 99999.5", 1, 1, 50, 99999.5, 0, 3},
        {"negative l(5)", 1, 1, 50, 0, -1, 3},
        {"NaN l(1)", 1, 1, 50, NAN, 0, 3},
        {"sex 3", 3, 1, 50, 95000, 0, 1},
        {"family 0", 1, 0, 50, 95000, 0, 2},
        {"family 10", 2, 10, 50, 95000, 0, 2},
        {"adult level out of range", 1, 1, 75, 95000, 0, 5},
    };
    for (const auto& cs : cases) {
        CombinCall c;
        c.nsex = cs.nsex;
        c.nreg = cs.nreg;
        c.e20 = cs.e20;
        c.sl1 = cs.sl1;
        c.sl5 = cs.sl5;
        c.nplt = 2;
        c.run();
        EXPECT_EQ(c.ierror, cs.code) << cs.what;
    }
}

TEST(Combin, ReportAgainstReviewedFile) {
    test::InTempDir dir;
    std::string all;
    for (auto [family, sl1, sl5] :
         {std::tuple{3, 95000.0, 93000.0}, {7, 0.0, 90000.0}, {2, 92000.0, 0.0}}) {
        CombinCall c;
        c.nreg = family;
        c.sl1 = sl1;
        c.sl5 = sl5;
        c.nsex = 2;
        c.run();
        ASSERT_EQ(c.ierror, 0);
        all += test::readFile("output.res");
    }
    CombinCall none;
    none.sl1 = none.sl5 = 0;
    none.run();
    all += test::readFile("output.res");
    KALV_EXPECT_GOLDEN("combin_reports.res", all);
}
