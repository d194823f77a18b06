// The MATCH worksheet's model life table and its summary: the run writes table 1, the table
// selector any table the run kept.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "applications/life_table_display.h"
#include "applications/match_layout.h"
#include "worksheet/worksheet.h"

namespace kalv::app {

// The value at age row k, column j of the table shown, or none for an empty cell.
using MatchTableValue = std::function<std::optional<double>(int k, int j)>;

// The values of a table of n age rows (those that lie in the grid), then, when the whole table
// lies in the grid, its open-age marks and its summary values ("N.A." where the table is too
// short, an empty cell where `ratio` gives none).
void WriteMatchTable(Worksheet& ws, int n, const MatchTableValue& value,
                     const SurvivorRatio& ratio);

}  // namespace kalv::app
