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
// The titles over the families' columns: of all nine, and of each kind of models with the
// equations it was drawn from.
inline constexpr int kFirstCoaleDemenyColumn = kFirstFamilyColumn + 5;
inline constexpr ColumnsTitle kFamilyTitles[] = {
    {{2, 8}, kFirstFamilyColumn, kLastFamilyColumn},
    {{3, 7}, kFirstFamilyColumn, kFirstCoaleDemenyColumn - 1},
    {{4, 7}, kFirstFamilyColumn, kFirstCoaleDemenyColumn - 1},
    {{3, 12}, kFirstCoaleDemenyColumn, kLastFamilyColumn},
    {{4, 12}, kFirstCoaleDemenyColumn, kLastFamilyColumn},
};

inline constexpr LabelledTable kLabelledTables[] = {
    {{2, kIndicatorNameColumn, kFirstIndicatorRow + 7, kLastFamilyColumn}, 4, 1, kFamilyTitles},
};

}  // namespace kalv::app::cormor
