/*
 * Fills the PROJCT worksheet's year display from a run's results. WriteProjectionTableFrame writes
 * what every year shares for one open age group A: the headings, the ages, the total's label and
 * the column formats. WriteProjectionYear and WriteProjectionVitalStatistics then write a chosen
 * year k's titles and values into the same cells. Every value comes from
 * ProjectionRunResults::Value(r, s, k): result rows 1 on hold the single ages, rows 87 on the
 * five-year groups and their total, rows 106 on the percentages, and rows 125 to 132 the vital
 * figures. The frame must be written with the results' own A, or the values land beside the wrong
 * age labels.
 */
#include "applications/projection_display.h"

#include "applications/projct_layout.h"
#include "common/numbers.h"

namespace kalv::app {

namespace {

using projct::kGroupAgeColumn;
using projct::kGroupFirstRow;
using projct::kGroupTitlesRow;
using projct::kSingleAgeColumn;
using projct::kSingleFirstRow;
using projct::kTitleRow;
using projct::kVitalLabelColumn;
using projct::kVitalLastColumn;
using projct::kVitalLastRow;

// The results' rows: the single ages from row 1, the five-year groups (and their total after
// the last group) from row 87, their percent distribution from row 106.
constexpr int kGroupResultRow = 87;
constexpr int kPercentResultRow = 106;

// "       85+": the open age group's label in the age columns.
QString openAgeLabel(int age) { return QString(7, u' ') + Str(age) + u'+'; }

// The age column's entry: the age, or the open age group's label for A.
void writeAge(Worksheet& ws, int row, int col, int age, int A) {
    // Only the open age gets text. For A = 85, ages 0 to 84 are written as numbers and age 85
    // becomes "       85+".
    if (age == A) {
        ws.SS.SetText(row, col, openAgeLabel(age));
    } else {
        ws.SS.SetNumber(row, col, age);
    }
}

}  // namespace

int ProjectionFiveYearGroups(int A) { return projct::FiveYearGroups(A); }

void WriteProjectionTableFrame(Worksheet& ws, int A) {
    WorksheetModel& SS = ws.SS;
    // The single-year table's headings and ages.
    SS.SetText(kSingleFirstRow - 1, kSingleAgeColumn, QStringLiteral("       Age"));
    SS.SetText(kSingleFirstRow - 1, kSingleAgeColumn + 1, QStringLiteral("       Males"));
    SS.SetText(kSingleFirstRow - 1, kSingleAgeColumn + 2, QStringLiteral("     Females"));
    SS.SetText(kSingleFirstRow - 1, kSingleAgeColumn + 3, QStringLiteral("      Total"));
    // Age a goes in row kSingleFirstRow + a, so the table has A + 1 rows, from age 0 down to the
    // open age group.
    for (int a = 0; a <= A; ++a) writeAge(ws, kSingleFirstRow + a, kSingleAgeColumn, a, A);

    // The five-year table's headings, ages and total's label, a row left empty after the last
    // group.
    const int c = kGroupAgeColumn;
    SS.SetText(kGroupTitlesRow, c + 1, QStringLiteral("                 Absolute Numbers"));
    SS.SetText(kGroupTitlesRow, c + 4, QStringLiteral("                 Percent Distribution"));
    SS.SetText(kGroupFirstRow - 2, c, QStringLiteral("      Age"));
    SS.SetText(kGroupFirstRow - 2, c + 1, QStringLiteral("     Males"));
    SS.SetText(kGroupFirstRow - 2, c + 2, QStringLiteral("   Females"));
    SS.SetText(kGroupFirstRow - 2, c + 3, QStringLiteral("     Total"));
    SS.SetText(kGroupFirstRow - 2, c + 4, QStringLiteral("     Males"));
    SS.SetText(kGroupFirstRow - 2, c + 5, QStringLiteral("   Females"));
    SS.SetText(kGroupFirstRow - 2, c + 6, QStringLiteral("     Total"));
    const int G = ProjectionFiveYearGroups(A);
    // Group n goes in row kGroupFirstRow - 1 + n and starts at age 5(n - 1): n = 1 is age 0, n = 2
    // is age 5. A group that starts exactly at A is labelled as the open group.
    for (int n = 1; n <= G; ++n) writeAge(ws, kGroupFirstRow - 1 + n, c, 5 * (n - 1), A);
    SS.SetText(projct::GroupTotalRow(A), c, QStringLiteral("     Total"));

    // The number formats, the vital statistics' columns included.
    for (int s = 1; s <= 3; ++s) {
        SS.SetColFormat(kSingleAgeColumn + s, QStringLiteral("0"));
        SS.SetColFormat(c + s, QStringLiteral("0"));
        SS.SetColFormat(c + 3 + s, QStringLiteral("0.00"));
        SS.SetColFormat(kVitalLabelColumn + s, QStringLiteral("0"));
        SS.SetColFormat(kVitalLabelColumn + 3 + s, QStringLiteral("0.0000"));
    }
}

void WriteProjectionYear(Worksheet& ws, const ProjectionRunResults& results, int k,
                         std::int32_t year) {
    WorksheetModel& SS = ws.SS;
    const int A = results.OpenAge;
    const QString date = results.DateLabel + Str(year);
    // PO(r, s) reads result row r for sex s (1 males, 2 females, 3 total), always in year k.
    const auto PO = [&results, k](int r, int s) { return results.Value(r, s, k); };

    SS.SetText(kTitleRow, kSingleAgeColumn,
               QStringLiteral("     Population by single year of age: ") + date);
    for (int a = 0; a <= A; ++a) {
        for (int s = 1; s <= 3; ++s) {
            // Result rows start at 1, so age a reads row a + 1: age 0 reads row 1 and age A reads
            // row A + 1.
            SS.SetNumber(kSingleFirstRow + a, kSingleAgeColumn + s, PO(a + 1, s));
        }
    }

    const int c = kGroupAgeColumn;
    SS.SetText(kTitleRow, c + 1,
               QStringLiteral("             Population in five-year age groups: ") + date);
    // The groups, then their total.
    const int G = ProjectionFiveYearGroups(A);
    // The loop runs one pass past G so that the last pass writes the total. Its row is
    // GroupTotalRow(A), which skips the empty row the frame leaves after the groups. Result rows
    // follow n directly: n = 1 reads rows 87 and 106, and the total reads 87 + G and 106 + G.
    for (int n = 1; n <= G + 1; ++n) {
        const int row = n <= G ? kGroupFirstRow - 1 + n : projct::GroupTotalRow(A);
        for (int s = 1; s <= 3; ++s) {
            SS.SetNumber(row, c + s, PO(kGroupResultRow - 1 + n, s));
            SS.SetNumber(row, c + 3 + s, PO(kPercentResultRow - 1 + n, s));
        }
    }
}

void WriteProjectionVitalStatistics(Worksheet& ws, const ProjectionRunResults& results, int k,
                                    std::int32_t year) {
    WorksheetModel& SS = ws.SS;
    const int c = kVitalLabelColumn;
    // Year 1 has no year before it. The whole block from the title row to the last vital cell is
    // emptied instead, which also clears what an earlier year left there.
    if (k == 1) {
        SS.SetText(kTitleRow, c, kVitalLastRow, kVitalLastColumn, QString());
        return;
    }
    const QString& D = results.DateLabel;
    SS.SetText(kTitleRow, c + 1,
               QStringLiteral("         Vital Statistics Summary: ") + D + Str(year - 1) +
                   QStringLiteral(" - ") + D + Str(year));
    SS.SetText(kGroupTitlesRow, c + 1, QStringLiteral("                 Absolute Numbers"));
    SS.SetText(kGroupTitlesRow, c + 4, QStringLiteral("                 Annual Vital Rates"));
    const char* sexes[] = {"     Males", "   Females", "     Total"};
    for (int s = 1; s <= 3; ++s) {
        // Row 8 carries the sex headings over both the absolute columns and the rate columns.
        SS.SetText(8, c + s, QString::fromLatin1(sexes[s - 1]));
        SS.SetText(8, c + 3 + s, QString::fromLatin1(sexes[s - 1]));
    }
    // Row, label, then the absolute number's and the annual rate's row of the results.
    const struct {
        int row;
        const char* label;
        int number, rate;
    } vital[] = {{10, "    Births", 125, 128},
                 {11, "    Deaths", 126, 129},
                 {12, "    Migrants", 131, 132},
                 {13, "    Growth", 127, 130}};
    // Each label sits in the label column itself; the three sexes' numbers follow it, then the
    // three sexes' rates.
    for (const auto& v : vital) SS.SetText(v.row, c, QString::fromLatin1(v.label));
    for (const auto& v : vital) {
        for (int s = 1; s <= 3; ++s) {
            SS.SetNumber(v.row, c + s, results.Value(v.number, s, k));
            SS.SetNumber(v.row, c + 3 + s, results.Value(v.rate, s, k));
        }
    }
}

}  // namespace kalv::app
