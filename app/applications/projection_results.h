// The results of a worksheet's last PROJCT run that its year selector shows again: the
// base-year summary, the projection by row, sex and year as the library's PROJCT returned it,
// the projection years, the open age group of the run and the base date put before each year
// in the headings. A run
// keeps them with the worksheet that made it, so a worksheet's year selector shows only its own
// projection. The run writes them; the PROJCT worksheet's year selector reads them.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "worksheet/worksheet.h"

namespace kalv::app {

struct ProjectionRunResults {
    static constexpr int kRows = 132;
    static constexpr int kSexes = 3;  // 1 males, 2 females, 3 total
    static constexpr int kYears = 101;
    static constexpr int kSummary = 50;

    // DATOUT of the library's PROJCT, entries 1 to 50 (entry 0 unused): 1 to 18 the base-year
    // population of both sexes by age group, 19 to 21 the male, female and total population,
    // 22 and 23 the derived e(0) of males and females, 24 and 25 the derived TFR of the base-
    // and end-year fertility patterns. The library writes only what it gets to, so a run that
    // stops early leaves the earlier run's entries.
    std::array<double, kSummary + 1> Summary{};

    // PRJOUT of the library's PROJCT, first index fastest: (r, s, k) from 1.
    std::vector<double> Output = std::vector<double>(kRows * kSexes * kYears, 0.0);
    // IPRJYR, entries 1 to 101 (entry 0 unused); the first 0 ends the list.
    std::array<std::int32_t, kYears + 1> Years{};
    // The open age group the run was made with (65 to 85), the last single age shown.
    std::int32_t OpenAge = 0;
    // Str(day) & "  " & the first three letters of the base month.
    QString DateLabel;

    double& Value(int r, int s, int k) { return Output[index(r, s, k)]; }
    double Value(int r, int s, int k) const { return Output[index(r, s, k)]; }

  private:
    static std::size_t index(int r, int s, int k) {
        return static_cast<std::size_t>((r - 1) + kRows * ((s - 1) + kSexes * (k - 1)));
    }
};

// The results of a worksheet's last run, created empty on first use.
ProjectionRunResults& ProjectionResultsOf(const Worksheet& ws);
// Whether the worksheet has any (a worksheet that never ran has none).
const ProjectionRunResults* FindProjectionResults(const Worksheet& ws);
// Forgets a worksheet's results: when it closes, and for a new worksheet.
void DiscardProjectionResults(const Worksheet* ws);

}  // namespace kalv::app
