// What File Open draws for the choices it reads: labels, interval cells, user-defined models,
// open age groups and headings, application by application; and the zeros of ICM's and UNABR's
// lines, which come back as zeros where other lists leave their cells empty.
#include "common/numbers.h"
#include "files_test_support.h"

namespace kalv::app::test {
namespace {

// One expected cell: the text the opened worksheet must show at (row, col).
struct Cell {
    int row, col;
    QString text;
};

// One file to open: a name for the failure trace, the application written on the header's name
// line, the key lines that follow, and the cells checked afterwards.
struct ReaderCase {
    const char* what;
    const char* app;
    QStringList lines;  // the key lines after the header
    // Only the cells that show an effect of the reading are listed; an entry with kNone requires
    // the cell to be empty.
    std::vector<Cell> cells;
};

// The five header lines put the first key line at index 5 of the file, the same offset the
// round-trip test expects of a saved file.
QStringList fileOf(const char* app, const QStringList& keyLines) {
    return QStringList{QStringLiteral("Version=            KALVENO 4.3"),
                       QStringLiteral("Application name=   ") + QString::fromLatin1(app),
                       QStringLiteral("When last updated=  05 March 2024"),
                       QStringLiteral("Comments =          "), QStringLiteral("Grid Cells=")} +
           keyLines;
}

// Every key line here carries the same short key "k=", not the twenty-character keys a save
// writes, yet each case expects the file to open with no prompt.
QStringList values(std::initializer_list<const char*> v) {
    QStringList l;
    for (const char* s : v) l << QStringLiteral("k=") + QString::fromLatin1(s);
    return l;
}

// An empty QString: the expected text of a cell that must stay blank.
const QString kNone;

// In the UNABR case ",.1,,.3,," the items fall on rows 6 to 11. The empty items at rows 6 and 8,
// before the last value .3 at row 9, come back as "0". Rows 10 and 11, after it, stay blank. In
// ".1,0,.3,0,0" the zero at row 7 shows, while the one at row 9, after .3, does not.
std::vector<ReaderCase> cases() {
    return {
        {"TIMSER New family by interval",
         "TIMSER",
         values({"t", "1", "14", "", "", "2", "5", "5", "a,,c", "1,0,3", "0"}),
         {{4, 2, QStringLiteral("New Orvanta General")},
          {10, 1, QStringLiteral("at ages (x,n):")},
          {10, 3, QStringLiteral("5")},
          {5, 7, QStringLiteral("a")},
          {6, 7, kNone},
          {7, 7, QStringLiteral("c")},
          {6, 8, kNone},
          {12, 2, kNone},
          {17, 2, QStringLiteral("100")}}},
        {"TIMSER user model",
         "TIMSER",
         values({"t", "2", "0", "own", ".1,0,.3", "4", "20", "5", "", "", "8"}),
         {{5, 0, QStringLiteral("TITLE, user-defined model:")},
          {5, 2, QStringLiteral("own")},
          {16, 1, QStringLiteral("User defined")},
          {17, 0, QStringLiteral("Age Group")},
          {19, 1, kNone},
          {21, 0, QStringLiteral("   10 - 15")},
          {35, 0, QStringLiteral("   80 - 85")},
          {10, 1, QStringLiteral("at age x:")},
          {10, 3, kNone},
          {12, 2, QStringLiteral("e(x)")}}},
        {"CORMOR interval on the column alone",
         "CORMOR",
         values({"t", "1", "60", "3", "10", "5"}),
         {{4, 2, QStringLiteral("Males")}, {10, 1, QStringLiteral("at age x:")}, {10, 3, kNone}}},
        {"BENHR before any choice",
         "BENHR",
         values({"t", "-1", "-1", "", "", "-1", "", "", ""}),
         {{3, 2, kNone},
          {7, 1, kNone},
          {24, 0, QStringLiteral("   60 - 65")},
          {28, 0, QStringLiteral("   80 - 85")},
          {29, 0, QStringLiteral("     85+")},
          {30, 0, kNone}}},
        {"UNABR zeros up to the last value",
         "UNABR",
         values({"t", ".1,0,.3,0,0"}),
         {{7, 1, QStringLiteral("0")}, {9, 1, kNone}}},
        {"UNABR empty items before the last value",
         "UNABR",
         values({"t", ",.1,,.3,,"}),
         {{6, 1, QStringLiteral("0")},
          {8, 1, QStringLiteral("0")},
          {10, 1, kNone},
          {11, 1, kNone}}},
        {"UNABR every item empty",
         "UNABR",
         values({"t", ",,,,,,,,,,,,,,,,,"}),
         {{6, 1, QStringLiteral("0")}, {15, 1, QStringLiteral("0")}, {23, 1, QStringLiteral("0")}}},
        {"ICM zeros and empty items between values, and past the third",
         "ICM",
         values({"t", ".05,0,,.03,0"}),
         {{9, 1, QStringLiteral("0")}, {10, 1, QStringLiteral("0")}, {12, 1, QStringLiteral("0")}}},
        {"ICM every item empty",
         "ICM",
         values({"t", ",,"}),
         {{8, 1, QStringLiteral("0")}, {9, 1, QStringLiteral("0")}, {10, 1, QStringLiteral("0")}}},
        {"QFIVE headings and rounding",
         "QFIVE",
         values({"t", "6", "1990", "3", "27", "1.05", "4", ".123456789", "", ""}),
         {{5, 2, QStringLiteral("Both Sexes")},
          {10, 1, QStringLiteral("   Average")},
          {11, 3, QStringLiteral("    Column")},
          {12, 2, QStringLiteral("    Children")}}},
        {"WIDOW male respondents drop the first age group",
         "WIDOW",
         values({"t", "2", "1990", "1", "25", "22", ".9,.8,.7"}),
         {{4, 5, QStringLiteral("     Males")},
          {7, 4, kNone},
          {7, 5, kNone},
          {3, 1, QStringLiteral("Male Respondents (for female life table)")}}},
        {"BESTFT New family with m(x,n)",
         "BESTFT",
         values({"t", "2", ".1", "15", "u", ".2", "1"}),
         {{6, 0, QStringLiteral("Selected data type:")},
          {6, 2, QStringLiteral("m(x,n)")},
          {9, 1, QStringLiteral("     m(x,n)")},
          {5, 2, kNone}}},
        {"CENCT open age 65 and the user model",
         "CENCT",
         values({"t", "1", "2", "65", "1", "1990", "", "2", "2000", "", "", "0", "own", ".1", "60",
                 "4", "0"}),
         {{9, 2, QStringLiteral("65+")},
          {32, 0, QStringLiteral("    60 - 65")},
          {33, 0, QStringLiteral("      65+")},
          {34, 0, kNone},
          {9, 6, QStringLiteral("own")},
          {18, 6, QStringLiteral("User defined")},
          {23, 5, QStringLiteral("    10 - 15")}}},
    };
}

using Readers = FilesTest;

TEST_F(Readers, DrawWhatTheChoicesDraw) {
    // Numbers the files r1.kvl, r2.kvl and so on, so each case opens a file of its own.
    int n = 0;
    for (const ReaderCase& c : cases()) {
        SCOPED_TRACE(c.what);
        // Clears the recorded boxes so that a prompt from an earlier case cannot fail a later one.
        boxes.shown.clear();
        const QString file = path(QStringLiteral("r%1.kvl").arg(++n));
        writeLines(file, fileOf(c.app, c.lines));
        frmSS* ws = open(file);
        // An ASSERT inside the loop ends the whole test at the first file that fails to open, so
        // the cases after it are not checked.
        ASSERT_NE(ws, nullptr);
        // A reading that asked the user anything fails even when every listed cell matches.
        EXPECT_TRUE(boxes.prompts().empty());
        // The streamed (row, col) names the failing cell, and SCOPED_TRACE names the case.
        for (const Cell& cell : c.cells)
            EXPECT_EQ(ws->SS.Text(cell.row, cell.col), cell.text)
                << "(" << cell.row << ", " << cell.col << ")";
    }
}

// The list goes to rows 15 and 16 of column 1. .123456789 rounds at the seventh decimal to
// 0.1234568, and .00000001 rounds to 0.
TEST_F(Readers, QfiveValuesAreRoundedToSevenDecimals) {
    const QString file = path(QStringLiteral("q.kvl"));
    writeLines(file, fileOf("QFIVE", values({"t", "6", "1990", "3", "27", "1.05", "4",
                                             ".123456789,.00000001", "", ""})));
    frmSS* ws = open(file);
    ASSERT_NE(ws, nullptr);
    // Exact equality holds because the stored value is expected to be the rounded number itself,
    // not the number read from the file.
    EXPECT_EQ(ws->SS.Value(15, 1), 0.1234568);
    // The value rounded to zero must still be a number in the cell, not a blank, before its value
    // is compared with 0.
    EXPECT_TRUE(ws->SS.IsNumber(16, 1));
    EXPECT_EQ(ws->SS.Value(16, 1), 0);
}

}  // namespace
}  // namespace kalv::app::test
