// COMBIN: a model table agreeing with child survivorship and the adult e(20).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "combin/combin.h"
#include "golden.h"
#include "liftb_fixture.h"
#include "report_lines.h"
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

using test::blanks;

// The heading, the inputs and the table's first two rows typed from their layouts. With
// l(1) = 95000 and l(5) = 93100 for males, q(0) = 0.05 and q(1,4) = 0.02, and by hand
// a(0) = 0.0425 + 2.875 q(0) = 0.18625, L(0) = 0.18625 l(0) + 0.81375 l(1) = 95931.25,
// a(1) = 1.653 - 3.013 q(0) = 1.50235, L(1) = a(1) l(1) + (4 - a(1)) l(5) = 375254.465,
// S(0,5) = (L(0) + L(1)) / 500000; S(1), T and e as the table holds them (the ages from 5
// on come from the fitted pattern).
TEST(Combin, HeadingAndFirstRowsReadAsTheirLayouts) {
    test::InTempDir dir;
    CombinCall c;
    c.nreg = 6, c.sl1 = 95000, c.sl5 = 93100;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    const auto report = test::reportLines();
    EXPECT_TRUE(test::holdsBlock(
        report,
        {" ", blanks(4) + blanks(59) + "COMBINED TEST", "", "",
         blanks(33) + "COALE & DEMENY MODEL LIFE TABLE FOR THE WEST" + blanks(11),
         blanks(33) + "PATTERN OF THE  MALE  SEX TRANSFORMED TO BE CONSISTENT",
         blanks(33) + "WITH E(20)= 50.000, I(1)= 95000. AND I(5)= 93100.", "", "", "", ""}));
    const double l0 = 100000, l1 = 95000, l5 = 93100;
    const double bigL0 = 95931.25, bigL1 = 375254.465;
    const auto row = [&](int age, double d, double bigL, double q, double l, double s,
                         const char* note, double a) {
        return test::lifeTableRow(
            age, {d / bigL, q, l, d, bigL, s, c.at(age, test::kT), c.at(age, test::kE), a}, note);
    };
    EXPECT_TRUE(test::holdsBlock(
        report, {test::lifeTableHeader(), "",
                 row(0, l0 - l1, bigL0, 0.05, l0, (bigL0 + bigL1) / 500000, " /A/", 0.18625),
                 row(1, l1 - l5, bigL1, 0.02, l1, c.at(1, test::kS), " /B/", 1.50235)}));
}

// Every error text typed from its layout.
TEST(Combin, ErrorTextsReadAsTheirLayouts) {
    test::InTempDir dir;
    const std::string banner =
        "     *** ERROR IN COMBIN FOR DATA SET " + blanks(59) + "COMBINED TEST";
    CombinCall identity;
    identity.nsex = 1, identity.nreg = 12;
    identity.run();
    EXPECT_EQ(identity.ierror, 2);
    EXPECT_EQ(
        test::reportLines(),
        (std::vector<std::string>{
            " ", banner, "     ERROR DETECTED IN AT LEAST ON OF THE FOLLOWING INPUT VARIABLES:", "",
            "     SEX MUST BE A VALUE OF 1 OR 2, AND WAS GIVEN AS    1",
            "     MODEL LIFE TABLE PATTERN MUST BE A VALUE FROM 1 TO 9. THE VALUE GIVEN "
            "WAS  12"}));

    CombinCall survivors;
    survivors.sl1 = 90000, survivors.sl5 = 89999.5;
    survivors.run();
    EXPECT_EQ(survivors.ierror, 3);
    EXPECT_EQ(test::reportLines(),
              (std::vector<std::string>{
                  " ", banner,
                  "     SURVIVORSHIP AT AGE 1 (SL1) AND AGE 5 (SL5) ARE   90000.0 AND   89999.5 "
                  "RESPECTIVELY.",
                  "     SL1 AND SL5 MUST BE IN THE RANGE OF 0 AND 99999, AND SL1 MUST BE GREATER "
                  "THAN SL5"}));

    CombinCall none;
    none.sl1 = 0, none.sl5 = 0;
    none.run();
    EXPECT_EQ(none.ierror, 4);
    EXPECT_EQ(test::reportLines(),
              (std::vector<std::string>{
                  " ", banner, "     NO DATA WAS SUPPLIED FOR SURVIVORSHIP AT AGE 1 OR AGE 5."}));

    // No table of the family reaches e(20) = 90, nor l(5) = 99999.9 with the adult level met.
    for (auto [e20, sl1, sl5, code] :
         {std::tuple{90.0, 95000.0, 93000.0, 5}, std::tuple{50.0, 0.0, 99999.9, 6}}) {
        CombinCall table;
        table.e20 = e20, table.sl1 = sl1, table.sl5 = sl5;
        table.run();
        EXPECT_EQ(table.ierror, code);
        EXPECT_TRUE(test::holdsBlock(
            test::reportLines(),
            {"", "", "", "", banner,
             "     CALCULATION OF MODEL LIFE TABLE WAS NOT SUCCESSFUL AND NO TABLE WAS PRINTED.",
             "     PLEASE CHECK INPUT DATA FOR POSSIBLE ERROR."}));
    }
}
