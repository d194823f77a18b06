// Where the WIDOW worksheet holds its inputs and shows its survivorship: the cells its template
// lays out, its respondents' choice changes, and its run, data files and tests read.
#pragma once

#include "worksheet/labelled_blocks.h"
#include "worksheet/worksheet_model.h"

namespace kalv::app::widow {

inline constexpr Cell kTitle{1, 1};
inline constexpr Cell kRespondents{3, 1};
inline constexpr Cell kMonth{4, 1};
inline constexpr Cell kYear{5, 1};
// Singulate mean age at marriage of males and of females.
inline constexpr Cell kMalesMeanAge{9, 1};
inline constexpr Cell kFemalesMeanAge{10, 1};
// The proportions not widowed of respondents 20-25 to 55-60; male respondents give none for
// 20-25, the block's first row, whose age label stands to its left.
inline constexpr CellRange kProportions{7, 5, 14, 5};
inline constexpr Cell kFirstProportion{7, 5};
inline constexpr Cell kFirstAgeGroup{7, 4};
// The proportions' heading names the respondents' sex in its second row.
inline constexpr Cell kProportionHeading{3, 5};
inline constexpr Cell kRespondentsHeading{4, 5};

// The inputs a run brings into view when it refuses them: each block with its headings, each
// choice with its label.
inline constexpr CellRange kProportionsView{kProportionHeading.Row, kFirstAgeGroup.Col,
                                            kProportions.Row2, kProportions.Col1};
inline constexpr CellRange kMonthView{kMonth.Row, 0, kMonth.Row, kMonth.Col};
inline constexpr CellRange kRespondentsView{kRespondents.Row, 0, kRespondents.Row,
                                            kRespondents.Col};
inline constexpr CellRange kMeanAgesView{7, 0, kFemalesMeanAge.Row, kFemalesMeanAge.Col};

// The survivorship from age 20 to age X: a row per age group from the first row on, X in the
// first column and the value in the next.
inline constexpr int kFirstSurvivalRow = 7;
inline constexpr int kSurvivalAgeColumn = 6;

// The tables whose first column labels their rows: the sexes label the singulate mean ages,
// the respondents' ages the proportions, the ages X the survivorship; the life expectancies and
// the probabilities of dying by respondents' age group under their headings.
// The titles over the columns of the life expectancies and of the probabilities of dying: of
// all estimates, of the reference dates and of each kind of models.
inline constexpr ColumnsTitle kLifeExpectancyTitles[] = {
    {{3, 15}, 12, 20}, {{4, 10}, 10, 11}, {{4, 13}, 12, 16}, {{4, 18}, 17, 20}};
inline constexpr ColumnsTitle kProbabilityTitles[] = {
    {{3, 28}, 25, 33}, {{4, 23}, 23, 24}, {{4, 26}, 25, 29}, {{4, 31}, 30, 33}};

inline constexpr LabelledTable kLabelledTables[] = {
    {{7, 0, kFemalesMeanAge.Row, kFemalesMeanAge.Col}, 2},
    {{3, kFirstAgeGroup.Col, kProportions.Row2, kProportions.Col1}, 4},
    {{3, kSurvivalAgeColumn, kProportions.Row2, kSurvivalAgeColumn + 1}, 4},
    {{3, 9, 15, 20}, 5, 1, kLifeExpectancyTitles},
    {{18, 9, 26, 20}},
    {{3, 22, 15, 33}, 5, 1, kProbabilityTitles},
    {{18, 22, 26, 33}},
};

}  // namespace kalv::app::widow
