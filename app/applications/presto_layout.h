// Where the PRESTO worksheet holds its choices and inputs: the cells its template lays out and
// its run, data files and tests read. Its user-defined model is MATCH's, eight rows lower.
#pragma once

#include "applications/match_layout.h"
#include "worksheet/labelled_blocks.h"
#include "worksheet/worksheet_model.h"

namespace kalv::app::presto {

inline constexpr Cell kTitle{1, 1};
inline constexpr Cell kSex{3, 2};
inline constexpr Cell kFamily{4, 2};
inline constexpr Cell kUserModelTitle = match::kUserModelTitle;
// The user-defined model's values by age group 0-1, 1-5, 5-10, ... 80-85, the heading box over
// them and the "Age Group" heading of their labels.
inline constexpr int kUserModelRowsDown = 8;
inline constexpr CellRange kUserModelValues{
    match::kUserModelValues.Row1 + kUserModelRowsDown, match::kUserModelValues.Col1,
    match::kUserModelValues.Row2 + kUserModelRowsDown, match::kUserModelValues.Col2};
inline constexpr CellRange kUserModelHeading{
    match::kUserModelHeading.Row1 + kUserModelRowsDown, match::kUserModelHeading.Col1,
    match::kUserModelHeading.Row2 + kUserModelRowsDown, match::kUserModelHeading.Col2};
inline constexpr Cell kUserModelAgeHeading{match::kUserModelBlock.Row1 + kUserModelRowsDown,
                                           match::kUserModelBlock.Col1};

// The desired model life table.
inline constexpr Cell kMatchedValue = match::kMatchedValue;
inline constexpr Cell kIndicator = match::kIndicator;
inline constexpr Cell kAge = match::kAge;
// Intercensal survivors to ages 1 and 5 (x 100,000).
inline constexpr Cell kSurvivorsToAge1{14, 2};
inline constexpr Cell kSurvivorsToAge5{15, 2};
// The dates of the two enumerations and the final open age group.
inline constexpr Cell kMonth1{18, 2};
inline constexpr Cell kYear1{19, 2};
inline constexpr Cell kMonth2{20, 2};
inline constexpr Cell kYear2{21, 2};
inline constexpr Cell kOpenAgeGroup{22, 2};
// The two enumerations' populations by age group 0-5, 5-10, ... as laid out for the open
// group 85+, their age labels in the column to the left.
inline constexpr CellRange kPopulations{9, 5, 26, 6};
inline constexpr int kAgeGroupColumn = 4;
// The populations of the groups from 70-75 on, which an open age group takes in: a row of them
// counts only while its age label stands.
inline constexpr CellRange kPopulationsPastOpenAge{23, kPopulations.Col1, kPopulations.Row2,
                                                   kPopulations.Col2};

// The inputs a run brings into view when it refuses them: the open age group's label, the
// choices from the sex down to the indicator, the desired table with its heading, the
// survivorship with its headings, and the dates with their heading up to the second month or
// the second year.
inline constexpr CellRange kOpenAgeGroupLabel{kOpenAgeGroup.Row, 0, kOpenAgeGroup.Row, 0};
inline constexpr CellRange kChoicesView{kSex.Row, 0, kIndicator.Row, 2};
inline constexpr CellRange kDesiredTableView{7, 1, kAge.Row, kAge.Col};
inline constexpr CellRange kSurvivorsView{12, 0, kSurvivorsToAge5.Row, kSurvivorsToAge5.Col};
inline constexpr CellRange kMonthsView{17, 0, kMonth2.Row, kMonth2.Col};
inline constexpr CellRange kYearsView{17, 0, kYear2.Row, kYear2.Col};

// The two tables of age distributions and ratios, from their caption in row 3 to the ratio rows
// of the ninth regression range: the broad age groups 0-5, 5-15, 15-50, 50-65 and 65+ after two
// label columns from 29, the five-year groups up to 85+ after two label columns from 37.
inline constexpr int kBroadAgeGroups = 5;
inline constexpr CellRange kBroadDistribution{3, 29, 26, 29 + 2 + kBroadAgeGroups - 1};
inline constexpr CellRange kFiveYearDistribution{3, 37, 26, 56};

// The tables whose first column labels their rows: the age groups label the populations and
// the associated values theirs; the regression's variables and its results each have their own
// label column; the two tables of age distributions and ratios two, the group (observed,
// adjusted, their ratio) beside the regression points; the user-defined model's age groups label
// its values, under the two rows of its boxed heading.
// The age groups' title over the columns of the age distributions and ratios.
inline constexpr ColumnsTitle kDistributionTitle[] = {
    {{6, 33}, kBroadDistribution.Col1 + 2, kBroadDistribution.Col2}};
inline constexpr ColumnsTitle kRatioTitle[] = {
    {{6, 41}, kFiveYearDistribution.Col1 + 2, kFiveYearDistribution.Col2}};

// The titles over the regression's columns: its results, the estimates it gives and the two
// life expectancies among them.
inline constexpr ColumnsTitle kRegressionTitles[] = {
    {{5, 18}, 17, 20}, {{5, 22}, 21, 27}, {{7, 24}, 24, 25}};

inline constexpr LabelledTable kLabelledTables[] = {
    {{7, kAgeGroupColumn, 28, 7}, 2},
    {{31, kAgeGroupColumn, 35, 5}},
    {{4, 9, 24, 14}, 5},
    {{5, 16, 17, 27}, 4, 1, kRegressionTitles},
    {kBroadDistribution, 5, 2, kDistributionTitle},
    {kFiveYearDistribution, 5, 2, kRatioTitle},
    {{kUserModelHeading.Row1, kUserModelAgeHeading.Col, kUserModelValues.Row2,
      kUserModelValues.Col2},
     kUserModelValues.Row1 - kUserModelHeading.Row1},
};

}  // namespace kalv::app::presto
