// The MATCH run on a worksheet laid out by the MATCH template, with recording stand-ins for the
// library and the model-calculation component: what reaches MATCH or MATCHX, the tables kept
// with the worksheet and offered by its selector, table 1 with its notes and summary, the
// scroll and message of each code, and bad input.
#include <gtest/gtest.h>

#include "applications/match_layout.h"
#include "applications/match_results.h"
#include "common/colour.h"
#include "fake_component.h"
#include "run/run_command.h"
#include "run_test_support.h"
#include "view_at_message.h"

namespace kalv::app {
namespace {

// The cells of the user-defined model's values.
constexpr CellRange kModel = match::kUserModelValues;

using kalv::test::FakeComponent;
using kalv::test::FakeLibrary;
using kalv::test::RunEnvironment;
using kalv::test::ViewAtMessage;

// Element (r, c, k) of QRES with `rows` age rows, first index fastest.
std::size_t at(int r, int c, int k, int rows) {
    // Tables are stored one after another, each as 9 columns of `rows` values: at(1, 1, 2, 19) =
    // 19 * 9 = 171, the first value of table 2 when tables have 19 rows.
    return std::size_t((r - 1) + rows * ((c - 1) + 9 * (k - 1)));
}

// A value that tells its table, row and column; l(x) (column 3) falls with the row.
double tableValue(int r, int c, int k) {
    // l(x) falls by 1000 a row and by 1 a table, so the summary ratios are defined and differ
    // between tables; e.g. tableValue(3, 3, 1) = 97999.
    if (c == 3) return 100000.0 - 1000.0 * (r - 1) - k;
    // Other columns encode the table in thousands, the row in tens and the column in tenths, e.g.
    // tableValue(1, 1, 2) = 2010.1, so a cell taken from the wrong table, row or column shows a
    // different number.
    return 1000.0 * k + 10.0 * r + c / 10.0;
}

struct MatchRun : ::testing::Test {
    MatchRun() {
        // Template 11 lays out the match:: cells used below; the title set next reaches the
        // methods as LABEL.
        ws = kalv::test::TemplateWorksheet(11);
        ws->SS.SetText(match::kTitle, QStringLiteral("Matched tables"));
        // Both methods answer with `tables` tables of `rows` age rows, matched to 50, 55, ...
        auto answer = [this](auto& a, int qresRows) {
            // qresRows is the first dimension of QRES as each method declares it, while `rows` is
            // how many of those rows get values, so a short table leaves the rest of each 9-column
            // block untouched.
            std::span<double> qres = a.reals("QRES");
            std::span<double> cmpval = a.reals("CMPVAL");
            // All 50 CMPVAL entries are zeroed first, so entries past `tables` read as 0 whatever
            // the caller passed in.
            for (int k = 1; k <= 50; ++k) cmpval[k - 1] = 0;
            for (int k = 1; k <= tables; ++k) {
                cmpval[k - 1] = 50 + 5 * (k - 1);
                for (int r = 1; r <= rows; ++r)
                    for (int c = 1; c <= 9; ++c) qres[at(r, c, k, qresRows)] = tableValue(r, c, k);
            }
            // IERROR carries `code`, so a test can make either method report any error after it
            // has filled its tables.
            a.integer("IERROR") = code;
        };
        lib.script("MATCH", [this, answer](kalv::test::CallArgs& a) {
            // MATCH writes 19-row blocks, and its flags come through the raw slot below.
            answer(a, 19);
            setFlags(flagsOf(a));
        });
        component.script("MATCHX", [this, answer](kalv::test::ComponentArgs& a) {
            answer(a, 22);
            setFlags(a.integers("IQFLAG"));
        });
    }
    // The library stand-in gives integer arrays only through their raw slot.
    std::span<std::int32_t> flagsOf(kalv::test::CallArgs& a) {
        // CallArgs::reals views any array; the flags are 4-byte integers.
        std::span<double> raw = a.reals("IQFLAG");
        return {reinterpret_cast<std::int32_t*>(raw.data()), 50};
    }
    void setFlags(std::span<std::int32_t> flags) {
        // Each produced table's flag is its row count and the rest are 0; the run reads these
        // flags to know how many tables and rows to keep.
        for (int k = 1; k <= 50; ++k) flags[k - 1] = k <= tables ? rows : 0;
    }
    void choose(int sex, int family, int indicator) {
        // These are combo indices for sex, model family and matched indicator; -1 means nothing is
        // chosen.
        ws->ComboVariableSex = sex;
        ws->ComboVariableRegion = family;
        ws->ComboVariableDataType = indicator;
    }
    void writeModelTables() const {
        // Families sent to MATCHX need this file; without it the run stops with "File not found"
        // before any call.
        kalv::test::writeFile(env.programFolder().toStdString() + "MLTQMA.csv",
                              kalv::test::ModelTableFileText(1, kalv::test::PlaceValue));
    }
    void run() { RunWorksheetCommand(*ws); }
    // Clearing the logs before each run makes the event and call checks see only that run.
    void clearLogs() {
        lib.log.events.clear();
        lib.log.calls.clear();
        component.log.events.clear();
        component.log.calls.clear();
    }

    RunEnvironment env;
    FakeLibrary lib;
    FakeComponent component;
    std::unique_ptr<Worksheet> ws;
    // The defaults give one 19-row table and no error; tests change them before calling run().
    int tables = 1, rows = 19, code = 0;
};

TEST_F(MatchRun, PassesTheInputsToTheMethodOfTheFamily) {
    ws->SS.SetText(match::kUserModelTitle, QStringLiteral("My pattern"));
    for (int i = 1; i <= 18; ++i)
        ws->SS.SetText(kModel.Row1 + i - 1, kModel.Col1, QString::number(0.01 * i));
    ws->SS.SetText(match::kMatchedValue, QStringLiteral("62.5"));
    ws->SS.SetText(match::kAge, QStringLiteral("22.5"));
    ws->SS.SetText(match::kInterval, QStringLiteral("5.5 years"));
    ws->SS.SetText(match::kFinalValue, QStringLiteral("70"));
    ws->SS.SetText(match::kIncrement, QStringLiteral(" 2.5"));
    writeModelTables();
    struct Case {
        int family;
        const char* method;
        int nreg;
    };
    // Families 0 and 6 go to the library's MATCH with NREG equal to the family; family 12 goes to
    // the component's MATCHX with NREG 3.
    for (const Case& c : {Case{0, "MATCH", 0}, Case{6, "MATCH", 6}, Case{12, "MATCHX", 3}}) {
        SCOPED_TRACE(c.family);
        choose(2, c.family, 4);
        clearLogs();
        run();
        // Family 10 and above is the component's, the same split the fixture uses for its row
        // count.
        const bool x = c.family >= 10;
        const auto& events = x ? component.log.events : lib.log.events;
        EXPECT_EQ(events, (std::vector<std::string>{"create", c.method, "release"}));
        EXPECT_TRUE((x ? lib.log.events : component.log.events).empty());
        const kalv::test::RecordedCall& call = x ? component.log.lastCall() : lib.log.lastCall();
        // LABEL is the worksheet title padded with 80 spaces.
        EXPECT_EQ(call.arg("LABEL").text, u"Matched tables" + std::u16string(80, u' '));
        EXPECT_EQ(call.arg("NSEX").integer, 2);
        EXPECT_EQ(call.arg("NREG").integer, c.nreg);
        EXPECT_EQ(call.arg("NPARM").integer, 4);
        EXPECT_EQ(call.arg("NAGE").integer, 22);  // halves to the even neighbour
        EXPECT_EQ(call.arg("CMP").real, 62.5);
        EXPECT_EQ(call.arg("CMP2").real, 70);
        // The leading space of " 2.5" does not stop it reading as 2.5.
        EXPECT_EQ(call.arg("RNGE").real, 2.5);
        EXPECT_EQ(call.arg("NPLT").integer, 0);
        EXPECT_EQ(call.arg("IOPENF").integer, 1);
        EXPECT_EQ(call.arg("IERROR").integer, 0);
        EXPECT_EQ(call.arg("QRES").bounds[0].cElements, x ? 22u : 19u);
        if (x) {
            // "5.5 years" reads as its leading number 5.5, and that rounds to 6.
            EXPECT_EQ(call.arg("NAGE2").integer, 6);
            EXPECT_EQ(call.arg("NLEVEL").integer, 81);
            const auto& modtab = call.arg("MODTAB").reals;
            // MODTAB has room for 2 sexes, 9 families, 100 levels and 21 groups, even though
            // NLEVEL reports 81 levels read.
            ASSERT_EQ(modtab.size(), 2u * 9 * 100 * 21);
            // Sex varies fastest, then family, level and group: sex 2, family 5, level 10, group
            // 21 sit at 1 + 2 * 4 + 18 * 9 + 1800 * 20 = 36171 and hold block 1's value from the
            // file.
            EXPECT_EQ(modtab[1 + 2 * 4 + 18 * 9 + 1800 * 20],
                      kalv::test::PlaceValue(1, 2, 5, 10, 21));
            continue;
        }
        // The pattern and its name go only with family 0.
        EXPECT_EQ(call.arg("LBLAVE").text,
                  c.family == 0 ? u"My pattern" + std::u16string(80, u' ') : u"");
        // Without the user pattern, every AVE value stays 0.
        for (int i = 1; i <= 18; ++i)
            EXPECT_EQ(call.element("AVE", i), c.family == 0 ? 0.01 * i : 0) << i;
    }
}

TEST_F(MatchRun, KeepsTheSeriesAndOffersItInTheSelector) {
    choose(1, 6, 4);
    tables = 3;
    // Eighteen rows are ages 0, 1, 5, ..., 80; matched values run from 50 to the final 60 in steps
    // of 5, giving three tables.
    rows = 18;
    ws->SS.SetText(match::kFinalValue, QStringLiteral("60"));
    ws->SS.SetText(match::kIncrement, QStringLiteral("5"));
    run();
    // Items are numbered "#1", then "# 2" and so on, each with the indicator's name and that
    // table's CMPVAL.
    EXPECT_EQ(ws->ComboFill, QStringLiteral("#1;e(x)= 50|# 2;e(x)= 55|# 3;e(x)= 60"));
    EXPECT_EQ(ws->SS.Text(match::kSelectorCaption), QStringLiteral("SELECT TABLE TO SHOW:"));
    EXPECT_EQ(ws->SS.CellForeColor(match::kSelectorCaption), RGB(255, 0, 0));
    EXPECT_EQ(ws->SS.CellBackColor(match::kSelector), globals().InputCellColor);

    // Table 1: ages 0, 1, 5, ..., 80 in rows 6 to 23, the nine columns beside them.
    EXPECT_EQ(ws->SS.Value(6, 5), 0);
    EXPECT_EQ(ws->SS.Value(7, 5), 1);
    EXPECT_EQ(ws->SS.Value(23, 5), 80);
    EXPECT_EQ(ws->SS.Value(6, 6), tableValue(1, 1, 1));
    EXPECT_EQ(ws->SS.Value(23, 14), tableValue(18, 9, 1));
    // Columns 7 and 11 are fields 2 and 6, q(x,n) and S(x,n); the open age row shows marks there
    // instead of numbers.
    EXPECT_EQ(ws->SS.Text(23, 7), QStringLiteral("         ..."));
    EXPECT_EQ(ws->SS.Text(23, 11), QStringLiteral("         ..."));
    EXPECT_EQ(ws->SS.Text(27, 6),
              QStringLiteral("Last entry of S(x,n) is S( 75+,5) = T( 80) / T( 75)"));
    EXPECT_EQ(ws->SS.Text(5, 16), QStringLiteral("        Summary table"));
    // Rows 3 and 1 are ages 5 and 0, so this is 1 - 97999 / 99999.
    EXPECT_EQ(ws->SS.Value(6, 17), 1 - tableValue(3, 3, 1) / tableValue(1, 3, 1));
    // Rows 18 and 14 are ages 80 and 60, so this is 1 - 82999 / 86999.
    EXPECT_EQ(ws->SS.Value(11, 17), 1 - tableValue(18, 3, 1) / tableValue(14, 3, 1));
    EXPECT_EQ(ws->SS.Edges(5, 5).Top, 1);
    EXPECT_EQ(ws->SS.Edges(5, 17).Bottom, 1);

    // The selector shows table 2 of this worksheet's run.
    ws->SS.Select(match::kSelector);
    ASSERT_TRUE(ws->SS.EditCell());
    // Combo items count from 0, so item 1 is table 2.
    ws->SS.ChooseComboItem(1);
    EXPECT_EQ(ws->SS.Value(6, 6), tableValue(1, 1, 2));
    const MatchRunResults* stored = FindMatchResults(*ws);
    ASSERT_NE(stored, nullptr);
    // Stored flags are indexed by table number: table 3 has 18 rows and table 4 none.
    EXPECT_EQ(stored->MatchTableFlags[3], 18);
    EXPECT_EQ(stored->MatchTableFlags[4], 0);
    EXPECT_FALSE(stored->LastFilledX);

    // Another worksheet's run keeps its tables to itself.
    auto other = kalv::test::TemplateWorksheet(11);
    other->ComboVariableSex = 2;
    other->ComboVariableRegion = 1;
    other->ComboVariableDataType = 4;
    tables = 1;
    rows = 19;
    RunWorksheetCommand(*other);
    EXPECT_EQ(FindMatchResults(*other)->MatchTableFlags[2], 0);
    EXPECT_EQ(FindMatchResults(*ws)->MatchTableFlags[3], 18);
    ws->SS.Select(match::kSelector);
    ASSERT_TRUE(ws->SS.EditCell());
    ws->SS.ChooseComboItem(2);
    EXPECT_EQ(ws->SS.Value(6, 6), tableValue(1, 1, 3));

    // One table: the list holds its item, the selector is not offered.
    tables = 1;
    // With no increment only the matched value is asked for, so there is one table.
    ws->SS.SetText(match::kIncrement, QString());
    run();
    EXPECT_EQ(ws->ComboFill, QStringLiteral("#1;e(x)= 50"));
    EXPECT_EQ(ws->SS.Text(match::kSelectorCaption), QString());
    EXPECT_EQ(ws->SS.CellBackColor(match::kSelector), globals().ProtectedCellColor);

    // A New family's run fills the 22-row tables and leaves the others as they were.
    writeModelTables();
    // Family 15 with indicator 2 goes to MATCHX; its 22-row tables are stored apart, and the
    // 19-row store keeps the earlier run's table 1.
    choose(1, 15, 2);
    rows = 22;
    run();
    stored = FindMatchResults(*ws);
    EXPECT_TRUE(stored->LastFilledX);
    EXPECT_EQ(stored->MatchTables[at(1, 1, 1, 19)], tableValue(1, 1, 1));
    EXPECT_EQ(stored->MatchTablesX[at(22, 9, 1, 22)], tableValue(22, 9, 1));
    EXPECT_EQ(ws->ComboFill, QStringLiteral("#1;q(x,n)= 50"));
}

// The selector shows a table in the cells and with the texts the run gave table 1: choosing
// table 1 again after another table leaves every cell but the selector's as the run left it,
// summary values and open-age marks included.
TEST_F(MatchRun, TheSelectorShowsTableOneAsTheRunWroteIt) {
    // With 16, 18 and 19 rows, the open age row and the notes fall in different cells each time.
    for (const int tableRows : {16, 18, 19}) {
        SCOPED_TRACE(tableRows);
        // A fresh worksheet for each row count keeps one case's cells from standing in for
        // another's.
        ws = kalv::test::TemplateWorksheet(11);
        choose(1, 6, 4);
        tables = 2;
        rows = tableRows;
        ws->SS.SetText(match::kFinalValue, QStringLiteral("55"));
        ws->SS.SetText(match::kIncrement, QStringLiteral("5"));
        run();
        auto withoutSelector = [this] {
            std::vector<QString> texts = kalv::test::AllTexts(*ws);
            // This blanks the selector's own entry, so the comparison covers every other cell.
            texts[std::size_t(3 * ws->SS.Cols() + 7)].clear();
            return texts;
        };
        const std::vector<QString> afterRun = withoutSelector();
        // Table 2 is shown first, then table 1 again, which must restore the cells exactly as the
        // run left them.
        for (const int item : {1, 0}) {
            ws->SS.Select(match::kSelector);
            ASSERT_TRUE(ws->SS.EditCell());
            ws->SS.ChooseComboItem(item);
        }
        EXPECT_EQ(withoutSelector(), afterRun);
    }
}

TEST_F(MatchRun, TheOpenAgeGroupFollowsTheFamily) {
    struct Case {
        int family;
        int patternGroups;  // family 0: values in the first groups of the pattern
        int rows;           // the method's row count
        QString lastNote;
        bool last2Available;
    };
    const Case cases[] = {
        {1, 0, 19, QStringLiteral("Last entry of S(x,n) is S( 80+,5) = T( 85) / T( 80)"), true},
        {9, 0, 18, QStringLiteral("Last entry of S(x,n) is S( 75+,5) = T( 80) / T( 75)"), true},
        {0, 18, 19, QStringLiteral("Last entry of S(x,n) is S( 80+,5) = T( 85) / T( 80)"), true},
        {0, 14, 15, QStringLiteral("Last entry of S(x,n) is S( 60+,5) = T( 65) / T( 60)"), false},
        {18, 0, 22, QStringLiteral("Last entry of S(x,n) is S( 95+,5) = T( 100) / T( 95)"), true},
    };
    writeModelTables();
    for (const Case& c : cases) {
        // The trace tells the two family-0 cases apart: 18 or 14 is the pattern length.
        SCOPED_TRACE(c.family * 100 + c.patternGroups);
        ws = kalv::test::TemplateWorksheet(11);
        choose(1, c.family, 4);
        for (int i = 1; i <= c.patternGroups; ++i)
            ws->SS.SetText(kModel.Row1 + i - 1, kModel.Col1, QStringLiteral(".1"));
        rows = c.rows;
        run();
        // The note sits at row rows + 9; for 19 rows the last age is 85, so it reads S( 80+,5) =
        // T( 85) / T( 80).
        EXPECT_EQ(ws->SS.Text(c.rows + 9, 6), c.lastNote);
        // Row rows + 5 holds the last age: 5 * (19 - 2) = 85 for 19 rows, 65 for 15 rows, and 100
        // for the 22-row tables.
        EXPECT_EQ(ws->SS.Value(c.rows + 5, 5), c.rows == 22 ? 100 : 5 * (c.rows - 2));
        // A 14-group pattern gives 15 rows ending at 65+, too short for the summary's last two
        // values, which show N.A. instead.
        EXPECT_EQ(ws->SS.Text(10, 17) == QStringLiteral("         N.A."), !c.last2Available);
        EXPECT_EQ(ws->SS.Text(11, 17) == QStringLiteral("         N.A."), !c.last2Available);
    }
}

TEST_F(MatchRun, NoTableLeavesTheHeadingRowAndAOneItemList) {
    // The first run uses indicator 4 to leave a table and notes behind; only the second run uses
    // -1.
    choose(1, 6, -1);
    // An earlier run's table and notes.
    tables = 2;
    rows = 18;
    ws->ComboVariableDataType = 4;
    run();
    ASSERT_EQ(ws->SS.Value(23, 5), 80);
    tables = 0;
    // With no table and code 3, the run must wipe the earlier table, notes and summary but keep
    // the Age heading.
    code = 3;
    ws->ComboVariableDataType = -1;
    run();
    EXPECT_EQ(ws->ComboFill, QStringLiteral("#1;value= 0"));
    EXPECT_EQ(ws->SS.Text(5, 5), QStringLiteral("       Age"));
    EXPECT_EQ(ws->SS.Text(5, 16), QString());  // the summary title goes with the rest
    for (int r = 6; r <= 31; ++r)
        for (int c = 5; c <= 17; ++c) ASSERT_EQ(ws->SS.Text(r, c), QString()) << r << "," << c;
    EXPECT_EQ(env.boxes.prompts(),
              std::vector<QString>{QStringLiteral(
                  "Error: One or more of the following is missing or invalid. Please check gender "
                  "selection, model pattern or data type (i.e. life table column name)")});
}

TEST_F(MatchRun, EachErrorCodeScrollsToItsInputThenShowsItsMessage) {
    const QString outside = QStringLiteral(
                                "Error: Input model q(x,n) value(s) outside the range "
                                "of 0 and 1") +
                            u'\r' + QStringLiteral("or") + u'\r' +
                            QStringLiteral("values are missing.");
    struct Case {
        int code;
        int family;
        int top;  // the top row when the message shows: the range's first row is in view
        QString message;
    };
    const Case cases[] = {
        {1, 6, 3,
         QStringLiteral(
             "Error: Interpolation limit exceeded while attempting to set level of model "
             "pattern to match 62.5 on table.  If a user-defined pattern was selected, "
             "please check input data.  Table calculation stopped.")},
        {2, 6, 8,
         QStringLiteral("Error: The selected increment between life tables together with its final "
                        "value produces more than 50 model life tables.  Only the first 50 are "
                        "printed.")},
        {3, 6, 3,
         QStringLiteral("Error: One or more of the following is missing or invalid. Please check "
                        "gender selection, model pattern or data type (i.e. life table column "
                        "name)")},
        {4, 0, 17, outside},
        {4, 12, 3, kalv::test::kModelTableFile},
        {5, 0, 29,
         QStringLiteral("Error: Input data must be consistent with an open age group within the "
                        "range of 65+ and 85+.  Remember that the open age group for q(x,n) are "
                        "not entered.")},
        {6, 6, 10,
         QStringLiteral("Error: The selected age is outside the range of the model life "
                        "table.")},
        {7, 0, 7,
         QStringLiteral("Error: The input produced an output with a life expectancy outside the "
                        "range of 20 and 90 years.  Table calculations stopped.")},
        {7, 3, 7,
         QStringLiteral("Error: The input produced an output with a life expectancy outside the "
                        "range of 20 and 80 years.  Table calculations stopped.")},
        {7, 12, 7,
         QStringLiteral("Error: The input produced an output with a life expectancy outside the "
                        "range of 20 and 100 years.  Table calculations stopped.")},
        {8, 6, 10,
         QStringLiteral("Error: After age 5, the selected age must be an interval of 5.")},
        {9, 6, 3, QStringLiteral("Error: Could not set model life table to requested level.")},
        {10, 6, 9,
         QStringLiteral("Error: When matching on age group 2, 3 or 4, only l(x) may be selected, "
                        "not m(x,n), q(x,n) or e(x).")},
        {11, 12, 10,
         QStringLiteral("Error: The input age group interval for q(x,n) or m(x,n) is not valid "
                        "(i.e. starting at age x and ending at age x+n).  The end of the interval "
                        "must be a multiple of 5 and not over 100.")},
        {12, 6, 40, QString()},
    };
    writeModelTables();
    ws->SS.SetText(match::kMatchedValue, QStringLiteral("62.5"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code * 100 + c.family);
        choose(1, c.family, 4);
        tables = 4;
        // Families of 10 and above are the component's, so they get its 22-row blocks.
        rows = c.family >= 10 ? 22 : 19;
        code = c.code;
        // Starting scrolled to row 40 means the run itself must bring each message's input range
        // into view.
        ws->SS.SetTopRow(40);
        // ViewAtMessage records the top row at the moment each message is shown.
        ViewAtMessage boxes(*ws);
        clearLogs();
        run();
        // The object is released after the message; the tables before the failure are shown.
        const auto& events = c.family >= 10 ? component.log.events : lib.log.events;
        EXPECT_EQ(events.back(), "release");
        // Table 1's value and four combo items (three separators) show that tables written before
        // the error are kept.
        EXPECT_EQ(ws->SS.Value(6, 6), tableValue(1, 1, 1));
        EXPECT_EQ(ws->ComboFill.count(u'|'), 3);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.prompts.empty());
            continue;
        }
        EXPECT_EQ(boxes.prompts, std::vector<QString>{c.message});
        ASSERT_EQ(boxes.tops.size(), 1u);
        // Together with the next check, this requires the expected row to be among the first six
        // rows in view.
        EXPECT_LE(boxes.tops[0], c.top);
        EXPECT_LE(c.top, boxes.tops[0] + 5);
    }
}

TEST_F(MatchRun, NoFamilyChosenAsksNeitherMethod) {
    // With no family chosen, neither object is created; the list gets one item with value 0 and
    // the missing-input message shows.
    choose(1, -1, 4);
    run();
    EXPECT_TRUE(lib.log.events.empty());
    EXPECT_TRUE(component.log.events.empty());
    EXPECT_EQ(ws->ComboFill, QStringLiteral("#1;e(x)= 0"));
    EXPECT_EQ(ws->SS.Text(6, 5), QString());
    EXPECT_EQ(env.boxes.prompts().size(), 1u);
    EXPECT_TRUE(env.boxes.prompts()[0].startsWith(QStringLiteral("Error: One or more")));
}

TEST_F(MatchRun, BadInputEndsTheRunBeforeAnyCellChanges) {
    struct Case {
        const char* what;
        int family;
        int row, col;
        QString text;
        bool withFile;
        QString trap;  // the Run command's message
    };
    const QString opening =
        QStringLiteral("Error handler was activated when clicking toolbar,\r\n");
    const Case cases[] = {
        {"an age beyond every whole number", 6, 10, 2, QStringLiteral("1E+12"), true,
         opening + QStringLiteral("error number is 6 and error message is:\r\nOverflow")},
        {"an interval beyond every whole number", 12, 10, 3, QStringLiteral("-3E+10"), true,
         opening + QStringLiteral("error number is 6 and error message is:\r\nOverflow")},
        {"no model-table file", 12, 8, 2, QStringLiteral("60"), false,
         opening + QStringLiteral("error number is 53 and error message is:\r\nFile not found")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ws = kalv::test::TemplateWorksheet(11);
        choose(1, c.family, 4);
        ws->SS.SetText(c.row, c.col, c.text);
        const std::string file = env.programFolder().toStdString() + "MLTQMA.csv";
        // The file is removed first, so only cases marked withFile find it.
        std::remove(file.c_str());
        if (c.withFile) writeModelTables();
        const auto before = kalv::test::AllTexts(*ws);
        env.boxes.shown.clear();
        clearLogs();
        run();
        EXPECT_EQ(env.boxes.prompts(), std::vector<QString>{c.trap});
        // An overflowing number or a missing file ends the run before any cell changes and before
        // either object is created.
        EXPECT_EQ(kalv::test::AllTexts(*ws), before);
        EXPECT_TRUE(lib.log.events.empty());
        EXPECT_TRUE(component.log.events.empty());
    }

    // Text where a number belongs reads as its leading number, or 0.
    ws = kalv::test::TemplateWorksheet(11);
    choose(1, 6, 4);
    // "sixty" has no leading number and reads as 0, while "70 years" reads as 70; neither one
    // shows a message.
    ws->SS.SetText(match::kMatchedValue, QStringLiteral("sixty"));
    ws->SS.SetText(match::kFinalValue, QStringLiteral("70 years"));
    env.boxes.shown.clear();
    run();
    EXPECT_EQ(lib.log.lastCall().arg("CMP").real, 0);
    EXPECT_EQ(lib.log.lastCall().arg("CMP2").real, 70);
    EXPECT_TRUE(env.boxes.shown.empty());
}

TEST_F(MatchRun, AFailedCallEndsTheRunWithItsError) {
    choose(1, 6, 4);
    lib.log.callResult = com::E_INVALIDARG;
    const auto before = kalv::test::AllTexts(*ws);
    run();
    EXPECT_EQ(env.boxes.prompts(),
              std::vector<QString>{QStringLiteral(
                  "Error handler was activated when clicking toolbar,\r\nerror number is 5 and "
                  "error message is:\r\nInvalid procedure call or argument")});
    EXPECT_EQ(kalv::test::AllTexts(*ws), before);
    EXPECT_EQ(lib.log.events.back(), "release");
}

}  // namespace
}  // namespace kalv::app
