// Where the CORMOR worksheet holds its choices and shows its results: the cells its template
// lays out and its run, data files and tests read. The desired table is asked for in MATCH's
// cells.
#pragma once

#include "applications/match_layout.h"
#include "worksheet/labelled_blocks.h"
#include "worksheet/worksheet_model.h"

namespace kalv::app::cormor {

inline constexpr Cell kTitle = match::kTitle;
inline constexpr Cell kSex{4, 2};
inline constexpr Cell kMatchedValue = match::kMatchedValue;
inline constexpr Cell kIndicator = match::kIndicator;
inline constexpr Cell kAgeLabel = match::kAgeLabel;
inline constexpr Cell kAge = match::kAge;
inline constexpr Cell kInterval = match::kInterval;

// The results: a row per mortality indicator from the first row on, its name in the name
// column, and a column per model family (the nine in the order of their codes).
inline constexpr int kFirstIndicatorRow = 6;
inline constexpr int kIndicatorNameColumn = 5;
inline constexpr int kFirstFamilyColumn = 6;
inline constexpr int kLastFamilyColumn = 14;

// The table whose first column labels its rows: the indicators' names label the families'
// probabilities under their headings.
inline constexpr LabelledTable kLabelledTables[] = {
    {{2, kIndicatorNameColumn, kFirstIndicatorRow + 7, kLastFamilyColumn}, 4},
};

}  // namespace kalv::app::cormor
