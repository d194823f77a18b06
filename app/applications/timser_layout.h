// Where the TIMSER worksheet holds its choices and its series and shows its results: the cells
// its template lays out and its run, data files and tests read. The desired tables are asked
// for, and a user-defined model is given, in MATCH's cells.
#pragma once

#include "applications/match_layout.h"
#include "worksheet/labelled_blocks.h"
#include "worksheet/worksheet_model.h"

namespace kalv::app::timser {

inline constexpr Cell kTitle = match::kTitle;
inline constexpr Cell kSex = match::kSex;
inline constexpr Cell kFamily = match::kFamily;
inline constexpr Cell kUserModelTitle = match::kUserModelTitle;
inline constexpr CellRange kUserModelValues = match::kUserModelValues;
inline constexpr Cell kIndicator = match::kIndicator;
inline constexpr Cell kAgeLabel = match::kAgeLabel;
inline constexpr Cell kAge = match::kAge;
inline constexpr Cell kInterval = match::kInterval;
// The life-table column each point's row shows, and the number of data points.
inline constexpr Cell kOutputColumn{12, 2};
inline constexpr Cell kDataPoints{17, 2};

// The series: data point k stands in row k + 4, with its sequence number, its label and its
// value in these columns.
inline constexpr int kFirstSeriesRow = 5;
inline constexpr int kSequenceColumn = 6;
inline constexpr int kLabelColumn = 7;
inline constexpr int kValueColumn = 8;
// The series of the first 100 points, the ones a data file keeps.
inline constexpr CellRange kSeries{kFirstSeriesRow, kLabelColumn, kFirstSeriesRow + 99,
                                   kValueColumn};

// The results in each point's row: the output column by age from the first value column on,
// then the summary's probabilities from the first summary column on.
inline constexpr int kFirstValueColumn = 9;
inline constexpr int kFirstSummaryColumn = 32;

// The table whose first column labels its rows: the data points' sequence numbers label their
// labels, values, the output column by age and the summary.
// The title over the summary's columns.
inline constexpr ColumnsTitle kSummaryTitle[] = {
    {{3, kFirstSummaryColumn + 3}, kFirstSummaryColumn, kFirstSummaryColumn + 7}};

inline constexpr LabelledTable kLabelledTables[] = {
    {{3, kSequenceColumn, kFirstSeriesRow + 99, kFirstSummaryColumn + 7}, 2, 1, kSummaryTitle},
};

}  // namespace kalv::app::timser
