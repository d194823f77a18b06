// Where the PROJCT worksheet holds its inputs and shows its results: the rows and columns that
// the template lays out, the run reads and writes, and the year selector shows again.
#pragma once

namespace kalv::app::projct {

// The assumed levels: the initial period's row, the final period's row and the rows of the
// periods between; each period's label goes in the row above its first row.
inline constexpr int kInitialRow = 8;
inline constexpr int kFinalRow = 11;
inline constexpr int kFirstPeriodRow = 14;
inline constexpr int kLastPeriodRow = 111;
// The column of the period labels, then the columns of TFR, e(0) of males and of females, and
// net migrants of males and of females.
inline constexpr int kPeriodLabelColumn = 11;
inline constexpr int kTfrColumn = 12;
inline constexpr int kMaleE0Column = 13;
inline constexpr int kFemaleE0Column = 14;
inline constexpr int kMaleMigrationColumn = 15;
inline constexpr int kFemaleMigrationColumn = 16;

// The rows of the base population and of the migration pattern by five-year age group, the
// last as laid out for the open group 85+; males in column 7, females in column 8.
inline constexpr int kFirstBaseRow = 5;
inline constexpr int kLastBaseRow = 22;
inline constexpr int kFirstMigrationRow = 43;
inline constexpr int kLastMigrationRow = 60;
// The age-group labels of both.
inline constexpr int kAgeGroupColumn = 6;

// The first column of the year display, the single-year table's ages: a run brings the display
// into view from there.
inline constexpr int kYearDisplayColumn = 18;

// The year selector and its caption to the left.
inline constexpr int kYearSelectorRow = 3;
inline constexpr int kYearSelectorColumn = 20;
inline constexpr int kYearSelectorCaptionColumn = 18;

}  // namespace kalv::app::projct
