// Where the PRESTO worksheet holds its choices and inputs: the cells its template lays out and
// its run, data files and tests read. Its user-defined model is MATCH's, eight rows lower.
#pragma once

#include "applications/match_layout.h"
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

}  // namespace kalv::app::presto
