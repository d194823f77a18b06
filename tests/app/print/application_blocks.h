// The blocks of figures of each application's fixture worksheet (tests/app/applications/data/
// sheets; for some applications a sheet printed in its place, and for MATCH one printed beside
// it) after its run, within the application's print area, as the worksheet's template and its
// run lay them out: where each block's figures and row labels stand and the texts that a reader
// needs to tell it from the blocks printed with it.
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
        std::vector<Heading>{over(1, 2, "Population"),
                             on(1, "First Enumeration"),
                             on(2, "Second Enumeration"),
                             on(3, "Intercensal Deaths"),
                             over(5, 9, "Estimated completeness of death registration and"),
                             over(5, 9, "adjusted life expectancy (Bennett-Horiuchi technique)"),
                             on(5, "Population growth rate"),
                             on(6, "Intercensal death rate"),
                             on(7, "Completeness (1) of death registration"),
                             on(8, "Adjusted life table (2) Death rates"),
                             on(9, "Approximate e(x)")};
    return {{{12, 1, 31, 9}, 0, "0- 5", "Total", headings}};
}

// CEBCS: the children ever born and surviving with the probabilities of dying, and the
// three tables of mortality indices, each under its caption.
inline std::vector<PrintedBlock> cebcsBlocks() {
    const auto indices = [](int top, const char* caption) {
        return PrintedBlock{
            {top, 17, top + 6, 28},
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
             std::vector<Heading>{
                 over(2, 3, "Average Number of"), on(2, "Children Ever Born"),
                 on(3, "Children Surviving"), on(4, "Proportion Dead"), on(5, "Age X"),
                 over(6, 14, "Probability of Dying Before Age X"), over(6, 10, "Orvanta Models"),
                 over(6, 10, "(Palloni-Heligman Equations)"), over(11, 14, "Coale-Demeny Model"),
                 over(11, 14, "(Trussell Equations)")} +
                 familyHeadings(6, "Orvanta Models", "Coale-Demeny Model"),
             1},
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
                    columnHeadings(7,
                                   {"Latin Am.", "Chilean", "So. Asian", "Far East", "General"})},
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

// PRESTO, open age group 85+ (three ranges of regression ages for each of three upper ages),
// matched to a user-defined model: the populations and growth rates, the associated values, the
// regression variables and results, the user-defined model's q(x,n), and the observed, adjusted
// and ratio blocks of the two distribution tables.
inline std::vector<PrintedBlock> prestoBlocks() {
    const auto population = std::vector<Heading>{
        {"Age Group"}, over(5, 6, "Population"), on(5, "One"), on(6, "Two"), on(7, "Growth Rate")};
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
               {{9, 5, 28, 7}, 4, "0 - 5", "TOTAL", population},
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
               {{26, 1, 43, 1},
                0,
                "0 - 1",
                "80 - 85",
                {{"Age Group"}, on(1, "User defined model")}},
           } +
           distribution(29, 5, columnHeadings(31, {"0-5", "5-15", "15-50", "50-65", "65+"})) +
           distribution(37, 16, ageGroupHeadings(39, 16));
}

// QFIVE, data definition 5: the average numbers of children ever born and surviving with the
// estimates by family (q(x) and t(x) under each), and four blocks of indices, each under its
// caption, with the reference dates.
inline std::vector<PrintedBlock> qfiveBlocks() {
    const auto families = [](int c, const char* even, const char* odd) {
        std::vector<Heading> h{over(c, c + 9, "Orvanta Models"),
                               over(c, c + 9, "(Palloni-Heligman Equations)"),
                               over(c + 10, c + 17, "Coale-Demeny Model"),
                               over(c + 10, c + 17, "(Trussell Equations)")};
        int col = c;
        for (const char* family : {"Latin American", "Chilean", "South Asian", "Far East",
                                   "General", "West", "North", "East", "South"}) {
            h.push_back(over(col, col + 1, family));
            h.push_back(on(col, even));
            h.push_back(on(col + 1, odd));
            col += 2;
        }
        return h;
    };
    const auto indices = [&](int top, const char* caption) {
        return PrintedBlock{{top, 28, top + 6, 45},
                            27,
                            "15 - 20",
                            "45 - 50",
                            std::vector<Heading>{{caption}, {"Age Group of Woman"}} +
                                families(28, "Ref. Date", "q(x)")};
    };
    return {{{15, 1, 21, 25},
             0,
             "15 - 20",
             "45 - 50",
             std::vector<Heading>{{"Age Group of Woman"},
                                  on(1, "Average Number of Children Ever Born"),
                                  on(2, "Average Number of Children Surviving"),
                                  on(4, "Average Number of Children Ever Born"),
                                  on(5, "Average Number of Children Surviving"),
                                  on(6, "Proportion of Children Dead"),
                                  on(7, "Age x")} +
                 families(8, "q(x)", "t(x)")},
            indices(15, "Infant mortality rate (probability of dying between ages 0 and 1):  q(1)"),
            indices(25, "Probability of dying between ages 1 and 5:  q(1,4)"),
            indices(35, "Probability of dying by age 5:  q(5)"),
            indices(45, "Life expectancy at birth:  e(0)")};
}

// A life table of the shared layout: its heading row `h`, the ages in column `c` and the nine
// columns m(x,n) to a(x,n) after it, the ages 0 to `lastAge` in rows h + 1 to `lastRow`.
inline PrintedBlock lifeTable(int h, int c, int lastRow, const char* lastAge,
                              int otherLabels = -1) {
    return {{h + 1, c + 1, lastRow, c + 9},
            c,
            "0",
            lastAge,
            std::vector<Heading>{{"Age"}} +
                columnHeadings(c + 1, {"m(x,n)", "q(x,n)", "l(x)", "d(x,n)", "L(x,n)", "S(x,n)",
                                       "T(x)", "e(x)", "a(x,n)"}),
            otherLabels};
}

// BESTFT: the observed probabilities of dying and the fits of one, two and three components.
inline std::vector<PrintedBlock> bestftBlocks() {
    return {{{11, 1, 28, 6},
             0,
             "0 - 1",
             "80 - 85",
             {{"Age Group"},
              on(1, "q(x,n)"),
              over(4, 6, "Predicted q(x,n) values based on"),
              on(4, "one components"),
              on(5, "two components"),
              on(6, "three components")}}};
}

// CENCT, open age group 85+, deaths from a user-defined model with the registered deaths typed
// beside the censuses: the two censuses with the deaths, the user-defined model's q(x,n), the
// characteristics of the population, the regression points and results.
inline std::vector<PrintedBlock> cenctBlocks() {
    const std::vector<Heading> characteristics = {{"Characteristics of Population"},
                                                  {"Age Group"},
                                                  over(9, 10, "Population"),
                                                  on(9, "Jul 1960"),
                                                  on(10, "Oct 1970"),
                                                  on(11, "Growth Rate"),
                                                  over(12, 13, "Intercensal Deaths"),
                                                  on(12, "Number"),
                                                  on(13, "Rate")};
    return {{{20, 1, 37, 3},
             0,
             "0- 5",
             "85+",
             {{"Age Group"},
              over(1, 2, "Population"),
              on(1, "First Enumeration"),
              on(2, "Second Enumeration"),
              on(3, "Intercensal Deaths")}},
            {{20, 6, 37, 6}, 5, "0 - 1", "80 - 85", {{"Age Group"}, on(6, "User defined model")}},
            {{15, 9, 34, 13}, 8, "0 - 5", "Total", characteristics},
            {{15, 16, 30, 17},
             15,
             "5",
             "80",
             {{"Regression Points"},
              {"Age X"},
              on(16, "Independent Variable"),
              on(17, "Dependent Variable")}},
            {{16, 20, 24, 26},
             19,
             "5 - 60",
             "15 - 70",
             {{"Age Range"},
              over(20, 23, "Regression Results"),
              over(24, 26, "Demographic Estimates"),
              on(20, "Slope"),
              on(21, "Intercept"),
              on(22, "Mean Square Error (x 100,000)"),
              on(23, "Number of Sign Changes"),
              on(24, "Completeness of Second Census Relative to First"),
              on(25, "Adjusted Growth Rate"),
              on(26, "Completeness of Deaths Relative to First Census")}}};
}

// COMBIN: the model life table.
inline std::vector<PrintedBlock> combinBlocks() { return {lifeTable(7, 4, 29, "100")}; }

// COMPAR, q(x,n) given to 75-80, the last age group compared: the empirical probabilities with
// the life expectancies they imply in each family, and the deviations from the median.
inline std::vector<PrintedBlock> comparBlocks() {
    const auto families = familyHeadings(2, "Orvanta Models", "Coale-Demeny Models");
    return {{{9, 1, 25, 10},
             0,
             "0 - 1",
             "75 - 80",
             std::vector<Heading>{{"Age Group"},
                                  on(1, "Empirical q(x,n)"),
                                  over(2, 10, "Implied Life Expectancy at Birth")} +
                 families},
            {{29, 2, 31, 10},
             0,
             "Ages 0 to 10",
             "Ages 0 and over",
             std::vector<Heading>{{"Average absolute deviation from the median"}} + families},
            {{33, 2, 33, 10}, 0, "Medn(0-10)-Medn(10+)", "Medn(0-10)-Medn(10+)", families}};
}

// CORMOR: the probabilities of dying of each family.
inline std::vector<PrintedBlock> cormorBlocks() {
    return {{{6, 6, 13, 14},
             5,
             "1q0",
             "20q60",
             std::vector<Heading>{{"Probability of Dying From Age X to X+N ( i.e. nQx)"},
                                  {"Variable"},
                                  over(6, 10, "(Palloni-Heligman Equations)"),
                                  over(11, 14, "(Trussell Equations)")} +
                 familyHeadings(6, "Orvanta Models", "Coale-Demeny Model")}};
}

// FERTCB, two enumerations ten years apart: side by side, each enumeration's children ever born
// and the rates consistent with them, their mean age and total, under the dates of the rates.
inline std::vector<PrintedBlock> fertcbBlocks() {
    const auto enumeration = [](int c, const char* name, const char* dates,
                                std::vector<Heading> above) {
        return PrintedBlock{
            {17, c + 1, 26, c + 2},
            c,
            "15 - 20",
            "Total Fertility Rate:",
            above + std::vector<Heading>{{"Age Group of Woman"},
                                         {dates},
                                         {name},
                                         on(c + 1, "Children Ever Born"),
                                         on(c + 2, "Fertility Consistent with C.E.B. (A.S.F.R.)")}};
    };
    return {
        enumeration(0, "First Enumeration", "August 1990 to August 1991", {}),
        enumeration(5, "Second Enumeration", "August 1999 to August 2000", {{"** Optional **"}})};
}

// FERTPF, two enumerations ten years apart, each pattern tabulated by age at enumeration: one
// under the other, each enumeration's children ever born, its pattern and the rates derived
// from them, the mean ages and totals, under the dates of the rates.
inline std::vector<PrintedBlock> fertpfBlocks() {
    const std::vector<Heading> columns = {
        on(1, "Children Ever Born"),
        on(2, "Age Specific Fertility Pattern (A.S.F.P.)"),
        on(3, "Fertility Consistent with C.E.B. (A.S.F.R.)"),
        on(4, "Fertility Pattern by Age at Survey Date"),
        on(4, "Recorded"),
        on(5, "Fertility Pattern by Age at Birth of Child"),
        on(5, "Calculated"),
        over(6, 7, "Cumulation of"),
        on(6, "A.S.F.R."),
        on(7, "Fertility Pattern by Age at Birth"),
        on(8, "Adjustment Factors"),
        over(9, 11, "Age Specific Fertility Rates Based on Adjustment Factor for the Age Group"),
        on(9, "20 - 25"),
        on(10, "25 - 30"),
        on(11, "30 - 35")};
    const auto enumeration = [&](int top, const char* name, const char* dates,
                                 std::vector<Heading> above) {
        return PrintedBlock{
            {top, 1, top + 9, 11},
            0,
            "15 - 20",
            "Total Fertility Rate:",
            above + std::vector<Heading>{{"Age Group of Woman"}, {dates}, {name}} + columns};
    };
    return {enumeration(17, "First Enumeration", "March 1990 to March 1991", {}),
            enumeration(43, "Second Enumeration", "June 1999 to June 2000",
                        {{"***The Second Enumeration is Optional ***"}})};
}

// ICM: the observed probabilities and the single-year table under five.
inline std::vector<PrintedBlock> icmBlocks() {
    return {{{8, 1, 10, 1}, 0, "0 - 1", "5 - 10", {{"Age Group"}, on(1, "q(x,n)")}},
            {{7, 4, 12, 6},
             3,
             "0",
             "5",
             {{"Age Group"}, on(4, "l(x)"), on(5, "q(x,1)"), on(6, "Interpolation Parameters")}}};
}

// LIFTB, l(x) given to age 100: the survivors given and the life table, whose rows the ages
// given label as well.
inline std::vector<PrintedBlock> liftbBlocks() {
    return {{{9, 1, 30, 1}, 0, "0", "100", {{"Age Group"}, on(1, "l(x)")}},
            lifeTable(8, 3, 30, "100", 0)};
}

// MATCH, matched to a user-defined model of q(x,n) to 80-85: the model life table matched, and
// the model's values by age group under their boxed heading.
inline std::vector<PrintedBlock> matchBlocks() {
    return {lifeTable(5, 5, 24, "85"),
            {{18, 1, 35, 1},
             0,
             "0 - 1",
             "80 - 85",
             {{"Age Group"}, on(1, "User defined"), on(1, "model")}}};
}

// MATCH, matched in a New family, whose tables go on to age 100: the model life table matched.
inline std::vector<PrintedBlock> matchNewFamilyBlocks() { return {lifeTable(5, 5, 27, "100")}; }

// PROJCT, a user-defined model and a projection of 100 years with its levels given for every
// period, from a base population open at 85+: the model's q(x,n) with the e(0) derived from it,
// the base population, the fertility patterns, the migration pattern, the assumed levels, and the
// base year's population by single years and by five-year groups.
inline std::vector<PrintedBlock> projctBlocks() {
    const std::vector<Heading> model = {
        {"User Defined Model q(x,n) Values"}, {"Age Group"}, on(1, "Males"), on(2, "Females")};
    const std::vector<Heading> base = {{"Base Year Population by Age and Sex"},
                                       {"Age Group"},
                                       on(7, "Males"),
                                       on(8, "Females"),
                                       on(9, "Both Sexes")};
    const std::vector<Heading> fertility = {
        {"Current and Projected Fertility Patterns"}, on(7, "Base Year"), on(8, "End Year")};
    const std::vector<Heading> migration = {
        {"Migration Pattern by Age and Sex"}, {"Age Group"}, on(7, "Males"), on(8, "Females")};
    const std::vector<Heading> fiveYear = {{"Population in five-year age groups: 1 Jul 2000"},
                                           {"Age"},
                                           over(24, 26, "Absolute Numbers"),
                                           over(27, 29, "Percent Distribution"),
                                           on(24, "Males"),
                                           on(25, "Females"),
                                           on(26, "Total"),
                                           on(27, "Males"),
                                           on(28, "Females"),
                                           on(29, "Total")};
    return {{{20, 1, 39, 2}, 0, "0 - 1", "Derived e(0)", model},
            {{5, 7, 24, 9}, 6, "0 - 5", "Total", base},
            {{30, 7, 38, 8}, 6, "15 - 20", "Derived TFR", fertility},
            {{43, 7, 61, 8}, 6, "0 - 5", "Total", migration},
            {{8, 12, 111, 16},
             11,
             "Initial period",
             "2098-2099",
             {{"Assumed Fertility, Mortality and Migration Levels"},
              {"Projection Period"},
              on(12, "TFR"),
              on(13, "e(0) Males"),
              on(14, "e(0) Females"),
              on(15, "Migration Males"),
              on(16, "Migration Females")}},
            {{8, 19, 93, 21},
             18,
             "0",
             "85+",
             {{"Population by single year of age: 1 Jul 2000"},
              {"Age"},
              on(19, "Males"),
              on(20, "Females"),
              on(21, "Total")}},
            {{10, 24, 29, 29}, 23, "0", "Total", fiveYear}};
}

// STABLE, l(x) given to age 100 and the output open at 100+: the survivors given, the
// intrinsic rates, the life table and the stable distribution.
inline std::vector<PrintedBlock> stableBlocks() {
    return {{{9, 1, 30, 1}, 0, "0", "100", {{"Age Group"}, on(1, "l(x)")}},
            {{4, 5, 5, 5}, 4, "Birth rate=", "Death rate=", {{"Intrinsic Vital Rates"}}},
            lifeTable(8, 3, 30, "100"),
            {{9, 15, 30, 17},
             14,
             "0 - 1",
             "100+",
             {{"Age Group"},
              on(15, "Proportion of Population in Indicated Age Group"),
              on(16, "Age"),
              on(17, "Proportion of Population Under Indicated Age")}}};
}

// TIMSER, a series of a hundred levels of e(0), as many as the worksheet holds, in a family whose
// tables go on to age 100: the l(x) column of each table and its summary.
inline std::vector<PrintedBlock> timserBlocks() {
    return {{{5, 8, 104, 39},
             6,
             "1.",
             "100.",
             std::vector<Heading>{{"Output displayed below: l(x)"},
                                  {"Sequence number"},
                                  on(8, "Time series Values"),
                                  over(32, 39, "Summary table")} +
                 columnHeadings(
                     9, {"0",  "1",  "5",  "10", "15", "20", "25", "30", "35", "40", "45",
                         "50", "55", "60", "65", "70", "75", "80", "85", "90", "95", "100"}) +
                 columnHeadings(
                     32, {"1q0", "4q1", "5q0", "20q15", "35q15", "45q15", "40q30", "20q60"})}};
}

// UNABR: the observed and fitted probabilities, the fitted parameters and the unabridged life
// table.
inline std::vector<PrintedBlock> unabrBlocks() {
    return {{{6, 1, 23, 4},
             0,
             "0 - 1",
             "80 - 85",
             {{"Age Group"},
              on(1, "Observed q(x,n)"),
              on(2, "Fitted q(x,n)"),
              on(3, "Difference"),
              on(4, "Ratio")}},
            {{27, 1, 34, 1}, 0, "A=", "H=", {{"Parameters"}}},
            {{5, 7, 105, 10},
             6,
             "0",
             "100+",
             {{"Unabridged life table"},
              {"Age"},
              on(7, "m(x,n)"),
              on(8, "q(x,n)"),
              on(9, "l(x)"),
              on(10, "e(x)")}}};
}

// The blocks of each application's fixture worksheet after its run, by application code.
inline std::span<const PrintedBlock> PrintedBlocks(int applicationCode) {
    static const std::map<int, std::vector<PrintedBlock>> blocks = {
        {1, benhrBlocks()},   {2, bestftBlocks()},  {3, cebcsBlocks()},   {4, cenctBlocks()},
        {5, combinBlocks()},  {6, comparBlocks()},  {7, fertcbBlocks()},  {8, fertpfBlocks()},
        {9, icmBlocks()},     {10, liftbBlocks()},  {11, matchBlocks()},  {12, orphanBlocks()},
        {13, prestoBlocks()}, {14, projctBlocks()}, {15, stableBlocks()}, {16, unabrBlocks()},
        {17, widowBlocks()},  {18, qfiveBlocks()},  {19, cormorBlocks()}, {20, timserBlocks()},
    };
    const auto it = blocks.find(applicationCode);
    if (it == blocks.end()) return {};
    return it->second;
}

// A sheet printed beside an application's own where no one run fills all of its tables, and the
// blocks it fills.
struct FurtherSheet {
    const char* name;
    std::vector<PrintedBlock> blocks;
};

// The further sheets of each application, by application code: MATCH's tables go on to age 100
// in the New families only, whose runs show no user-defined model.
inline std::span<const FurtherSheet> FurtherPrintedSheets(int applicationCode) {
    static const std::map<int, std::vector<FurtherSheet>> sheets = {
        {11, {{"match-new-family", matchNewFamilyBlocks()}}},
    };
    const auto it = sheets.find(applicationCode);
    if (it == sheets.end()) return {};
    return it->second;
}

}  // namespace kalv::app::test
