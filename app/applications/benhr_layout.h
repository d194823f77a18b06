// Where the BENHR worksheet holds its choices, its two enumerations and its results: the cells
// its template lays out and its run, data files and tests read.
#pragma once

#include "worksheet/labelled_blocks.h"
#include "worksheet/worksheet_model.h"

namespace kalv::app::benhr {

inline constexpr Cell kTitle{1, 1};
inline constexpr Cell kOpenAgeGroup{3, 2};
// The month and year of each enumeration, and the heading its month and year give the
// population column below.
inline constexpr Cell kMonth1{7, 1};
inline constexpr Cell kMonth2{7, 2};
inline constexpr Cell kYear1{8, 1};
inline constexpr Cell kYear2{8, 2};
inline constexpr int kDateHeadingRow = 11;

// The eighteen age groups 0-5 ... 85+: labels in column 0, the two populations and the deaths
// between them in columns 1 to 3.
inline constexpr CellRange kData{12, 1, 29, 3};
inline constexpr CellRange kPopulation1{kData.Row1, 1, kData.Row2, 1};
inline constexpr CellRange kPopulation2{kData.Row1, 2, kData.Row2, 2};
inline constexpr CellRange kDeaths{kData.Row1, 3, kData.Row2, 3};
// The labels the open age group rewrites: the groups from 60 on.
inline constexpr int kOpenAgeFirstAge = 60;
inline constexpr CellRange kOpenAgeLabels{24, 0, 30, 0};
// The data of the groups from 65-70 on, which an open age group takes in: a row of them counts
// only while its age label stands.
inline constexpr CellRange kDataPastOpenAge{25, kData.Col1, kData.Row2, kData.Col2};

// What a run brings into view on an input error: the open-age row, the enumeration headings
// with their months, and with their years too, the populations with their headings.
inline constexpr CellRange kOpenAgeGroupRow{3, 0, 3, 2};
inline constexpr CellRange kEnumerationMonths{5, 0, 7, 2};
inline constexpr CellRange kEnumerationDates{5, 0, 8, 2};
inline constexpr CellRange kPopulations{10, 0, 29, 2};

// The estimates of each age group: growth rate, death rate, completeness, adjusted death rate
// and e(x), one row per group beside the data; the totals and the two notes below.
inline constexpr CellRange kEstimates{12, 5, 29, 9};
inline constexpr int kTotalsRow = 31;
inline constexpr Cell kOpenAgeNote{33, 0};
inline constexpr Cell kMedianNote{34, 0};

// The tables whose first column labels their rows: the age groups of column 0 label the data
// and the estimates beside them, and the totals row below.
// The titles over the table's columns above its heading rows, which a page that goes on with the
// table repeats: the two lines naming each enumeration, and the two-line title over all the
// estimates' columns.
inline constexpr ColumnsTitle kTitles[] = {
    {{5, kPopulation1.Col1}, kPopulation1.Col1, kPopulation1.Col1},
    {{6, kPopulation1.Col1}, kPopulation1.Col1, kPopulation1.Col1},
    {{5, kPopulation2.Col1}, kPopulation2.Col1, kPopulation2.Col1},
    {{6, kPopulation2.Col1}, kPopulation2.Col1, kPopulation2.Col1},
    {{6, kEstimates.Col1}, kEstimates.Col1, kEstimates.Col2},
    {{7, kEstimates.Col1}, kEstimates.Col1, kEstimates.Col2},
};

inline constexpr LabelledTable kLabelledTables[] = {
    {{9, 0, kTotalsRow, kEstimates.Col2}, 3, 1, kTitles},
};

}  // namespace kalv::app::benhr
