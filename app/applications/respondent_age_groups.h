// The respondents' age groups that the ORPHAN and WIDOW worksheets set beside their
// proportions: the boxed heading "Age group" / "of" / "Respondent" over the column, and the
// label of each group.
#pragma once

#include <QString>

#include "applications/layout_table.h"

namespace kalv::app::respondents {

// The column of the heading and of the age groups below it.
inline constexpr int kAgeGroupColumn = 4;

// clang-format off
inline constexpr layout::LayoutStep kAgeGroupHeading[] = {
    layout::Border({4, kAgeGroupColumn, 6, kAgeGroupColumn}, {1, 1, 0, 1, 0, 0}),
    layout::Text(4, kAgeGroupColumn, "Age group"),
    layout::Text(5, kAgeGroupColumn, "      of"),
    layout::Text(6, kAgeGroupColumn, "Respondent"),
};
// clang-format on

// "    a - a+5", the label of the age group from age a.
inline QString AgeGroupLabel(int a) {
    return QStringLiteral("    ") + QString::number(a) + QStringLiteral(" - ") +
           QString::number(a + 5);
}

}  // namespace kalv::app::respondents
