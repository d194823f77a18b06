// How a life table is shown in a worksheet, shared by the runs that write one and by the MATCH
// table selector that shows a kept one again: its age rows and the grid row of an age, the marks of
// the open age group, and the summary table of six probabilities of dying beside the table. Batch
// output writes the same six probabilities.
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "worksheet/worksheet.h"

namespace kalv::app {

// One probability of the summary table, q(x,n) = 1 - l(x + n) / l(x): its label, its name as
// column headings give it, the ages x and x + n, and the number of age rows a table needs before
// the value is shown (0: any table).
struct SummaryProbability {
    const char* label;
    const char* name;
    int x;
    int xn;
    int rowsNeeded;
};
inline constexpr std::array<SummaryProbability, 6> kSummaryProbabilities = {{
    {"q(0,5)=", "5q0", 0, 5, 0},
    {"q(15,20)=", "20q15", 15, 35, 0},
    {"q(15,35)=", "35q15", 15, 50, 0},
    {"q(15,45)=", "45q15", 15, 60, 0},
    {"q(30,40)=", "40q30", 30, 70, 16},
    {"q(60,20)=", "20q60", 60, 80, 18},
}};

// Whether a table of n age rows is long enough for the probability.
constexpr bool TableReaches(const SummaryProbability& p, int n) { return n >= p.rowsNeeded; }

// The number of age rows of a table whose open age group starts at A: A / 5 + 2, rounded.
int LifeTableRowCount(int A);
// The row, 1 to 101, of the life-table array (by single year of age) shown in age row k: ages
// 0, 1, 5, 10, ...
int LifeTableArrayRow(int k);

// The grid row of age y (0, 1 or a multiple of 5) in a table headed at row H.
constexpr int LifeTableAgeRow(int H, int y) {
    if (y == 0) return H + 1;
    if (y == 1) return H + 2;
    return H + 2 + y / 5;
}

// The marks of the open age group in the last of n age rows, in columns C + 2 and C + 6.
void WriteOpenAgeMarks(Worksheet& ws, int H, int C, int n);

// The summary table's heading and the probabilities' labels, rows H to H + 6 of column C + 11.
void WriteSummaryHeadings(Worksheet& ws, int H, int C);

// l(x + n) / l(x) of a summary value, or none when the value cannot be shown.
using SurvivorRatio = std::function<std::optional<double>(double lxn, double lx)>;

// The summary values in rows H + 1 to H + 6 of column C + 12, from the l(x) values as they stand
// in column C + 3 of the n age rows: `notAvailable` where the table is too short for the value,
// an empty cell where `ratio` gives none.
void WriteSummaryValues(Worksheet& ws, int H, int C, int n, const QString& notAvailable,
                        const SurvivorRatio& ratio);

}  // namespace kalv::app
