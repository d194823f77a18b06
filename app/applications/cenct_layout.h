// Where the CENCT worksheet holds its choices, its two enumerations, the model life table
// choices with the user-defined model, and its results: the cells its template lays out and its
// run, data files and tests read.
#pragma once

#include "applications/layout_table.h"
#include "worksheet/labelled_blocks.h"
#include "worksheet/worksheet.h"

namespace kalv::app::cenct {

inline constexpr Cell kTitle{1, 1};
// Whether mortality comes from a model life table or from the intercensal deaths.
inline constexpr Cell kMortalityInput{5, 5};
inline constexpr Cell kSex{8, 2};
inline constexpr Cell kOpenAgeGroup{9, 2};
// The month and year of each enumeration, and the heading its month and year give the
// population column below.
inline constexpr Cell kMonth1{14, 1};
inline constexpr Cell kMonth2{14, 2};
inline constexpr Cell kYear1{15, 1};
inline constexpr Cell kYear2{15, 2};
inline constexpr int kDateHeadingRow = 19;

// The model life table: its pattern, the value the model is to have in a column at an age, and
// the user-defined model's title with its label.
inline constexpr Cell kPattern{8, 6};
inline constexpr Cell kModelValue{13, 5};
inline constexpr Cell kModelColumn{14, 5};
inline constexpr Cell kModelAge{15, 5};
inline constexpr Cell kUserModelTitle{9, 6};
inline constexpr Cell kUserModelTitleLabel{9, 4};

// The eighteen age groups 0-5 ... 85+: labels in column 0, the two populations and the deaths
// between them in columns 1 to 3.
inline constexpr CellRange kData{20, 1, 37, 3};
inline constexpr CellRange kPopulation1{kData.Row1, 1, kData.Row2, 1};
inline constexpr CellRange kPopulation2{kData.Row1, 2, kData.Row2, 2};
inline constexpr CellRange kDeaths{kData.Row1, 3, kData.Row2, 3};
// The labels the open age group rewrites: the groups from 60 on.
inline constexpr int kOpenAgeFirstAge = 60;
inline constexpr CellRange kOpenAgeLabels{32, 0, 37, 0};
// The data of the groups from 70-75 on, which an open age group takes in: a row of them counts
// only while its age label stands.
inline constexpr CellRange kDataPastOpenAge{34, kData.Col1, kData.Row2, kData.Col2};

// The user-defined model, shown only while its pattern is chosen: its heading, its age groups
// 0-1 ... 80-85 in column 5 and its values in column 6, in the rows of the data.
inline constexpr CellRange kUserModelHeading{18, 5, 19, 6};
inline constexpr CellRange kUserModelLabels{18, 5, 37, 5};
inline constexpr CellRange kUserModel{20, 6, 37, 6};

// What a run brings into view on an input error (999: to the end of the worksheet).
inline constexpr CellRange kPopulations{18, 0, 999, 999};
inline constexpr CellRange kOpenAgeGroupRow{9, 0, 9, 2};
inline constexpr CellRange kMortalityInputRow{5, 0, 5, 5};
inline constexpr CellRange kSexRow{8, 1, 8, 2};
inline constexpr CellRange kPatternRow{8, 4, 8, 6};
inline constexpr CellRange kModelValueAndColumn{12, 4, 14, 5};
inline constexpr CellRange kModelValueToAge{12, 4, 15, 5};
inline constexpr CellRange kModelChoices{8, 4, 15, 7};
inline constexpr CellRange kModelChoicesDown{12, 4, 999, 6};
inline constexpr CellRange kUserModelFrom65{33, 5, 37, 6};
inline constexpr CellRange kUserModelDown{18, 5, 999, 6};
inline constexpr CellRange kEnumerationMonths{12, 0, 14, 2};
inline constexpr CellRange kEnumerationDates{12, 0, 15, 2};

// The result tables beside the input: the population's characteristics, the regression points
// and the regression results; a run without error brings them into view.
inline constexpr CellRange kResults{12, 7, 39, 27};
inline constexpr CellRange kResultsInView{11, 7, 999, 999};
// The rows the result tables can fill: an age group a row from row 15, at most the eighteen
// groups of the data (0-5 to 85+), with their total one empty row under the last; a regression
// point beside each group but the last two; and from row 16 a regression range a row, three
// lower ages for each of at most three upper ages (60, 65 and 70).
inline constexpr int kFirstGroupRow = 15;
inline constexpr int kMostGroups = kData.Row2 - kData.Row1 + 1;
inline constexpr int kLastTotalRow = kFirstGroupRow + kMostGroups + 1;
inline constexpr int kLastPointRow = kFirstGroupRow + kMostGroups - 3;
inline constexpr int kFirstRangeRow = 16;
inline constexpr int kMostRanges = 9;
inline constexpr int kLastRangeRow = kFirstRangeRow + kMostRanges - 1;

// The user-defined model's title, values and heading asked for, as the pattern choice and a
// data file with that pattern lay them out, and its age groups 0-1 ... 80-85 beside the values.
// clang-format off
inline constexpr layout::LayoutStep kUserModelAsked[] = {
    layout::Text(kUserModelTitleLabel, "TITLE, user-defined model:"),
    layout::InputCells(kUserModelTitle),
    layout::InputCells(kUserModel),
    layout::Border(kUserModelHeading, {1, 1, 1, 1, 1, 0}),
    layout::Text(18, 5, "       Age"),
    layout::Text(19, 5, "     Group"),
    layout::Text(18, 6, "User defined"),
    layout::Text(19, 6, "     model"),
};
// clang-format on
void WriteUserModelAgeGroups(Worksheet& ws);

// The tables whose first column labels their rows: the age groups of column 0 label the data,
// the user-defined model's its values; the results' characteristics of the population, the
// regression points and the regression results each have their own label column.
// The titles over the regression results' columns: the regression's own figures and the
// estimates drawn from them.
inline constexpr ColumnsTitle kRegressionTitles[] = {
    {{12, 21}, 20, 23},
    {{12, 24}, 24, 26},
};

// The two lines naming each enumeration above the data's headings, which a page that goes on
// with the data repeats.
inline constexpr ColumnsTitle kEnumerationTitles[] = {
    {{kEnumerationMonths.Row1, kPopulation1.Col1}, kPopulation1.Col1, kPopulation1.Col1},
    {{kEnumerationMonths.Row1 + 1, kPopulation1.Col1}, kPopulation1.Col1, kPopulation1.Col1},
    {{kEnumerationMonths.Row1, kPopulation2.Col1}, kPopulation2.Col1, kPopulation2.Col1},
    {{kEnumerationMonths.Row1 + 1, kPopulation2.Col1}, kPopulation2.Col1, kPopulation2.Col1},
};

inline constexpr LabelledTable kLabelledTables[] = {
    {{18, 0, kData.Row2, kData.Col2}, 2, 1, kEnumerationTitles},
    {{kUserModelLabels.Row1, kUserModelLabels.Col1, kUserModel.Row2, kUserModel.Col1}, 2},
    {{kResults.Row1, 8, kLastTotalRow, 13}, 3},
    {{kResults.Row1, 15, kLastPointRow, 17}, 3},
    {{kResults.Row1, 19, kLastRangeRow, 26}, 4, 1, kRegressionTitles},
};

}  // namespace kalv::app::cenct
