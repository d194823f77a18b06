// Where the CEBCS worksheet holds its choices, its children ever born and surviving, and its
// estimates: the cells its template lays out and its run, data files and tests read.
#pragma once

#include "worksheet/labelled_blocks.h"
#include "worksheet/worksheet_model.h"

namespace kalv::app::cebcs {

inline constexpr Cell kTitle{1, 1};
inline constexpr Cell kMeanAge{4, 1};
inline constexpr Cell kMonth{5, 1};
inline constexpr Cell kYear{6, 1};
inline constexpr Cell kTabulation{7, 1};

// The seven groups of women, one a row: the average numbers of children ever born and of
// children surviving.
inline constexpr CellRange kEverBorn{14, 2, 20, 2};
inline constexpr CellRange kSurviving{14, 3, 20, 3};

// What a run brings into view on an input error: the children under their headings, and the
// rows of the tabulation, the month and the mean age at childbearing with their labels.
inline constexpr CellRange kChildren{9, 0, 20, 3};
inline constexpr CellRange kTabulationRow{7, 0, 7, 1};
inline constexpr CellRange kMonthRow{5, 0, 5, 1};
inline constexpr CellRange kMeanAgeRows{3, 0, 4, 1};

// The estimates in the rows of the groups: the proportions dead, the age x, and the
// probabilities of dying before age x of the nine families.
inline constexpr int kProportionDeadCol = 4;
inline constexpr int kAgeXCol = 5;
inline constexpr int kFirstProbabilityCol = 6;
// The tables of the infant mortality rate, the probability of dying between 1 and 5, the life
// expectancy at birth and the under-five mortality: the row above group 1 of each, their group
// labels in one column, the two reference dates (month and year, then the decimal date) and
// the first column of the Orvanta and of the Coale-Demeny families.
inline constexpr int kIndexTableTops[] = {13, 23, 33, 43};
inline constexpr int kIndexLabelCol = 16;
inline constexpr int kReferenceDateCols[] = {17, 24};
inline constexpr int kFirstOrvantaCol = 19;
inline constexpr int kFirstCoaleDemenyCol = 26;
// The row below the under-five table, where the lower grid starts.
inline constexpr int kBelowIndexTables = 52;

// The tables whose first column labels their rows: the women's groups of column 0 label their
// children and the estimates beside them; each index table has its groups in its label column,
// the first under the headings of all four.
// The titles over the index tables' columns: of all estimates, of each kind of models and of each
// pair of reference dates.
inline constexpr ColumnsTitle kIndexTitles[] = {
    {{9, 22}, kFirstOrvantaCol, kFirstCoaleDemenyCol + 3},
    {{10, 20}, kFirstOrvantaCol, kFirstOrvantaCol + 4},
    {{11, 20}, kFirstOrvantaCol, kFirstOrvantaCol + 4},
    {{10, 27}, kFirstCoaleDemenyCol, kFirstCoaleDemenyCol + 3},
    {{11, 27}, kFirstCoaleDemenyCol, kFirstCoaleDemenyCol + 3},
    {{11, kReferenceDateCols[0]}, kReferenceDateCols[0], kReferenceDateCols[0] + 1},
    {{11, kReferenceDateCols[1]}, kReferenceDateCols[1], kReferenceDateCols[1] + 1},
};

// The titles over the probabilities of dying: of all nine families and of each kind of models.
inline constexpr ColumnsTitle kProbabilityTitles[] = {
    {{9, 8}, kFirstProbabilityCol, kFirstProbabilityCol + 8},
    {{10, 7}, kFirstProbabilityCol, kFirstProbabilityCol + 4},
    {{11, 7}, kFirstProbabilityCol, kFirstProbabilityCol + 4},
    {{10, 12}, kFirstProbabilityCol + 5, kFirstProbabilityCol + 8},
    {{11, 12}, kFirstProbabilityCol + 5, kFirstProbabilityCol + 8},
};

inline constexpr LabelledTable kLabelledTables[] = {
    {{9, 0, kEverBorn.Row2, kFirstProbabilityCol + 8}, 4, 1, kProbabilityTitles},
    {{9, kIndexLabelCol, kIndexTableTops[0] + 7, kFirstCoaleDemenyCol + 3}, 5, 1, kIndexTitles},
    {{kIndexTableTops[1], kIndexLabelCol, kIndexTableTops[1] + 7, kFirstCoaleDemenyCol + 3}},
    {{kIndexTableTops[2], kIndexLabelCol, kIndexTableTops[2] + 7, kFirstCoaleDemenyCol + 3}},
    {{kIndexTableTops[3], kIndexLabelCol, kIndexTableTops[3] + 7, kFirstCoaleDemenyCol + 3}},
};

}  // namespace kalv::app::cebcs
