// The model life tables of a worksheet's last MATCH-type run: what the run's library call
// returned (the tables by age row, column and table number, each table's row count, the value
// each table was matched to) and which of the two table layouts it filled. A run keeps its
// results with the worksheet that made it, so a worksheet's table selector shows only its own
// tables. The run writes them; the MATCH worksheet's table selector reads them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "worksheet/worksheet.h"

namespace kalv::app {

struct MatchRunResults {
    static constexpr int kTables = 50;
    static constexpr int kColumns = 9;
    static constexpr int kRows = 19;   // ages 0, 1, 5, ... 85 (the library's MATCH)
    static constexpr int kRowsX = 22;  // ages 0, 1, 5, ... 100 (the model-calculation component)

    // QRES of the library's MATCH and of MATCHX, first index fastest: (h, j, t) from 1.
    std::array<double, kRows * kColumns * kTables> MatchTables{};
    std::array<double, kRowsX * kColumns * kTables> MatchTablesX{};
    // IQFLAG and CMPVAL of the last call, entries 1 to 50 (entry 0 unused).
    std::array<std::int32_t, kTables + 1> MatchTableFlags{};
    std::array<double, kTables + 1> MatchCompareValues{};
    // The last call filled MatchTablesX (a "New" family) rather than MatchTables.
    bool LastFilledX = false;

    double& Table(int h, int j, int t) { return MatchTables[index(h, j, t, kRows)]; }
    double& TableX(int h, int j, int t) { return MatchTablesX[index(h, j, t, kRowsX)]; }
    // The value at age row h, column j of table t in the layout the last call filled; none
    // outside that layout's rows, columns or tables.
    std::optional<double> LastValue(int h, int j, int t) const;

  private:
    static std::size_t index(int h, int j, int t, int rows) {
        return static_cast<std::size_t>((h - 1) + rows * ((j - 1) + kColumns * (t - 1)));
    }
};

// The results of a worksheet's last run, created empty (every flag 0) on first use.
MatchRunResults& MatchResultsOf(const Worksheet& ws);
// Whether the worksheet has any (a worksheet that never ran has none).
const MatchRunResults* FindMatchResults(const Worksheet& ws);
// Forgets a worksheet's results: when it closes, and for a new worksheet.
void DiscardMatchResults(const Worksheet* ws);

}  // namespace kalv::app
