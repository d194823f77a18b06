// Where the PROJCT worksheet holds its inputs and shows its results: the cells that the
// template lays out, the run reads and writes, the data files keep and the year selector shows
// again.
#pragma once

#include "worksheet/labelled_blocks.h"
#include "worksheet/worksheet_model.h"

namespace kalv::app::projct {

inline constexpr Cell kTitle{1, 1};
// The settings, in column 3.
inline constexpr Cell kBaseYear{3, 3};
inline constexpr Cell kBaseMonth{4, 3};
inline constexpr Cell kBaseDay{5, 3};
inline constexpr Cell kEndYear{6, 3};
inline constexpr Cell kDisplayEvery{7, 3};
inline constexpr Cell kOpenAgeGroup{9, 3};
inline constexpr Cell kSexRatioAtBirth{10, 3};
inline constexpr Cell kFamily{11, 3};
inline constexpr Cell kUserModelTitle{12, 3};
// The user-defined model's q(x,n) by age group 0-1, 1-5, 5-10, ... 80-85: males in the first
// column, females in the second.
inline constexpr CellRange kUserModel{20, 1, 37, 2};

// The base population and the migration pattern by five-year age group, the last row as laid
// out for the open group 85+, and the fertility patterns of the base and the end year by age
// group 15-20 to 45-50: males (base year) in the first column, females (end year) in the
// second.
inline constexpr CellRange kBasePopulation{5, 7, 22, 8};
inline constexpr CellRange kFertilityPatterns{30, 7, 36, 8};
inline constexpr CellRange kMigrationPattern{43, 7, 60, 8};
inline constexpr int kFirstBaseRow = kBasePopulation.Row1;
inline constexpr int kLastBaseRow = kBasePopulation.Row2;
inline constexpr int kFirstMigrationRow = kMigrationPattern.Row1;
inline constexpr int kLastMigrationRow = kMigrationPattern.Row2;
// The age-group labels of the three.
inline constexpr int kAgeGroupColumn = 6;
// The base population and migration pattern of the groups from 65-70 on, which an open age
// group takes in: a row of them counts only while its age label stands.
inline constexpr CellRange kBasePopulationPastOpenAge{18, kBasePopulation.Col1, kLastBaseRow,
                                                      kBasePopulation.Col2};
inline constexpr CellRange kMigrationPatternPastOpenAge{56, kMigrationPattern.Col1,
                                                        kLastMigrationRow, kMigrationPattern.Col2};

// The assumed levels: the initial period's row, the final period's row and the rows of the
// periods between; each period's label goes in the row above its first row.
inline constexpr int kInitialRow = 8;
inline constexpr int kFinalRow = 11;
inline constexpr int kFirstPeriodRow = 14;
inline constexpr int kLastPeriodRow = 111;
// The column of the period labels, then the columns of TFR, e(0) of males and of females, and
// net migrants of males and of females.
inline constexpr int kPeriodLabelColumn = 11;
inline constexpr int kTfrColumn = 12;
inline constexpr int kMaleE0Column = 13;
inline constexpr int kFemaleE0Column = 14;
inline constexpr int kMaleMigrationColumn = 15;
inline constexpr int kFemaleMigrationColumn = 16;
// The caption over the levels' columns, and the rows that head them: the caption's and, under
// it, the two rows of column headings.
inline constexpr Cell kLevelsCaption{3, kTfrColumn};
inline constexpr int kLevelsHeadingRows = 3;

// The first column of the year display, the single-year table's ages: a run brings the display
// into view from there.
inline constexpr int kYearDisplayColumn = 18;

// The year display's three tables. The titles' row, shared by the three; the row of the titles
// over the groups of columns of the five-year table and the vital statistics.
inline constexpr int kTitleRow = 5;
inline constexpr int kGroupTitlesRow = 7;
// The largest open age group of a projection (85+): the computation projects with none other
// than 65+ to 85+, and the tables of the year display end with it.
inline constexpr int kLargestOpenAge = 85;
// The single-year table: ages in column 18 from row 8 on, the sexes to their right, the open age
// group A in row 8 + A.
inline constexpr int kSingleAgeColumn = kYearDisplayColumn;
inline constexpr int kSingleFirstRow = 8;
inline constexpr int kSingleLastRow = kSingleFirstRow + kLargestOpenAge;
// The five-year table: ages in column 23 from row 10 on, the numbers of the three sexes to their
// right, then their percent distribution; the groups 0-4, 5-9, ... up to the open age group A,
// then a row left empty and their total.
inline constexpr int kGroupAgeColumn = 23;
inline constexpr int kGroupFirstRow = 10;
constexpr int FiveYearGroups(int A) { return A / 5 + 1; }
constexpr int GroupTotalRow(int A) { return kGroupFirstRow + FiveYearGroups(A) + 1; }
// The vital statistics: labels in column 31, then the numbers of the three sexes and their
// annual rates, rows 5 to 13.
inline constexpr int kVitalLabelColumn = 31;
inline constexpr int kVitalLastRow = 13;
inline constexpr int kVitalLastColumn = 37;

// The titles over the three sexes' numbers and over their percentages or rates, which a page
// that goes on with the five-year table or the vital statistics repeats.
inline constexpr ColumnsTitle kGroupTitles[] = {
    {{kGroupTitlesRow, kGroupAgeColumn + 1}, kGroupAgeColumn + 1, kGroupAgeColumn + 3},
    {{kGroupTitlesRow, kGroupAgeColumn + 4}, kGroupAgeColumn + 4, kGroupAgeColumn + 6},
};
inline constexpr ColumnsTitle kVitalTitles[] = {
    {{kGroupTitlesRow, kVitalLabelColumn + 1}, kVitalLabelColumn + 1, kVitalLabelColumn + 3},
    {{kGroupTitlesRow, kVitalLabelColumn + 4}, kVitalLabelColumn + 4, kVitalLastColumn},
};

// The tables whose first column labels their rows, as a run fills them: the user-defined model
// (column 0), the base population, fertility and migration patterns (column 6), the assumed
// levels (the periods), and the year display's single-year table, five-year table and vital
// statistics, each with its own age or label column; each under its caption and column headings.
// The year display's tables go down to the largest open age group.
inline constexpr LabelledTable kLabelledTables[] = {
    {{18, 0, 39, kUserModel.Col2}, 2},
    {{3, kAgeGroupColumn, 24, kBasePopulation.Col2 + 1}, 2},
    {{27, kAgeGroupColumn, 38, kFertilityPatterns.Col2}, 3},
    {{41, kAgeGroupColumn, 61, kMigrationPattern.Col2}, 2},
    {{kLevelsCaption.Row, kPeriodLabelColumn, kLastPeriodRow, kFemaleMigrationColumn},
     kLevelsHeadingRows},
    {{kTitleRow, kSingleAgeColumn, kSingleLastRow, kSingleAgeColumn + 3},
     kSingleFirstRow - kTitleRow},
    {{kGroupFirstRow - 2, kGroupAgeColumn, GroupTotalRow(kLargestOpenAge), kGroupAgeColumn + 6},
     1,
     1,
     kGroupTitles},
    {{kGroupTitlesRow + 1, kVitalLabelColumn, kVitalLastRow, kVitalLastColumn}, 1, 1, kVitalTitles},
};

// The year selector and its caption to the left.
inline constexpr Cell kYearSelector{3, 20};
inline constexpr Cell kYearSelectorCaption{3, 18};

}  // namespace kalv::app::projct
