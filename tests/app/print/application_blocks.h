// The blocks of figures of each application's fixture worksheet (tests/app/applications/data/
// sheets) after its run, within the application's print area, as the worksheet's template and
// its run lay them out: where each block's figures and row labels stand and the texts that a
// reader needs to tell it from the blocks printed with it.
#pragma once

#include <map>
#include <span>
#include <string>

#include "printed_blocks.h"

namespace kalv::app::test {

// Five-year age groups as the headings of a row of columns: "0 - 5" over `first`, then
// "5 - 10" and so on, `count` of them.
inline std::vector<Heading> ageGroupHeadings(int first, int count) {
    std::vector<Heading> h;
    for (int g = 0; g < count; ++g)
        h.push_back(on(first + g, std::to_string(5 * g) + " - " + std::to_string(5 * g + 5)));
    return h;
}

// BENHR: the populations and deaths of the two censuses and the completeness by age group.
inline std::vector<PrintedBlock> benhrBlocks() {
    const auto headings =
        std::vector<Heading>{{"Age"}} +
        std::vector<Heading>{over(1, 2, "Population"), on(1, "First Enumeration"),
                             on(2, "Second Enumeration"), on(3, "Intercensal Deaths"),
                             over(5, 9, "Estimated completeness of death registration and"),
                             over(5, 9, "adjusted life expectancy (Bennett-Horiuchi technique)"),
                             on(5, "Population growth rate"), on(6, "Intercensal death rate"),
                             on(7, "Completeness (1) of death registration"),
                             on(8, "Adjusted life table (2) Death rates"),
                             on(9, "Approximate e(x)")};
    return {{{12, 1, 24, 9}, 0, "0- 5", "60+", headings},
            {{31, 1, 31, 5}, 0, "Total", "Total", headings}};
}

// CEBCS: the children ever born and surviving with the probabilities of dying, and the
// three tables of mortality indices, each under its caption.
inline std::vector<PrintedBlock> cebcsBlocks() {
    const auto indices = [](int top, const char* caption) {
        return PrintedBlock{
            {top, 18, top + 6, 28},
            16,
            "0 - 5",
            "30 - 35",
            std::vector<Heading>{{caption},
                                 {"Corresponding Mortality Indices"},
                                 over(17, 18, "Reference Date"),
                                 on(18, "Decimal"),
                                 over(19, 23, "Orvanta Models"),
                                 over(19, 23, "(Palloni-Heligman Equations)"),
                                 over(24, 25, "Reference Date"),
                                 on(25, "Decimal"),
                                 over(26, 29, "Coale-Demeny Model"),
                                 over(26, 29, "(Trussell Equations)")} +
                columnHeadings(19, {"Latin Am.", "Chilean", "So. Asian", "Far East", "General"}) +
                columnHeadings(26, {"West", "North", "East", "South"})};
    };
    return {{{14, 2, 20, 14},
             0,
             "15 - 20",
             "45 - 50",
             std::vector<Heading>{over(2, 3, "Average Number of"), on(2, "Children Ever Born"),
                                  on(3, "Children Surviving"), on(4, "Proportion Dead"),
                                  on(5, "Age X"), over(6, 14, "Probability of Dying Before Age X"),
                                  over(6, 10, "Orvanta Models"),
                                  over(6, 10, "(Palloni-Heligman Equations)"),
                                  over(11, 14, "Coale-Demeny Model"),
                                  over(11, 14, "(Trussell Equations)")} +
                 familyHeadings(6, "Orvanta Models", "Coale-Demeny Model")},
            indices(14, "Infant mortality rate (probability of dying between ages 0 and 1)"),
            indices(24, "Probability of dying between ages 1 and 5"),
            indices(34, "Life expectancy at birth")};
}

// ORPHAN: the children ever born, the proportions with mother alive, the survivorship by
// family and the life expectancies that correspond to it.
inline std::vector<PrintedBlock> orphanBlocks() {
    return std::vector<PrintedBlock>{
               {{9, 1, 11, 1},
                0,
                "15 - 20:",
                "25 - 30:",
                {{"Average Number of"}, {"Children Ever Born"}}},
               {{7, 5, 13, 5},
                4,
                "15 - 20",
                "45 - 50",
                {{"Age group of Respondent"},
                 {"Proportion of Population with Mother Still Alive"}}},
               {{7, 7, 13, 12},
                6,
                "45",
                "75",
                std::vector<Heading>{{"Probability of Surviving From Age 20 to Age X"},
                                     {"Age X"},
                                     over(7, 11, "Orvanta Models"),
                                     over(7, 11, "(Palloni-Heligman Equations)"),
                                     on(12, "Coale-Demeny Model"),
                                     on(12, "(Hill-Trussell Equation)")} +
                    columnHeadings(7, {"Latin Am.", "Chilean", "So. Asian", "Far East", "General"})},
           } +
           familyTables(14, 8, 14, "Corresponding Life Expectancies",
                        "Life Expectancy at Age Twenty", "Life Expectancy at Birth", "15- 20",
                        "45- 50");
}

// WIDOW, female respondents: the singulate mean ages at marriage, the proportions not
// widowed, the male survivorship and the male life expectancies that correspond to it.
inline std::vector<PrintedBlock> widowBlocks() {
    return std::vector<PrintedBlock>{
               {{9, 1, 10, 1}, 0, "Males:", "Females:", {{"Singulate Mean Age"}, {"at Marriage"}}},
               {{7, 5, 14, 5},
                4,
                "20 - 25",
                "55 - 60",
                {{"Age group of Respondent"}, {"Proportion"}, {"Females"}, {"widowed"}}},
               {{7, 7, 14, 7},
                6,
                "25",
                "60",
                {{"Probability of an Adult Male"},
                 {"Surviving From Age 20 to Age X"},
                 {"Age X"},
                 on(7, "Hill-Trussell Equation")}},
           } +
           familyTables(9, 8, 15, "Corresponding Male Life Expectancies",
                        "Male Life Expectancy at Age Twenty", "Male Life Expectancy at Birth",
                        "20- 25", "55- 60");
}

// PRESTO, open age group 85+ (three ranges of regression ages for each of three upper ages):
// the populations and growth rates, the associated values, the regression variables and
// results, and the observed, adjusted and ratio blocks of the two distribution tables.
inline std::vector<PrintedBlock> prestoBlocks() {
    const auto population =
        std::vector<Heading>{{"Age Group"},         over(5, 6, "Population"), on(5, "One"),
                             on(6, "Two"),          on(7, "Growth Rate")};
    const auto distribution = [](int c0, int count, const std::vector<Heading>& groups) {
        const std::vector<Heading> headings =
            std::vector<Heading>{{"Observed and adjusted intercensal age distribution and ratios"},
                                 over(c0 + 2, c0 + 1 + count, "Age Groups")} +
            groups;
        const auto named = [&](std::vector<Heading> h) { return headings + h; };
        return std::vector<PrintedBlock>{
            {{8, c0 + 2, 8, c0 + 1 + count}, c0, "Observed", "Observed", headings},
            {{9, c0 + 2, 17, c0 + 1 + count},
             c0 + 1,
             "5 - 60",
             "15 - 70",
             named({{"Adjusted"}, {"Regression Points"}})},
            {{18, c0 + 2, 26, c0 + 1 + count},
             c0 + 1,
             "5 - 60",
             "15 - 70",
             named({{"Ratio of Observed to Adjusted"}, {"Regression Points"}})}};
    };
    return std::vector<PrintedBlock>{
               {{9, 5, 26, 7}, 4, "0 - 5", "85+", population},
               {{28, 5, 28, 7}, 4, "TOTAL", "TOTAL", population},
               {{32, 5, 35, 5}, 4, "I(1)=", "e(5)=", {{"Associated Values"}}},
               {{9, 10, 24, 14},
                9,
                "5",
                "80",
                {{"Calculation of independent and dependent variables for regression"},
                 {"Age X"},
                 on(10, "Proportion of Population at Exact Age X"),
                 on(11, "Growth Rate Adjustment Factor"),
                 on(12, "Life Table Survivors at Exact Age X"),
                 over(13, 14, "Regression Points"),
                 on(13, "Independent Variable"),
                 on(14, "Dependent Variable")}},
               {{9, 17, 17, 27},
                16,
                "5 - 60",
                "15 - 70",
                {{"Age Range"},
                 over(17, 20, "Regression Results"),
                 over(21, 27, "Estimates of Demographic Parameters"),
                 on(17, "Slope"),
                 on(18, "Intercept"),
                 on(19, "Mean Square Relative Error"),
                 on(20, "Number of Sign Changes"),
                 on(21, "Births"),
                 on(22, "Crude Birth Rate"),
                 on(23, "Crude Death Rate"),
                 over(24, 25, "Life Expectancy"),
                 on(24, "Birth"),
                 on(25, "Age 5"),
                 on(26, "q(15,35)"),
                 on(27, "q(15,45)")}},
           } +
           distribution(29, 5, columnHeadings(31, {"0-5", "5-15", "15-50", "50-65", "65+"})) +
           distribution(37, 16, ageGroupHeadings(39, 16));
}

// The blocks of each application's fixture worksheet after its run, by application code.
inline std::span<const PrintedBlock> PrintedBlocks(int applicationCode) {
    static const std::map<int, std::vector<PrintedBlock>> blocks = {
        {1, benhrBlocks()},   //
        {3, cebcsBlocks()},   //
        {12, orphanBlocks()}, //
        {13, prestoBlocks()}, //
        {17, widowBlocks()},
    };
    const auto it = blocks.find(applicationCode);
    if (it == blocks.end()) return {};
    return it->second;
}

}  // namespace kalv::app::test
