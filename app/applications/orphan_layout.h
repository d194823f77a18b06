// Where the ORPHAN worksheet holds its inputs and shows its survivorship: the cells its template
// lays out and its run, data files and tests read.
#pragma once

#include "worksheet/labelled_blocks.h"
#include "worksheet/worksheet_model.h"

namespace kalv::app::orphan {

inline constexpr Cell kTitle{1, 1};
inline constexpr Cell kMonth{3, 2};
inline constexpr Cell kYear{4, 2};
inline constexpr Cell kMeanAgeAtChildbearing{5, 2};
// Average children ever born of women 15-20, 20-25 and 25-30.
inline constexpr CellRange kChildrenEverBorn{9, 1, 11, 1};
// The proportions with mother still alive of respondents 15-20 to 45-50.
inline constexpr CellRange kProportions{7, 5, 13, 5};

// The inputs a run brings into view when it refuses them: each block with its headings, each
// choice with its label.
inline constexpr CellRange kChildrenEverBornView{7, 0, kChildrenEverBorn.Row2,
                                                 kChildrenEverBorn.Col1};
inline constexpr CellRange kProportionsView{3, 4, kProportions.Row2, kProportions.Col1};
inline constexpr CellRange kMonthView{kMonth.Row, 1, kMonth.Row, kMonth.Col};
inline constexpr CellRange kMeanAgeAtChildbearingView{
    kMeanAgeAtChildbearing.Row, 0, kMeanAgeAtChildbearing.Row, kMeanAgeAtChildbearing.Col};

// The survivorship from age 20 to age X: a row per age X from the first row on, X in the first
// column and the six equations' values in the columns after it.
inline constexpr int kFirstSurvivalRow = 7;
inline constexpr int kSurvivalAgeColumn = 6;
// The two lines of the title over the five Orvanta equations' columns.
inline constexpr Cell kSurvivalOrvantaTitle{4, 8};
inline constexpr Cell kSurvivalEquationsTitle{5, 8};
inline constexpr ColumnsTitle kSurvivalTitles[] = {
    {kSurvivalOrvantaTitle, kSurvivalAgeColumn + 1, kSurvivalAgeColumn + 5},
    {kSurvivalEquationsTitle, kSurvivalAgeColumn + 1, kSurvivalAgeColumn + 5}};

// The tables whose first column labels their rows: the respondents' ages label the children
// ever born and the proportions, the ages X the survivorship; the life expectancies and the
// probabilities of dying by respondents' age group under their headings.
// The titles over the columns of the life expectancies and of the probabilities of dying: of
// all estimates, of the reference dates and of each kind of models.
inline constexpr ColumnsTitle kLifeExpectancyTitles[] = {
    {{3, 20}, 17, 25}, {{4, 15}, 15, 16}, {{4, 18}, 17, 21}, {{4, 23}, 22, 25}};
inline constexpr ColumnsTitle kProbabilityTitles[] = {
    {{3, 33}, 30, 38}, {{4, 28}, 28, 29}, {{4, 31}, 30, 34}, {{4, 36}, 35, 38}};

inline constexpr LabelledTable kLabelledTables[] = {
    {{7, 0, kChildrenEverBorn.Row2, kChildrenEverBorn.Col1}, 2},
    {{3, 4, kProportions.Row2, kProportions.Col1}, 4},
    {{3, kSurvivalAgeColumn, kProportions.Row2, 12}, 4, 1, kSurvivalTitles},
    {{3, 14, 14, 25}, 5, 1, kLifeExpectancyTitles},
    {{18, 14, 25, 25}},
    {{3, 27, 14, 30}, 5, 1, kProbabilityTitles},
    {{18, 27, 25, 30}},
};

}  // namespace kalv::app::orphan
