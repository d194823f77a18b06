// Where the MATCH worksheet shows a model life table and its summary: the run writes table 1
// there, the table selector any table the run kept.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "applications/life_table_display.h"
#include "worksheet/worksheet.h"

namespace kalv::app {

// The table's heading row (its age rows follow) and the column of its ages (life-table column j
// goes j columns to the right).
inline constexpr int kMatchTableRow = 5;
inline constexpr int kMatchTableColumn = 5;
// The table selector and its caption to the left.
inline constexpr int kMatchSelectorRow = 3;
inline constexpr int kMatchSelectorColumn = 7;
inline constexpr int kMatchSelectorCaptionColumn = 5;
// The last row a table with its notes can reach.
inline constexpr int kMatchLastTableRow = 31;
// The last column of the table's summary.
inline constexpr int kMatchLastTableColumn = 17;

// The value at age row k, column j of the table shown, or none for an empty cell.
using MatchTableValue = std::function<std::optional<double>(int k, int j)>;

// The values of a table of n age rows (those that lie in the grid), then, when the whole table
// lies in the grid, its open-age marks and its summary values ("N.A." where the table is too
// short, an empty cell where `ratio` gives none).
void WriteMatchTable(Worksheet& ws, int n, const MatchTableValue& value,
                     const SurvivorRatio& ratio);

}  // namespace kalv::app
