// PRESTO's report against reviewed copies (an Orvanta and a Coale-Demeny case), the rendering
// of the ratios and the labels of the distribution tables. KALV_UPDATE_GOLDENS=1 rewrites the
// copies instead of comparing (review the differences before committing them).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "golden.h"
#include "intercensal_calls.h"
#include "report_lines.h"
#include "presto/presto_distribution.h"
#include "report.h"

using namespace kalv::test;

namespace {

std::vector<std::string> textLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The table of the population's characteristics typed from its layout: its heading, its first two
// rows and the totals, with T = 10.25 years (July 1960 to October 1970) and, worked out here,
// the growth rates ln(P2/P1)/T, the mean populations (P1(k) P2(k) P1(k+1) P2(k+1))^(1/4) / 5G
// with G = sqrt(TOT1 TOT2), the adjustment factors exp(-5 (r(1) + ... + r(k))), the independent
// variable l(5)/l(x) - 1 and the dependent PSTAR5 factor / (C 100000); l(x) as the matched
// table gave it.
TEST(PrestoReport, CharacteristicsTableReadsAsItsLayout) {
    kalv::test::PrestoCall c;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    using kalv::test::blanks;
    using kalv::test::fixedField;
    using kalv::test::intField;
    const double t = 10.25;
    double tot1 = 0, tot2 = 0;
    for (std::size_t k = 0; k < 18; ++k) tot1 += c.pop1[k], tot2 += c.pop2[k];
    const double g = std::sqrt(tot1 * tot2);
    const auto rate = [&](int k) { return std::log(c.pop2[k - 1] / c.pop1[k - 1]) / t; };
    double rates = 0;
    const auto row = [&](int k) {
        rates += rate(k);
        const double mean =
            std::pow(c.pop1[k - 1] * c.pop2[k - 1] * c.pop1[k] * c.pop2[k], 0.25) / (5 * g);
        const double factor = std::exp(-5 * rates);
        const double survivors = c.slx[std::size_t(k)];
        return blanks(5) + intField(2, 5 * (k - 1)) + "-" + intField(2, 5 * k) +
               fixedField(12, 0, c.pop1[k - 1]) + fixedField(12, 0, c.pop2[k - 1]) +
               fixedField(12, 5, rate(k)) + blanks(9) + intField(2, 5 * k) + blanks(3) +
               fixedField(12, 5, mean) + blanks(4) + fixedField(8, 5, factor) +
               fixedField(12, 0, survivors) + fixedField(12, 5, c.slx[1] / survivors - 1) +
               fixedField(12, 5, c.pstar5 * factor / (mean * 100000));
    };
    std::vector<std::string> block = {
        "",
        "",
        "",
        "            CHARACTERISTICS OF POPULATION               CALCULATION OF INDEPENDENT AND "
        "DEPENDENT VARIABLES FOR REGRESSION",
        "     ------------------------------------------       "
        "---------------------------------------------------------------------",
        "                                                              PROPORTION OF   GROWTH    "
        "LIFE TABLE    REGRESSION POINTS",
        "       AGE         POPULATION           GROWTH         AGE      POPULATION     RATE     "
        "SURVIVORS  -----------------------",
        "      GROUP   --------------------       RATE           X        AT EXACT   ADJUSTMENT   "
        "AT EXACT  INDEPENDENT  DEPENDENT",
        "              JUL 1960    OCT 1970                                AGE X       FACTOR      "
        "AGE X      VARIABLE    VARIABLE",
        "     ------------------------------------------       "
        "---------------------------------------------------------------------",
        "",
    };
    block.push_back(row(1));
    block.push_back(row(2));
    const auto report = textLines(c.report);
    EXPECT_TRUE(kalv::test::holdsBlock(report, block));
    EXPECT_TRUE(kalv::test::holdsBlock(
        report, {"", "     TOTAL" + fixedField(12, 0, tot1) + fixedField(12, 0, tot2) +
                         fixedField(12, 5, std::log(tot2 / tot1) / t)}));
}

}  // namespace

TEST(PrestoReport, OrvantaCaseMatchesTheReviewedReport) {
    PrestoCall c;
    c.label = "INVENTED FEMALES, 1960 AND 1970";
    c.run();
    ASSERT_EQ(c.ierror, 0);
    // The table file holds the matched model table, 19 rows under one header.
    EXPECT_EQ(textLines(c.table).size(), 2u + 1u + 19u);
    EXPECT_EQ(textLines(c.table)[2].substr(0, 4), "age,");
    KALV_EXPECT_GOLDEN("presto_orvanta.res", c.report);
}

TEST(PrestoReport, CoaleDemenyCaseMatchesTheReviewedReport) {
    PrestoCall c;
    c.label = "INVENTED FEMALES, 1960 AND 1970";
    c.nreg = 6;
    c.nparm = 4;
    c.nage = 10;
    c.cmp = 52;
    c.run();
    ASSERT_EQ(c.ierror, 0);
    KALV_EXPECT_GOLDEN("presto_coale_demeny.res", c.report);
}

TEST(PrestoReport, RatiosPrintAsAMarkerAndAFraction) {
    struct Case {
        double ratio;
        const char* text;
    };
    const Case cases[] = {
        {0.987, " .987"},   {1.0, "1.000"},    {0.9996, "1.000"}, {1.23456, "1.235"},
        {12.3, "*.300"},    {10.2, "*.200"},   {9.9996, "*.000"}, {2.0004, "2.000"},
        {0.99949, " .999"}, {0.0004, " .000"},
    };
    for (const Case& k : cases) {
        const kalv::lib::presto::RatioText t = kalv::lib::presto::ratioText(k.ratio);
        EXPECT_EQ(kalv::report::format("a1 f4.3", {std::string(1, t.marker), t.fraction}),
                  std::string(k.text) + "\n")
            << k.ratio;
    }
}

TEST(PrestoReport, OneUpperAgeLabelsTheThirdRatioRowRatio) {
    PrestoCall c;
    c.nval = 14;
    for (int k = 15; k <= 18; ++k) {
        c.pop1[13] += c.pop1[k - 1];
        c.pop2[13] += c.pop2[k - 1];
    }
    c.run();
    ASSERT_EQ(c.ierror, 0);
    ASSERT_EQ(c.nags, 1);
    std::vector<std::string> labelled;
    for (const std::string& l : textLines(c.report))
        if (l.size() > 17 && l[0] == ' ' && l.substr(12, 5) == "15-60") labelled.push_back(l);
    // Adjusted and ratio rows of the groups table, then of the broad table.
    ASSERT_EQ(labelled.size(), 2u);
    EXPECT_EQ(labelled[0].substr(0, 12), " ADJUSTED   ");
    EXPECT_EQ(labelled[1].substr(0, 12), " RATIO      ");
    int broad = 0;
    for (const std::string& l : textLines(c.report))
        if (l.size() > 45 && l.substr(39, 5) == "15-60") {
            EXPECT_EQ(l.substr(28, 8), broad == 0 ? "ADJUSTED" : "RATIO   ");
            ++broad;
        }
    EXPECT_EQ(broad, 2);
}

TEST(PrestoReport, AnOwnPatternNamesItselfInTheDistributionHeading) {
    PrestoCall c;
    c.nreg = 0;
    c.lblave = "SIXTEEN GROUPS";
    const double pattern[16] = {0.1,   0.05,  0.015, 0.01,  0.013, 0.018, 0.02, 0.023,
                                0.028, 0.035, 0.047, 0.065, 0.095, 0.135, 0.2,  0.28};
    for (int i = 0; i < 16; ++i) c.ave[i] = pattern[i];
    c.nparm = 4;
    c.nage = 0;
    c.cmp = 55;
    c.run();
    ASSERT_EQ(c.ierror, 0) << c.report;
    const std::string heading =
        "$OBSERVED AND ADJUSTED INTERCENSAL AGE DISTRIBUTION AND RATIOS FOR " +
        std::string(40 - c.label.size(), ' ') + c.label +
        " MODEL: " + std::string(40 - c.lblave.size(), ' ') + c.lblave;
    EXPECT_NE(c.report.find(heading + "\n"), std::string::npos);
    // The censuses are closed at 80+ and the adjusted tables at 75+.
    EXPECT_EQ(c.nnoag, 16);
    EXPECT_NE(c.report.find(" 75+\n"), std::string::npos);
}
