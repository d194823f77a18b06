// Where the MATCH worksheet holds its choices and inputs and shows its tables: the cells its
// template lays out and its run, data files, table selector and tests read. TIMSER and CORMOR
// ask for the matched indicator in the same cells, and TIMSER takes the user-defined model in
// the same block.
#pragma once

#include "applications/layout_table.h"
#include "applications/life_table_display.h"
#include "worksheet/labelled_blocks.h"
#include "worksheet/worksheet_model.h"

namespace kalv::app::match {

inline constexpr Cell kTitle{1, 1};
inline constexpr Cell kSex{3, 2};
inline constexpr Cell kFamily{4, 2};
// The user-defined model: its title, and its values by age group 0-1, 1-5, 5-10, ... 80-85.
inline constexpr Cell kUserModelTitle{5, 2};
inline constexpr CellRange kUserModelValues{18, 1, 35, 1};
// The model with its "Age Group" heading and age labels, and the boxed heading over its values.
inline constexpr CellRange kUserModelBlock{17, 0, 35, 1};
inline constexpr CellRange kUserModelHeading{16, 1, 17, 1};

// The desired table: the value, the life-table column it is a value of, the age (and, over an
// interval, the interval's length).
inline constexpr Cell kMatchedValue{8, 2};
inline constexpr Cell kIndicator{9, 2};
inline constexpr Cell kAge{10, 2};
inline constexpr Cell kInterval{10, 3};
// "at age x:" or, over an interval, "at ages (x,n):".
inline constexpr Cell kAgeLabel{10, 1};

// The block that asks for the matched value, its column and its age, as MATCH and CORMOR lay it
// out.
// clang-format off
inline constexpr layout::LayoutStep kMatchedValueSteps[] = {
    layout::Underline(7, 1, 2),
    layout::Text(7, 1, "The desired model life table"),
    layout::Text(8, 1, "has a value of:"),
    layout::InputCells(kMatchedValue),
    layout::Text(9, 1, "for column:"),
    layout::InputCells(kIndicator),
    layout::Text(kAgeLabel, "at age:"),
    layout::InputCells(kAge),
};
// clang-format on
// A series of tables: the value of the final table and the increment between tables.
inline constexpr Cell kFinalValue{13, 2};
inline constexpr Cell kIncrement{14, 2};

// The inputs a run brings into view when it refuses them: from the sex down to the indicator,
// the desired table with its heading, the value down to the increment, the indicator with the
// age, the age alone with its label, and the user-defined model from age group 50-55 on.
inline constexpr CellRange kChoicesView{kSex.Row, 0, kIndicator.Row, 2};
inline constexpr CellRange kDesiredTableView{7, 0, kAge.Row, 2};
inline constexpr CellRange kSeriesView{kMatchedValue.Row, 0, kIncrement.Row, 2};
inline constexpr CellRange kIndicatorAndAgeView{kIndicator.Row, kAgeLabel.Col, kAge.Row, kAge.Col};
inline constexpr CellRange kAgeView{kAgeLabel.Row, kAgeLabel.Col, kAge.Row, kAge.Col};
inline constexpr CellRange kUserModelFrom50View{29, 0, kUserModelBlock.Row2, kUserModelBlock.Col2};

// The table's heading row (its age rows follow) and the column of its ages (life-table column j
// goes j columns to the right).
inline constexpr int kTableRow = 5;
inline constexpr int kTableColumn = 5;
// The longest table closes at age 100 (the New families'), in its 22nd age row (ages 0, 1, 5,
// ..., 100); the three survivorship notes stand two to four rows under a table's last row.
inline constexpr int kLongestOpenAge = 100;
inline constexpr int kLongestOpenAgeRow = LifeTableAgeRow(kTableRow, kLongestOpenAge);
// The last row a table with its notes can reach and the last column of its summary.
inline constexpr int kLastTableRow = kLongestOpenAgeRow + 4;
inline constexpr int kLastTableColumn = 17;
// The table selector and its caption to the left.
inline constexpr Cell kSelector{3, 7};
inline constexpr Cell kSelectorCaption{3, 5};

// The tables whose first column labels their rows: the life table's ages label its values down
// to the open age group of the longest table, the summary table has its labels in its first
// column, and the user-defined model's age groups label its values, under the two rows of its
// boxed heading.
inline constexpr LabelledTable kLabelledTables[] = {
    {{kTableRow, kTableColumn, kLongestOpenAgeRow, kTableColumn + 9}},
    {{kTableRow, kLastTableColumn - 1, kTableRow + 6, kLastTableColumn}},
    {{kUserModelHeading.Row1, kUserModelBlock.Col1, kUserModelBlock.Row2, kUserModelBlock.Col2},
     kUserModelValues.Row1 - kUserModelHeading.Row1},
};

}  // namespace kalv::app::match
