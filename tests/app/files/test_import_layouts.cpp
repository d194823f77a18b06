// The earlier-version layouts: one small file per application, written from its layout table,
// imported and checked cell by cell, with the labels each code draws; and damaged files.
#include "applications/benhr_layout.h"
#include "applications/bestft_layout.h"
#include "applications/cebcs_layout.h"
#include "applications/cenct_layout.h"
#include "applications/combin_layout.h"
#include "applications/compar_layout.h"
#include "applications/fertcb_layout.h"
#include "applications/fertpf_layout.h"
#include "applications/icm_layout.h"
#include "applications/life_table_input.h"
#include "applications/liftb_layout.h"
#include "applications/match_layout.h"
#include "applications/orphan_layout.h"
#include "applications/presto_layout.h"
#include "applications/projct_layout.h"
#include "applications/qfive_layout.h"
#include "applications/stable_layout.h"
#include "applications/widow_layout.h"
#include "import_test_support.h"

namespace kalv::app::test {
namespace {

// n fields of `width` characters at stride `stride`, right-aligned: base, base + step, ...
QString Values(int n, int width, int stride, int base, int step = 1) {
    QStringList v;
    // Each field is the value base + step * i padded on the left to width. For example, Values(3,
    // 5, 6, 10) passes "   10", "   11", "   12" to Repeated with stride 6.
    for (int i = 0; i < n; ++i) v << QString::number(base + step * i).rightJustified(width, u' ');
    return Repeated(v, stride);
}
// The text field b of such a line.
QString ValueText(int width, int base, int step, int b) {
    // b counts from 1, so ValueText(8, 1000, 1, 9) is "    1008", the ninth field of Values(9, 8,
    // 8, 1000).
    return QString::number(base + step * (b - 1)).rightJustified(width, u' ');
}

// Holds the cell checks shared by the layout tests. Runs are compared as text, so each cell must
// keep the padding of its field.
class ImportLayouts : public ImportTest {
  protected:
    // Rows r1.. of column col hold the fields of Values(n, width, ., base, step).
    void expectRun(frmSS* ws, int r1, int col, int n, int width, int base, int step = 1) {
        // Field b of the run is expected in row r1 + b - 1; nine fields starting at row 10 fill
        // rows 10 to 18.
        for (int b = 1; b <= n; ++b)
            EXPECT_EQ(ws->SS.Text(r1 + b - 1, col), ValueText(width, base, step, b))
                << "row " << r1 + b - 1 << " col " << col;
    }
    void expectNumber(frmSS* ws, int row, int col, double v) {
        // IsNumber is checked before the value, so a text cell showing the right digits still
        // fails.
        EXPECT_TRUE(ws->SS.IsNumber(row, col)) << row << "," << col;
        EXPECT_EQ(ws->SS.Value(row, col), v) << row << "," << col;
    }
    void expectNumber(frmSS* ws, Cell cell, double v) { expectNumber(ws, cell.Row, cell.Col, v); }
    // The label tables (months, sexes, model families, and so on) are read through this reference
    // to the program-wide globals.
    const Globals& g = globals();
};

TEST_F(ImportLayouts, BENHR) {
    using namespace benhr;
    frmSS* ws = import(
        "BENHR",
        {"  Country A ",
         FixedLine().at(1, " 6").at(4, "1990").at(9, "12").at(12, "2000").at(17, "75"), "unused",
         Values(9, 8, 8, 1000), Values(9, 8, 8, 2000), Values(9, 8, 8, 3000), Values(9, 8, 8, 4000),
         "unused", "unused", Values(9, 8, 8, 50), Values(9, 8, 8, 60)});
    ASSERT_NE(ws, nullptr);
    EXPECT_EQ(ws->SS.Text(kTitle), "Country A");
    EXPECT_EQ(ws->ComboVariableMonth1, 6);
    EXPECT_EQ(ws->SS.Text(kMonth1), g.MonthNames[6]);
    expectNumber(ws, kYear1, 1990);
    EXPECT_EQ(ws->ComboVariableMonth2, 12);
    EXPECT_EQ(ws->SS.Text(kMonth2), g.MonthNames[12]);
    expectNumber(ws, kYear2, 2000);
    EXPECT_EQ(ws->ComboVariableOAG, 75);
    EXPECT_EQ(ws->SS.Text(kOpenAgeGroup), "75+");
    // The second line of each pair continues nine rows below the first, so 18 rows are filled in
    // all.
    expectRun(ws, kPopulation1.Row1, kPopulation1.Col1, 9, 8, 1000);
    expectRun(ws, kPopulation1.Row1 + 9, kPopulation1.Col1, 9, 8, 2000);
    expectRun(ws, kPopulation2.Row1, kPopulation2.Col1, 9, 8, 3000);
    expectRun(ws, kPopulation2.Row1 + 9, kPopulation2.Col1, 9, 8, 4000);
    expectRun(ws, kDeaths.Row1, kDeaths.Col1, 9, 8, 50);
    expectRun(ws, kDeaths.Row1 + 9, kDeaths.Col1, 9, 8, 60);
    EXPECT_EQ(ws->ComboCode, 1);
    // The date headings of the population columns are not drawn.
    EXPECT_EQ(ws->SS.Text(kDateHeadingRow, 1), "");
}

// The open age group ends the age column. Groups below it keep their "a - b" labels, the group
// holding the open age becomes "N+", and the rows after it are emptied. For BENHR 85, rows 23 to
// 28 hold 55 - 60 to 80 - 85, row 29 holds "85+" and row 30 is blank. With 62, the group that
// starts at 60 becomes "62+" in row 24. A blank field reads 0 and gives "0+" in the first row.
TEST_F(ImportLayouts, OpenAgeGroupLabels) {
    struct Case {
        const char* application;
        const char* open;  // the two-character field
        int col, base, last;
        QStringList expected;  // rows base .. last
    } cases[] = {
        {"BENHR",
         "85",
         0,
         23,
         30,
         {"   55 - 60", "   60 - 65", "   65 - 70", "   70 - 75", "   75 - 80", "   80 - 85",
          "     85+", ""}},
        {"BENHR", "62", 0, 23, 30, {"   55 - 60", "     62+", "", "", "", "", "", ""}},
        {"BENHR", "  ", 0, 23, 30, {"     0+", "", "", "", "", "", "", ""}},
        {"PRESTO", "  ", 4, 20, 27, {"     0+", "", "", "", "", "", "", ""}},
        {"PRESTO", "70", 4, 20, 27, {"", "   60 - 65", "   65 - 70", "     70+", "", "", "", ""}},
        {"CENCT", "65", 0, 31, 37, {"", "    60 - 65", "      65+", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        const QString line2 = FixedLine().at(1, " 1").at(17, c.open);
        frmSS* ws = import(c.application, {"T", line2});  // the file ends: labels stay
        ASSERT_NE(ws, nullptr);
        // The field is trimmed before conversion, so "  " gives 0, the same value the import
        // stores.
        EXPECT_EQ(ws->ComboVariableOAG, QString::fromLatin1(c.open).trimmed().toInt());
        for (int r = c.base; r <= c.last; ++r) {
            const QString want = c.expected[r - c.base];
            // Row `base` keeps the template's label unless the open-age label replaces it.
            if (r == c.base && want.isEmpty()) continue;
            // For example, BENHR 85 expects "   55 - 60" in row 23, which is skipped; the first
            // row is checked only for an "N+" label.
            if (r == c.base && !want.endsWith(u'+')) continue;
            EXPECT_EQ(ws->SS.Text(r, c.col), want)
                << c.application << " " << c.open << " row " << r;
        }
    }
}

TEST_F(ImportLayouts, BESTFT) {
    using namespace bestft;
    for (const char* pattern : {"0", "3"}) {
        frmSS* ws = import("BESTFT", {"Best fit", FixedLine().at(7, "2"), Values(10, 6, 7, 100),
                                      Values(8, 6, 7, 200), "unused", pattern, "  My model  ",
                                      Values(10, 6, 7, 300), Values(8, 6, 7, 400)});
        ASSERT_NE(ws, nullptr);
        EXPECT_EQ(ws->ComboVariableSex, 2);
        EXPECT_EQ(ws->SS.Text(kSex), g.SexNames[2]);
        expectRun(ws, kObserved.Row1, kObserved.Col1, 10, 6, 100);
        expectRun(ws, kObserved.Row1 + 10, kObserved.Col1, 8, 6, 200);
        const int p = QString::fromLatin1(pattern).toInt();
        EXPECT_EQ(ws->ComboVariableRegion, p);
        EXPECT_EQ(ws->SS.Text(kPattern), g.ModelFamilyNames[std::size_t(p)]);
        EXPECT_EQ(ws->SS.Text(kUserModelTitle), "My model");
        expectRun(ws, kUserModel.Row1, kUserModel.Col1, 10, 6, 300);
        expectRun(ws, kUserModel.Row1 + 10, kUserModel.Col1, 8, 6, 400);
        const bool user = p == 0;
        // Comparing with == against user checks the label both ways: present for pattern 0, absent
        // for pattern 3.
        EXPECT_EQ(ws->SS.Text(8, 2) == "User defined", user) << pattern;
        EXPECT_EQ(ws->SS.Text(kUserModelTitleLabel) == "TITLE, user-defined model:", user)
            << pattern;
        EXPECT_EQ(ws->SS.CellBackColor(kUserModel.Row1, kUserModel.Col1) == g.InputCellColor, user)
            << pattern;
        if (user) {
            EXPECT_EQ(ws->SS.Text(9, 2), "     model");
        }
    }
}

TEST_F(ImportLayouts, CEBCS) {
    using namespace cebcs;
    // Month at column 1, year at 4, tabulation code at 9 and mean age from column 11, followed by
    // two lines of seven five-character fields.
    frmSS* ws = import("CEBCS", {"T", " 3 1985 2  26.4", Values(7, 5, 6, 10), Values(7, 5, 6, 20)});
    ASSERT_NE(ws, nullptr);
    EXPECT_EQ(ws->ComboVariableMonth1, 3);
    EXPECT_EQ(ws->SS.Text(kMonth), g.MonthNames[3]);
    expectNumber(ws, kYear, 1985);
    EXPECT_EQ(ws->ComboVariableFertilityTabulation, 2);
    EXPECT_EQ(ws->SS.Text(kTabulation), g.CebTabulationNames[2]);
    expectNumber(ws, kMeanAge, 26.4);
    expectRun(ws, kEverBorn.Row1, kEverBorn.Col1, 7, 5, 10);
    expectRun(ws, kSurviving.Row1, kSurviving.Col1, 7, 5, 20);
}

// The data definition code at column 17 chooses the data lines. Codes 1 and blank read three lines
// of ten-character fields into columns 1 to 3. Code 4 reads two lines of six-character fields and
// leaves column 3 empty. The headings in rows 11 and 13 change with the code.
TEST_F(ImportLayouts, QFIVE) {
    struct Case {
        const char* definition;
        QStringList data;
        int width;
        const char* heading13col1;
        const char* heading11col3;
    } cases[] = {
        {"1",
         {Values(7, 10, 10, 500), Values(7, 10, 10, 400), Values(7, 10, 10, 900)},
         10,
         "  Ever Born",
         "    Number"},
        {" ",
         {Values(7, 10, 10, 500), Values(7, 10, 10, 400), Values(7, 10, 10, 900)},
         10,
         "    Children",
         "    Number"},
        {"4", {Values(7, 6, 6, 500), Values(7, 6, 6, 400)}, 6, "  Ever Born", "    Column"},
    };
    for (const Case& c : cases) {
        QStringList lines = {
            "Q",
            FixedLine().at(1, "11").at(4, "1995").at(9, "3").at(11, " 28.1").at(17, c.definition)};
        lines << c.data;
        frmSS* ws = import("QFIVE", lines);
        ASSERT_NE(ws, nullptr);
        EXPECT_TRUE(boxes.prompts().empty());
        EXPECT_EQ(ws->ComboVariableMonth1, 11);
        EXPECT_EQ(ws->SS.Text(qfive::kMonth), g.MonthNames[11]);
        expectNumber(ws, qfive::kYear, 1995);
        EXPECT_EQ(ws->ComboVariableSex, 3);
        EXPECT_EQ(ws->SS.Text(qfive::kSex), g.SexNames[3]);
        // The file has no sex ratio field, yet the cell holds 1.05 after the import.
        expectNumber(ws, qfive::kSexRatioAtBirth, 1.05);
        expectNumber(ws, qfive::kMeanAgeAtChildbearing, 28.1);
        // The blank definition trims to "" and converts to 0, which picks DataDefinitionNames[0].
        const int d = QString::fromLatin1(c.definition).trimmed().toInt();
        EXPECT_EQ(ws->ComboVariableDataDefinition, d);
        EXPECT_EQ(ws->SS.Text(qfive::kDataDefinition), g.DataDefinitionNames[std::size_t(d)]);
        expectRun(ws, 15, 1, 7, c.width, 500);
        expectRun(ws, 15, 2, 7, c.width, 400);
        if (c.width == 10) {
            expectRun(ws, 15, 3, 7, 10, 900);
        } else {
            // Under definition 4, rows 15 to 21 of column 3 receive nothing.
            for (int r = 15; r <= 21; ++r) EXPECT_EQ(ws->SS.Text(r, 3), "");
        }
        EXPECT_EQ(ws->SS.Text(11, 3), c.heading11col3);
        if (d != 0) {
            EXPECT_EQ(ws->SS.Text(13, 1), c.heading13col1) << c.definition;
        }
        EXPECT_EQ(ws->ComboCode, 18);
        // The boxes are cleared at the end because the next case's prompts().empty() check would
        // otherwise see this case's messages.
        boxes.shown.clear();
    }
}

TEST_F(ImportLayouts, CENCT) {
    using namespace cenct;
    for (const char* pattern : {"0", "6"}) {
        frmSS* ws =
            import("CENCT", {"Census",
                             FixedLine()
                                 .at(1, " 7")
                                 .at(4, "1980")
                                 .at(9, " 7")
                                 .at(12, "1990")
                                 .at(17, "85")
                                 .at(20, "  Own model"),
                             FixedLine()
                                 .at(1, "2")
                                 .at(3, "1")
                                 .at(5, pattern)
                                 .at(7, "4")
                                 .at(9, "20")
                                 .at(12, " 45.5"),
                             Values(9, 8, 8, 100), Values(9, 8, 8, 200), Values(9, 8, 8, 300),
                             Values(9, 8, 8, 400), Values(10, 6, 7, 10), Values(8, 6, 7, 20),
                             Values(9, 8, 8, 5), Values(9, 8, 8, 6)});
        ASSERT_NE(ws, nullptr);
        EXPECT_EQ(ws->SS.Text(kMonth1), g.MonthNames[7]);
        expectNumber(ws, kYear1, 1980);
        EXPECT_EQ(ws->SS.Text(kMonth2), g.MonthNames[7]);
        expectNumber(ws, kYear2, 1990);
        EXPECT_EQ(ws->SS.Text(kOpenAgeGroup), "85+");
        EXPECT_EQ(ws->SS.Text(kUserModelTitle), "  Own model");
        EXPECT_EQ(ws->ComboVariableDataChoice, 2);
        EXPECT_EQ(ws->SS.Text(kMortalityInput), g.MortalityInputNames[2]);
        EXPECT_EQ(ws->SS.Text(kSex), g.SexNames[1]);
        EXPECT_EQ(ws->ComboVariableDataType, 4);
        EXPECT_EQ(ws->SS.Text(kModelColumn), g.IndicatorNames[4]);
        // Age and value keep the file's characters, including the leading blank of " 45.5".
        EXPECT_EQ(ws->SS.Text(kModelAge), "20");
        EXPECT_EQ(ws->SS.Text(kModelValue), " 45.5");
        const int p = QString::fromLatin1(pattern).toInt();
        EXPECT_EQ(ws->SS.Text(kPattern), g.ModelFamilyNames[std::size_t(p)]);
        expectRun(ws, kPopulation1.Row1, kPopulation1.Col1, 9, 8, 100);
        expectRun(ws, kPopulation1.Row1 + 9, kPopulation1.Col1, 9, 8, 200);
        expectRun(ws, kPopulation2.Row1, kPopulation2.Col1, 9, 8, 300);
        expectRun(ws, kPopulation2.Row1 + 9, kPopulation2.Col1, 9, 8, 400);
        expectRun(ws, kUserModel.Row1, kUserModel.Col1, 10, 6, 10);
        expectRun(ws, kUserModel.Row1 + 10, kUserModel.Col1, 8, 6, 20);
        expectRun(ws, kDeaths.Row1, kDeaths.Col1, 9, 8, 5);
        expectRun(ws, kDeaths.Row1 + 9, kDeaths.Col1, 9, 8, 6);
        // Open age 85 puts "85+" in row 37 of the age column, whatever the pattern.
        EXPECT_EQ(ws->SS.Text(37, 0), "      85+");
        if (p == 0) {
            EXPECT_EQ(ws->SS.Text(kUserModelTitleLabel), "TITLE, user-defined model:");
            EXPECT_EQ(ws->SS.Text(18, 5), "       Age");
            EXPECT_EQ(ws->SS.Text(19, 6), "     model");
            EXPECT_EQ(ws->SS.Text(20, 5), "      0 -   1");
            EXPECT_EQ(ws->SS.Text(23, 5), "    10 - 15");
            EXPECT_EQ(ws->SS.Text(37, 5), "    80 - 85");
            EXPECT_EQ(ws->SS.CellBackColor(kUserModel.Row2, kUserModel.Col1), g.InputCellColor);
        } else {
            EXPECT_NE(ws->SS.Text(18, 6), "User defined");
        }
    }
}

TEST_F(ImportLayouts, COMBIN) {
    using namespace combin;
    // COMBIN reads one line: sex at column 1, pattern at 3, then the adult value and two early
    // values at 4, 11 and 18, kept as text. The test expects ComboVariableE20 and ComboVariableSLX
    // set to 1 though no field gives them.
    frmSS* ws = import(
        "COMBIN",
        {"C",
         FixedLine().at(1, "1").at(3, "7").at(4, "  51.20").at(11, "  95000").at(18, "  93000")});
    ASSERT_NE(ws, nullptr);
    EXPECT_TRUE(boxes.prompts().empty());
    EXPECT_EQ(ws->SS.Text(kSex), g.SexNames[1]);
    EXPECT_EQ(ws->ComboVariableRegion, 7);
    EXPECT_EQ(ws->SS.Text(kPattern), g.ModelFamilyNames[7]);
    EXPECT_EQ(ws->SS.Text(kAdultValue), "  51.20");
    EXPECT_EQ(ws->SS.Text(kEarly1), "  95000");
    EXPECT_EQ(ws->SS.Text(kEarly5), "  93000");
    EXPECT_EQ(ws->ComboVariableE20, 1);
    EXPECT_EQ(ws->ComboVariableSLX, 1);
    EXPECT_EQ(ws->ComboCode, 5);
}

// Data type 3 and data type 1 are compared. With 3, the age column holds exact ages as numbers (0,
// 1, … 80), the last-exact-age cell takes the value at column 50 and the input colour, and column
// 1 is formatted "0.". With 1, the age column shows group labels, the cell stays empty and
// protected, and the format is "0.00000".
TEST_F(ImportLayouts, COMPARDataTypes) {
    using namespace life_table_input;
    for (const char* type : {"3", "1"}) {
        const bool lx = QString::fromLatin1(type) == "3";
        frmSS* ws =
            import("COMPAR", {"C", FixedLine().at(5, type).at(7, "2"), Values(10, 6, 7, 100),
                              FixedLine().at(1, Values(7, 6, 7, 200)).at(50, "   999")});
        ASSERT_NE(ws, nullptr);
        EXPECT_EQ(ws->SS.Text(compar::kDataType), g.DataTypeNames[lx ? 3 : 1]);
        EXPECT_EQ(ws->SS.Text(compar::kSex), g.SexNames[2]);
        expectRun(ws, kComparisonValues.Row1, kComparisonValues.Col1, 10, 6, 100);
        expectRun(ws, kComparisonValues.Row1 + 10, kComparisonValues.Col1, 7, 6, 200);
        EXPECT_EQ(ws->SS.Text(kComparisonHeading1), "   Empirical");
        // The second heading is five blanks followed by the data type's name.
        EXPECT_EQ(ws->SS.Text(kComparisonHeading2), "     " + g.DataTypeNames[lx ? 3 : 1]);
        EXPECT_EQ(ws->SS.Text(kComparisonLastExactAge), lx ? "   999" : "");
        EXPECT_EQ(ws->SS.CellBackColor(kComparisonLastExactAge.Row, kComparisonLastExactAge.Col),
                  lx ? g.InputCellColor : g.ProtectedCellColor);
        EXPECT_EQ(ws->SS.ColFormat(1), lx ? "0." : "0.00000");
        if (lx) {
            expectNumber(ws, 9, 0, 0);
            expectNumber(ws, 10, 0, 1);
            expectNumber(ws, 26, 0, 80);
        } else {
            EXPECT_EQ(ws->SS.Text(9, 0), "      0 -   1");
            EXPECT_EQ(ws->SS.Text(12, 0), "    10 - 15");
            EXPECT_EQ(ws->SS.Text(25, 0), "    75 - 80");
        }
    }
}

TEST_F(ImportLayouts, FERTCBAndFERTPF) {
    frmSS* ws =
        import("FERTCB", {"F", FixedLine().at(3, " 1").at(6, "1970").at(13, "10").at(16, "1980"),
                          Values(7, 5, 6, 1), "unused", Values(7, 5, 6, 2), "unused"});
    ASSERT_NE(ws, nullptr);
    EXPECT_EQ(ws->SS.Text(fertcb::kMonth1), g.MonthNames[1]);
    expectNumber(ws, fertcb::kYear1, 1970);
    EXPECT_EQ(ws->SS.Text(fertcb::kMonth2), g.MonthNames[10]);
    expectNumber(ws, fertcb::kYear2, 1980);
    expectRun(ws, fertcb::kEverBorn1.Row1, fertcb::kEverBorn1.Col1, 7, 5, 1);
    expectRun(ws, fertcb::kEverBorn2.Row1, fertcb::kEverBorn2.Col1, 7, 5, 2);

    // FERTPF adds a tabulation code after each date, at columns 11 and 21. It reads four data
    // lines with no skipped lines between them.
    ws = import(
        "FERTPF",
        {"F",
         FixedLine().at(3, " 4").at(6, "1971").at(11, "2").at(13, " 5").at(16, "1981").at(21, "1"),
         Values(7, 5, 6, 1), Values(7, 5, 6, 2), Values(7, 5, 6, 3), Values(7, 5, 6, 4)});
    ASSERT_NE(ws, nullptr);
    EXPECT_EQ(ws->SS.Text(fertpf::kMonth1), g.MonthNames[4]);
    expectNumber(ws, fertpf::kYear1, 1971);
    EXPECT_EQ(ws->ComboVariableFertilityType1, 2);
    EXPECT_EQ(ws->SS.Text(fertpf::kTabulation1), g.FertilityTabulationNames[2]);
    EXPECT_EQ(ws->SS.Text(fertpf::kMonth2), g.MonthNames[5]);
    expectNumber(ws, fertpf::kYear2, 1981);
    EXPECT_EQ(ws->SS.Text(fertpf::kTabulation2), g.FertilityTabulationNames[1]);
    expectRun(ws, fertpf::kEverBorn1.Row1, fertpf::kEverBorn1.Col1, 7, 5, 1);
    expectRun(ws, fertpf::kPattern1.Row1, fertpf::kPattern1.Col1, 7, 5, 2);
    expectRun(ws, fertpf::kEverBorn2.Row1, fertpf::kEverBorn2.Col1, 7, 5, 3);
    expectRun(ws, fertpf::kPattern2.Row1, fertpf::kPattern2.Col1, 7, 5, 4);
}

TEST_F(ImportLayouts, ICMAndUNABRKeepTheTitleAsItStands) {
    frmSS* ws = import("ICM", {"  Graduation  ", "unused", "0.2, 0.05", "0.01"});
    ASSERT_NE(ws, nullptr);
    EXPECT_EQ(ws->SS.Text(icm::kTitle), "  Graduation  ");
    expectNumber(ws, icm::kProbabilities.Row1, icm::kProbabilities.Col1, 0.2);
    expectNumber(ws, icm::kProbabilities.Row1 + 1, icm::kProbabilities.Col1, 0.05);
    expectNumber(ws, icm::kProbabilities.Row2, icm::kProbabilities.Col1, 0.01);
    // The second probability is also left in KeyNumbers[2].
    EXPECT_EQ(g.KeyNumbers[2], 0.05);
    EXPECT_EQ(ws->ComboCode, 0);

    // UNABR keeps the title untrimmed too and fills rows 6 to 15 and 16 to 23 of column 1 from the
    // two lines after the skipped one.
    ws = import("UNABR", {"  Unabridged", "unused", Values(10, 6, 7, 10), Values(8, 6, 7, 20)});
    ASSERT_NE(ws, nullptr);
    EXPECT_EQ(ws->SS.Text(1, 1), "  Unabridged");
    expectRun(ws, 6, 1, 10, 6, 10);
    expectRun(ws, 16, 1, 8, 6, 20);
    EXPECT_EQ(ws->ComboCode, 0);
    EXPECT_TRUE(ws->EditFlag);
}

TEST_F(ImportLayouts, LIFTBDataTypes) {
    using namespace life_table_input;
    for (const char* type : {"3", "1"}) {
        const bool lx = QString::fromLatin1(type) == "3";
        // Data type at column 5 and sex at 7, then two lines of ten values and a last line whose
        // single field fills Row2.
        frmSS* ws = import("LIFTB", {"L", FixedLine().at(5, type).at(7, "1"), Values(10, 6, 7, 100),
                                     Values(10, 6, 7, 200), "   300"});
        ASSERT_NE(ws, nullptr);
        EXPECT_EQ(ws->SS.Text(liftb::kDataType), g.DataTypeNames[lx ? 3 : 1]);
        EXPECT_EQ(ws->SS.Text(liftb::kSex), g.SexNames[1]);
        expectRun(ws, kValues.Row1, kValues.Col1, 10, 6, 100);
        expectRun(ws, kValues.Row1 + 10, kValues.Col1, 10, 6, 200);
        EXPECT_EQ(ws->SS.Text(kValues.Row2, kValues.Col1), "   300");
        EXPECT_EQ(ws->SS.Text(kHeading), g.DataTypeNames[lx ? 3 : 1]);
        EXPECT_EQ(ws->SS.CellBackColor(kValues.Row2, kValues.Col1), g.InputCellColor);
        EXPECT_EQ(ws->SS.CellBackColor(kLastExactAge.Row, kLastExactAge.Col),
                  lx ? g.InputCellColor : g.ProtectedCellColor);
        EXPECT_EQ(ws->SS.Text(kLastExactAge), "");
        EXPECT_EQ(ws->SS.ColFormat(1), lx ? "0." : "0.00000");
        // No open age field is read, so the code stays 0 and the label reads "Same as input data".
        EXPECT_EQ(ws->ComboVariableOAG, 0);
        EXPECT_EQ(ws->SS.Text(liftb::kOpenAgeGroup), "Same as input data");
        if (lx) {
            expectNumber(ws, 9, 0, 0);
            expectNumber(ws, 10, 0, 1);
            expectNumber(ws, 11, 0, 5);
            expectNumber(ws, 30, 0, 100);
        } else {
            EXPECT_EQ(ws->SS.Text(9, 0), "      0 -   1");
            EXPECT_EQ(ws->SS.Text(11, 0), "      5 - 10");
            EXPECT_EQ(ws->SS.Text(28, 0), "    90 - 95");
            EXPECT_EQ(ws->SS.Text(29, 0), "    95 -100");
            // Under data type 1, row 30 holds a single blank rather than an age label.
            EXPECT_EQ(ws->SS.Text(30, 0), " ");
        }
        EXPECT_EQ(ws->ComboCode, 10);
    }
}

TEST_F(ImportLayouts, STABLE) {
    // The data type is at column 5 and the growth rate is read from column 9 as a number. The 18
    // values fill rows 9 to 26. Rows 27 to 29 stay empty but still take the input colour.
    frmSS* ws = import("STABLE", {"S", FixedLine().at(5, "2").at(7, "2").at(9, " .015"),
                                  Values(10, 6, 7, 100), Values(8, 6, 7, 200)});
    ASSERT_NE(ws, nullptr);
    EXPECT_EQ(ws->SS.Text(stable::kDataType), g.DataTypeNames[2]);
    expectNumber(ws, stable::kGrowthRate, 0.015);
    expectRun(ws, 9, 1, 10, 6, 100);
    expectRun(ws, 19, 1, 8, 6, 200);
    for (int r = 27; r <= 29; ++r) {
        EXPECT_EQ(ws->SS.Text(r, 1), "");
        EXPECT_EQ(ws->SS.CellBackColor(r, 1), g.InputCellColor);
    }
    EXPECT_EQ(ws->SS.Text(stable::kOpenAgeGroup), "Same as input data");
    EXPECT_EQ(ws->ComboCode, 15);
}

TEST_F(ImportLayouts, ORPHANAndWIDOW) {
    // Month, year and mean age at columns 1, 4 and 9. The seven fields go down column 5 from row
    // 7, and the three fields go down column 1 from row 9.
    frmSS* ws = import("ORPHAN", {"O", FixedLine().at(1, " 9").at(4, "1988").at(9, " 27.3"),
                                  Values(7, 5, 6, 90), Values(3, 5, 6, 1)});
    ASSERT_NE(ws, nullptr);
    EXPECT_EQ(ws->SS.Text(orphan::kMonth), g.MonthNames[9]);
    expectNumber(ws, orphan::kYear, 1988);
    expectNumber(ws, orphan::kMeanAgeAtChildbearing, 27.3);
    expectRun(ws, 7, 5, 7, 5, 90);
    expectRun(ws, 9, 1, 3, 5, 1);

    // Respondent code 1 gives males and 2 gives females, chosen at column 9. The first of the
    // eight values, 80, is shown in the first proportion cell only for females. In both cases the
    // fields from 81 on fill rows 8 to 14 of column 5, and for males the first cell stays empty
    // and protected.
    for (const char* sex : {"1", "2"}) {
        const bool males = QString::fromLatin1(sex) == "1";
        ws = import(
            "WIDOW",
            {"W", FixedLine().at(1, " 2").at(4, "1977").at(9, sex).at(11, " 24.5").at(17, " 21.5"),
             Values(8, 5, 6, 80)});
        ASSERT_NE(ws, nullptr);
        EXPECT_EQ(ws->SS.Text(widow::kMonth), g.MonthNames[2]);
        expectNumber(ws, widow::kYear, 1977);
        EXPECT_EQ(ws->SS.Text(widow::kRespondents), g.RespondentNames[males ? 1 : 2]);
        expectNumber(ws, widow::kMalesMeanAge, 24.5);
        expectNumber(ws, widow::kFemalesMeanAge, 21.5);
        expectRun(ws, 8, 5, 7, 5, 81);
        EXPECT_EQ(ws->SS.Text(widow::kProportionHeading), "  Proportion");
        EXPECT_EQ(ws->SS.Text(widow::kRespondentsHeading), males ? "     Males" : "   Females");
        EXPECT_EQ(ws->SS.Text(widow::kFirstProportion), males ? "" : "   80");
        if (males) {
            EXPECT_EQ(ws->SS.Text(widow::kFirstAgeGroup), "");
            EXPECT_EQ(ws->SS.CellBackColor(widow::kFirstProportion), g.ProtectedCellColor);
        }
    }
}

TEST_F(ImportLayouts, MATCHAndPRESTOUserModel) {
    for (const char* pattern : {"0", "3"}) {
        const bool user = QString::fromLatin1(pattern) == "0";
        frmSS* ws = import("MATCH", {"M", FixedLine().at(20, "   Local model   "),
                                     FixedLine()
                                         .at(3, "2")
                                         .at(5, pattern)
                                         .at(7, "4")
                                         .at(9, " 5")
                                         .at(12, " 60.00")
                                         .at(19, " 70.00")
                                         .at(26, "  2.50"),
                                     "u", "u", "u", "u", Values(10, 6, 7, 1), Values(8, 6, 7, 2)});
        ASSERT_NE(ws, nullptr);
        EXPECT_EQ(ws->SS.Text(match::kUserModelTitle), "Local model");
        EXPECT_EQ(ws->SS.Text(match::kSex), g.SexNames[2]);
        EXPECT_EQ(ws->SS.Text(match::kIndicator), g.IndicatorNames[4]);
        EXPECT_EQ(ws->SS.Text(match::kAge), " 5");
        EXPECT_EQ(ws->SS.Text(match::kMatchedValue), " 60.00");
        EXPECT_EQ(ws->SS.Text(match::kFinalValue), " 70.00");
        EXPECT_EQ(ws->SS.Text(match::kIncrement), "  2.50");
        EXPECT_EQ(ws->SS.Text(match::kFamily), g.ModelFamilyNames[user ? 0 : 3]);
        expectRun(ws, 18, 1, 10, 6, 1);
        expectRun(ws, 28, 1, 8, 6, 2);
        // The "User defined" label in row 16 appears exactly when the family code is 0.
        EXPECT_EQ(ws->SS.Text(16, 1) == "User defined", user);
        if (user) {
            EXPECT_EQ(ws->SS.Text(17, 0), "Age Group");
            EXPECT_EQ(ws->SS.Text(18, 0), "     0 -   1");
            EXPECT_EQ(ws->SS.Text(35, 0), "   80 - 85");
            EXPECT_EQ(ws->SS.CellBackColor(35, 1), g.InputCellColor);
        }
        EXPECT_EQ(ws->ComboCode, 11);
    }

    // PRESTO's blank family field reads 0, so it gets the user-defined labels without an explicit
    // "0". Its open age 75 also relabels column 4, giving "75+" in row 24.
    frmSS* ws = import("PRESTO", {"P",
                                  FixedLine()
                                      .at(1, " 3")
                                      .at(4, "1970")
                                      .at(9, " 3")
                                      .at(12, "1980")
                                      .at(17, "75")
                                      .at(20, " Presto model"),
                                  FixedLine()
                                      .at(3, "1")
                                      .at(5, " ")
                                      .at(7, "2")
                                      .at(9, " 1")
                                      .at(12, " .0500")
                                      .at(33, " 95000")
                                      .at(40, " 93000"),
                                  Values(9, 8, 8, 10), Values(9, 8, 8, 20), Values(9, 8, 8, 30),
                                  Values(9, 8, 8, 40), Values(10, 6, 7, 5), Values(8, 6, 7, 6)});
    ASSERT_NE(ws, nullptr);
    EXPECT_EQ(ws->SS.Text(presto::kUserModelTitle), "Presto model");
    EXPECT_EQ(ws->SS.Text(presto::kMonth1), g.MonthNames[3]);
    expectNumber(ws, presto::kYear1, 1970);
    expectNumber(ws, presto::kYear2, 1980);
    EXPECT_EQ(ws->SS.Text(presto::kOpenAgeGroup), "75+");
    EXPECT_EQ(ws->SS.Text(presto::kIndicator), g.IndicatorNames[2]);
    EXPECT_EQ(ws->SS.Text(presto::kMatchedValue), " .0500");
    EXPECT_EQ(ws->SS.Text(presto::kSurvivorsToAge1), " 95000");
    EXPECT_EQ(ws->SS.Text(presto::kSurvivorsToAge5), " 93000");
    EXPECT_EQ(ws->SS.Text(presto::kFamily), g.ModelFamilyNames[0]);
    expectRun(ws, 9, 5, 9, 8, 10);
    expectRun(ws, 18, 5, 9, 8, 20);
    expectRun(ws, 9, 6, 9, 8, 30);
    expectRun(ws, 18, 6, 9, 8, 40);
    expectRun(ws, 26, 1, 10, 6, 5);
    expectRun(ws, 36, 1, 8, 6, 6);
    EXPECT_EQ(ws->SS.Text(24, 1), "User defined");
    EXPECT_EQ(ws->SS.Text(25, 0), "Age Group");
    EXPECT_EQ(ws->SS.Text(43, 0), "   80 - 85");
    EXPECT_EQ(ws->SS.Text(24, 4), "     75+");
    EXPECT_EQ(ws->ComboCode, 13);
}

QStringList projctFile(const QString& base, const QString& end, const QString& open) {
    QStringList lines = {"Projection", FixedLine()
                                           .at(1, "15")
                                           .at(4, " 7")
                                           .at(7, base)
                                           .at(12, end)
                                           .at(17, open)
                                           .at(20, "1.05")
                                           .at(25, "6")
                                           .at(27, "  5")
                                           .at(31, "  Own")};
    lines << "unused" << Values(9, 8, 8, 100) << Values(9, 8, 8, 200) << Values(9, 8, 8, 300)
          << Values(9, 8, 8, 400);
    // A series is a starting value, 99 values in eight lines of 12 plus one of 3, and a closing
    // value. series(1000) writes 1000, then 1001 to 1096, then 1097 to 1099, then 1100.
    const auto series = [&lines](int base0) {
        lines << QString::number(base0).rightJustified(5, u' ');
        for (int l = 0; l < 8; ++l) lines << Values(12, 5, 6, base0 + 1 + 12 * l);
        lines << Values(3, 5, 6, base0 + 97);
        lines << QString::number(base0 + 100).rightJustified(5, u' ');
    };
    series(1000);
    lines << Values(7, 5, 6, 10) << Values(7, 5, 6, 20);
    series(2000);
    series(3000);
    lines << Values(10, 6, 7, 1) << Values(8, 6, 7, 11) << Values(10, 6, 7, 21)
          << Values(8, 6, 7, 31);
    return lines;
}

// The three series fill columns 12 to 14: the starting value in row 8, the 99 values from row 14
// and the closing value in row 11. Periods label column 11. From 2000 to 2010, the first period is
// in row 7, the last in row 10, and the eight between in rows 14 to 21, with row 22 empty.
TEST_F(ImportLayouts, PROJCT) {
    frmSS* ws = import("PROJCT", projctFile("2000", "2010", "75"));
    ASSERT_NE(ws, nullptr);
    EXPECT_TRUE(boxes.prompts().empty());
    EXPECT_EQ(ws->SS.Text(projct::kUserModelTitle), "Own");
    EXPECT_EQ(ws->SS.Text(projct::kBaseMonth), g.MonthNames[7]);
    expectNumber(ws, projct::kBaseDay, 15);
    expectNumber(ws, projct::kBaseYear, 2000);
    expectNumber(ws, projct::kEndYear, 2010);
    EXPECT_EQ(ws->SS.Text(projct::kOpenAgeGroup), "75+");
    expectNumber(ws, projct::kSexRatioAtBirth, 1.05);
    EXPECT_EQ(ws->SS.Text(projct::kFamily), g.ModelFamilyNames[6]);
    expectNumber(ws, projct::kDisplayEvery, 5);
    expectRun(ws, 5, 7, 9, 8, 100);
    expectRun(ws, 14, 7, 9, 8, 200);
    expectRun(ws, 5, 8, 9, 8, 300);
    expectRun(ws, 14, 8, 9, 8, 400);
    for (int col = 12; col <= 14; ++col) {
        // Column 12 holds the series built from 1000, 13 from 2000 and 14 from 3000.
        const int base = 1000 * (col - 11);
        expectNumber(ws, 8, col, base);
        expectRun(ws, 14, col, 99, 5, base + 1);
        expectNumber(ws, 11, col, base + 100);
    }
    expectRun(ws, 30, 7, 7, 5, 10);
    expectRun(ws, 30, 8, 7, 5, 20);
    expectRun(ws, 20, 1, 10, 6, 1);
    expectRun(ws, 30, 1, 8, 6, 11);
    expectRun(ws, 20, 2, 10, 6, 21);
    expectRun(ws, 30, 2, 8, 6, 31);
    // The open age group 75 relabels the base population and migration rows.
    EXPECT_EQ(ws->SS.Text(20, 6), "      75+");
    EXPECT_EQ(ws->SS.Text(21, 6), "");
    EXPECT_EQ(ws->SS.Text(58, 6), "      75+");
    EXPECT_EQ(ws->SS.Text(60, 6), "");
    // Periods.
    EXPECT_EQ(ws->SS.Text(7, 11), "  2000-2001");
    EXPECT_EQ(ws->SS.Text(14, 11), "  2001-2002");
    EXPECT_EQ(ws->SS.Text(21, 11), "  2008-2009");
    EXPECT_EQ(ws->SS.Text(22, 11), "");
    EXPECT_EQ(ws->SS.Text(10, 11), "  2009-2010");
    EXPECT_EQ(ws->ComboCode, 14);
}

// With one period, the first and last labels are both 2000-2001 and row 14 stays empty. With 150
// periods, rows 14 to 111 take 2001-2002 to 2098-2099 and row 112 stays empty, while row 10 still
// shows the last period, 2149-2150. Open age 60 draws "60+" in row 9 of column 3, and row 22 of
// column 6 keeps "85+".
TEST_F(ImportLayouts, PROJCTPeriodsAndOpenAgeGroups) {
    struct Case {
        const char* base;
        const char* end;
        const char* open;
        const char* initial;
        const char* final;
        int lastSeriesRow;  // 13: none
    } cases[] = {
        {"2000", "2001", "60", "  2000-2001", "  2000-2001", 13},
        {"2000", "2150", "60", "  2000-2001", "  2149-2150", 111},
    };
    for (const Case& c : cases) {
        frmSS* ws = import("PROJCT", projctFile(c.base, c.end, c.open));
        ASSERT_NE(ws, nullptr);
        EXPECT_EQ(ws->SS.Text(9, 3), "60+");
        EXPECT_EQ(ws->SS.Text(22, 6), "      85+");
        EXPECT_EQ(ws->SS.Text(7, 11), c.initial);
        EXPECT_EQ(ws->SS.Text(10, 11), c.final);
        if (c.lastSeriesRow > 13) {
            EXPECT_EQ(ws->SS.Text(14, 11), "  2001-2002");
            EXPECT_EQ(ws->SS.Text(111, 11), "  2098-2099");
        }
        EXPECT_EQ(ws->SS.Text(c.lastSeriesRow + 1, 11), "");
    }
    // An end year before the base year, or no year, leaves the template's period labels.
    frmSS* before = import("PROJCT", projctFile("2000", "1990", "60"));
    frmSS* none = import("PROJCT", projctFile("    ", "2010", "60"));
    ASSERT_NE(before, nullptr);
    ASSERT_NE(none, nullptr);
    // A template worksheet built without a window gives the period labels an import should leave
    // untouched.
    auto fresh = BuildWorksheetWithoutWindow(ApplicationCode("PROJCT"));
    for (int r : {7, 10, 14}) {
        EXPECT_EQ(before->SS.Text(r, 11), fresh->SS.Text(r, 11));
        EXPECT_EQ(none->SS.Text(r, 11), fresh->SS.Text(r, 11));
    }
}

TEST_F(ImportLayouts, DamagedLinesGiveBlanksAndZeros) {
    // Short lines and text in number columns: no failure, empty texts and zeros.
    frmSS* ws = import("BENHR", {"T", "ab xyz", "", "  12", "", "", "", "", "", "", ""});
    ASSERT_NE(ws, nullptr);
    EXPECT_TRUE(boxes.prompts().empty());
    EXPECT_EQ(ws->ComboVariableMonth1, 0);
    EXPECT_EQ(ws->SS.Text(7, 1), "");
    expectNumber(ws, 8, 1, 0);
    EXPECT_EQ(ws->SS.Text(12, 1), "  12");
    EXPECT_EQ(ws->SS.Text(13, 1), "");
    EXPECT_EQ(ws->SS.Text(3, 2), "0+");

    // "x" in the data type field and "zz" in the growth rate field read 0. The file holds exactly
    // the lines STABLE reads, so no end-of-file report appears.
    ws = import("STABLE", {"S", "    x y zz", "1", ""});
    ASSERT_NE(ws, nullptr);
    EXPECT_TRUE(boxes.prompts().empty());
    EXPECT_EQ(ws->ComboVariableDataType, 0);
    EXPECT_EQ(ws->SS.Text(4, 2), "");
    expectNumber(ws, 5, 2, 0);
    EXPECT_EQ(ws->SS.Text(9, 1), "1");
    EXPECT_EQ(ws->SS.Text(8, 1), "");
}

}  // namespace
}  // namespace kalv::app::test
