// The CORMOR run on a worksheet laid out by its template, with the recording stand-in for the
// model-calculation component: the inputs handed to MATCHX for each of the nine New families on
// one object, the eight probabilities of dying of each family's table, the code of the ninth call
// with its scroll and message, a family without a table, the notice that replaces the report,
// and the run-time errors that end the run.
#include <gtest/gtest.h>

#include "applications/cormor_layout.h"

#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>

#include "applications/match_results.h"
#include "fake_component.h"
#include "run/run_command.h"
#include "run_test_support.h"
#include "view_at_message.h"

namespace kalv::app {
namespace {

using test::CallArgs;
using test::Choose;
using test::FakeObjects;
using test::ModelTableBlock1;
using test::ModelTableValue;
using test::RunEnvironment;
using test::ViewAtMessage;

constexpr int kRows = 22;

// Table 1 of family NREG as the stand-in computes it: l(x) falling from 100000, q(x,n) telling
// the family and the age row.
double lx(int NREG, int r) { return 100000.0 - 400.0 * NREG * (r - 1); }
// The family shows in the thousandths and the row in the ten-thousandths, so each family's first
// two rows differ. For example, qx(3, 2) = 0.003 + 0.0002 = 0.0032.
double qx(int NREG, int r) { return 0.001 * NREG + 0.0001 * r; }

// The eight indicators of family NREG, rows 6 to 13.
std::array<double, 8> indicators(int NREG) {
    // Probability of dying between age rows a and b, taken from the l(x) ratio. For family 1, q(1,
    // 3) = 1 - 99200/100000 = 0.008.
    auto q = [NREG](int a, int b) { return 1 - lx(NREG, b) / lx(NREG, a); };
    // The pairs follow the row headings checked below, 1q0 through 20q60, given age rows 0, 1, 5,
    // 10 and so on. The first two come straight from q(x,n); the other six come from l(x). For
    // example, q(5, 9) runs from age 15 to age 35.
    return {qx(NREG, 1), qx(NREG, 2), q(1, 3), q(5, 9), q(5, 12), q(5, 14), q(8, 16), q(14, 18)};
}

// Compared whole, including the leading blank line and the CRLF line ends, with both the
// worksheet's document text and the run's report.
const QString kCormorNotice = QStringLiteral(
    " \r\n"
    "     Starting with version 4.2 or KALVENO, document style output will no longer be "
    "supported.\r\n"
    "     Enhancements and additions to the output will only appear in the worksheet.\r\n"
    "     Pre-existing application will appear as they did earlier.\r\n"
    "     This message will only appear on outputs from new applications.\r\n");

// The full text of the box the run's error handler shows, with the number and description joined
// by CRLF; the tests compare it to the whole prompt.
QString trapMessage(int number, const char* description) {
    return QStringLiteral(
               "Error handler was activated when clicking toolbar,\r\nerror number is ") +
           QString::number(number) + QStringLiteral(" and error message is:\r\n") +
           QLatin1String(description);
}

// Each test starts from a titled template worksheet 19, a model-table file in the program folder,
// and the MATCHX script below.
struct CormorRun : ::testing::Test {
    // The members are built before this body runs, so env's program folder already exists when
    // writeModelTable writes into it.
    CormorRun() {
        ws = test::TemplateWorksheet(19);
        ws->SS.SetText(cormor::kTitle, QStringLiteral("Corresponding"));
        writeModelTable();
        // As the component: every flag and value cleared first; a failing family leaves QRES as
        // it was.
        calc.scripts["MATCHX"] = [this](CallArgs& a) {
            // The script reads the family number from each call, so one script serves all nine
            // calls.
            const int NREG = a.integer("NREG");
            std::span<std::int32_t> flags = a.integers("IQFLAG");
            std::span<double> values = a.reals("CMPVAL");
            // The clearing comes before the code check, so a failing family still returns zeroed
            // IQFLAG and CMPVAL.
            std::fill(flags.begin(), flags.end(), 0);
            std::fill(values.begin(), values.end(), 0.0);
            // A family listed in codes gets its IERROR and returns before QRES is touched. The
            // store then still holds the table of the last family that succeeded.
            if (const auto it = codes.find(NREG); it != codes.end()) {
                a.integer("IERROR") = it->second;
                return;
            }
            // QRES is column-major with kRows rows. Column 1 takes q(x,n) and column 2 takes l(x);
            // column 0 is left as it was. For example, r = 1 of family 9 writes lx(9, 1) = 100000
            // at index 44.
            std::span<double> QRES = a.reals("QRES");
            for (int r = 1; r <= kRows; ++r) {
                QRES[std::size_t((r - 1) + kRows * 1)] = qx(NREG, r);
                QRES[std::size_t((r - 1) + kRows * 2)] = lx(NREG, r);
            }
            // The first flag carries the row count and the first value echoes the matched value
            // CMP.
            flags[0] = kRows;
            values[0] = a.real("CMP");
        };
    }
    // Called again by the error test on each case, because some cases delete or cut the file.
    void writeModelTable() const {
        test::writeFile(env.programFolder().toStdString() + "MLTQMA.csv", ModelTableBlock1());
    }
    // The matched value has a leading blank; code 1's message must name 90000 without it.
    void fillIn() {
        Choose(*ws, cormor::kSex, QStringLiteral("Females"));
        Choose(*ws, cormor::kIndicator, QStringLiteral("l(x)"));
        ws->SS.SetText(cormor::kMatchedValue, QStringLiteral(" 90000"));
        ws->SS.SetText(cormor::kAge, QStringLiteral("5"));
    }
    void run() { RunWorksheetCommand(*ws); }
    // Family NREG lands in column NREG + 5, so families 1 to 9 fill columns 6 to 14, in rows 6 to
    // 13.
    void expectFamilyColumn(int NREG) const {
        const std::array<double, 8> expected = indicators(NREG);
        for (int i = 0; i < 8; ++i) {
            // Checked apart from the value, so an empty or text cell fails here and cannot pass
            // the value check by chance.
            EXPECT_TRUE(ws->SS.IsNumber(6 + i, NREG + 5)) << "row " << 6 + i;
            EXPECT_DOUBLE_EQ(ws->SS.Value(6 + i, NREG + 5), expected[std::size_t(i)])
                << "family " << NREG << ", row " << 6 + i;
        }
    }

    RunEnvironment env;
    FakeObjects objects;
    // A reference into objects. It works only because objects is declared first and so is built
    // first.
    test::CallLog& calc = objects.component;
    std::unique_ptr<Worksheet> ws;
    // Empty by default, so every family succeeds unless a test adds entries.
    std::map<int, int> codes;  // IERROR of the failing families
};

TEST_F(CormorRun, PassesTheInputsToEachNewFamilyOnOneObject) {
    struct Case {
        const char* what;
        const char* sex;     // nullptr: nothing chosen
        const char* column;  // nullptr: nothing chosen
        const char *value, *age, *width;
        int NSEX, NPARM;
        double CMP;
        int NAGE, NAGE2;
    };
    // Males gives NSEX 1 and Females gives 2. l(x) gives NPARM 3, q(x,n) gives 2 and e(x) gives 4,
    // while nothing chosen gives -1 for both. Empty or text cells read as 0, "2.5" rounds to 2 and
    // "3.5" to 4, and " 6 0" reads as 60.
    const Case cases[] = {
        {"l(5) = 90000", "Males", "l(x)", "90000", "5", "", 1, 3, 90000, 5, 0},
        {"q(15,45) over an interval", "Females", "q(x,n)", ".05", "15", "45", 2, 2, 0.05, 15, 45},
        {"nothing chosen, empty cells", nullptr, nullptr, "", "", "", -1, -1, 0, 0, 0},
        {"text reads 0, halves go to the even neighbour", "Males", "e(x)", "abc", "2.5", "3.5", 1,
         4, 0, 2, 4},
        {"the width is read while protected", "Females", "e(x)", " 6 0", "0", "10", 2, 4, 60, 0,
         10},
    };
    // Each case builds its own worksheet and clears the log, so the nine recorded calls belong to
    // this run only. The fixture's script stays on calc.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ws = test::TemplateWorksheet(19);
        ws->SS.SetText(cormor::kTitle, QStringLiteral("Corresponding"));
        if (c.sex) Choose(*ws, cormor::kSex, QString::fromLatin1(c.sex));
        if (c.column) Choose(*ws, cormor::kIndicator, QString::fromLatin1(c.column));
        ws->SS.SetText(cormor::kMatchedValue, QString::fromLatin1(c.value));
        ws->SS.SetText(cormor::kAge, QString::fromLatin1(c.age));
        ws->SS.SetText(cormor::kInterval, QString::fromLatin1(c.width));
        calc.calls.clear();
        calc.events.clear();
        run();

        // One create, nine calls and one release: a single component object serves every family.
        EXPECT_EQ(calc.events, (std::vector<std::string>{"create", "MATCHX", "MATCHX", "MATCHX",
                                                         "MATCHX", "MATCHX", "MATCHX", "MATCHX",
                                                         "MATCHX", "MATCHX", "release"}));
        ASSERT_EQ(calc.calls.size(), 9u);
        for (int k = 0; k < 9; ++k) {
            const test::RecordedCall& call = calc.calls[std::size_t(k)];
            // Calls come in family order, NREG 1 to 9.
            EXPECT_EQ(call.arg("NREG").integer, k + 1);
            // The title is padded with 80 blanks.
            EXPECT_EQ(call.arg("LABEL").text, u"Corresponding" + std::u16string(80, u' '));
            EXPECT_EQ(call.arg("NSEX").integer, c.NSEX);
            EXPECT_EQ(call.arg("NPARM").integer, c.NPARM);
            EXPECT_EQ(call.arg("CMP").real, c.CMP);
            EXPECT_EQ(call.arg("NAGE").integer, c.NAGE);
            EXPECT_EQ(call.arg("NAGE2").integer, c.NAGE2);
            EXPECT_EQ(call.arg("CMP2").real, 0);
            EXPECT_EQ(call.arg("RNGE").real, 0);
            EXPECT_EQ(call.arg("NLEVEL").integer, 81);
            EXPECT_EQ(call.arg("NPLT").integer, 0);
            EXPECT_EQ(call.arg("IOPENF").integer, 1);
        }
        // MODTAB is block 1 of the file, levels 82 to 100 empty.
        const test::RecordedArg& modtab = calc.calls[0].arg("MODTAB");
        // The index strides are 1, 2, 18 and 1800, for extents of 2, 9 and 100. For example, at(2,
        // 9, 81, 21) = 1 + 16 + 1440 + 36000 = 37457.
        auto at = [&modtab](int s, int f, int L, int k) {
            return modtab.reals[std::size_t((s - 1) + 2 * (f - 1) + 18 * (L - 1) + 1800 * (k - 1))];
        };
        EXPECT_EQ(at(1, 1, 1, 1), ModelTableValue(1, 1, 1, 1));
        EXPECT_EQ(at(2, 9, 81, 21), ModelTableValue(2, 9, 81, 21));
        // Level 82 lies beyond block 1, so that slot stays zero.
        EXPECT_EQ(at(2, 5, 82, 3), 0);
    }
}

TEST_F(CormorRun, WritesEightProbabilitiesOfEachFamilyAndShowsTheNotice) {
    fillIn();
    // A different format set beforehand shows that the run itself writes "0.00000" into each
    // family column.
    ws->SS.SetColFormat(6, QStringLiteral("0."));
    run();
    // No box is shown, because no family returns a code.
    EXPECT_TRUE(env.boxes.shown.empty());

    EXPECT_EQ(ws->SS.Text(2, 8),
              QStringLiteral("                 Probability  of  Dying  From Age X to X+N   ( i.e. "
                             "nQx)"));
    EXPECT_EQ(ws->SS.Text(3, 7), QStringLiteral("             Orvanta Models"));
    EXPECT_EQ(ws->SS.Text(4, 7), QStringLiteral("       (Palloni-Heligman Equations)"));
    EXPECT_EQ(ws->SS.Text(4, 5), QStringLiteral("   Variable"));
    EXPECT_EQ(ws->SS.Text(3, 12), QStringLiteral("     Coale-Demeny Model"));
    EXPECT_EQ(ws->SS.Text(4, 12), QStringLiteral("      (Trussell Equations)"));
    const std::vector<QString> families = {
        QStringLiteral("   Latin Am."), QStringLiteral("   Chilean"), QStringLiteral("  So. Asian"),
        QStringLiteral("    Far East"), QStringLiteral("   General"), QStringLiteral("      West"),
        QStringLiteral("     North"),   QStringLiteral("      East"), QStringLiteral("     South")};
    // Columns 6 to 14 follow family order, matching expectFamilyColumn's NREG + 5.
    for (int c = 6; c <= 14; ++c) EXPECT_EQ(ws->SS.Text(5, c), families[std::size_t(c - 6)]);
    EXPECT_EQ(test::ColumnTexts(*ws, 5, 6, 13),
              (std::vector<QString>{QStringLiteral("       1q0"), QStringLiteral("       4q1"),
                                    QStringLiteral("       5q0"), QStringLiteral("     20q15"),
                                    QStringLiteral("     35q15"), QStringLiteral("     45q15"),
                                    QStringLiteral("     40q30"), QStringLiteral("     20q60")}));

    for (int NREG = 1; NREG <= 9; ++NREG) {
        expectFamilyColumn(NREG);
        EXPECT_EQ(ws->SS.ColFormat(NREG + 5), QStringLiteral("0.00000"));
    }
    // Row 8 of column 6 is family 1's third indicator. The five-decimal format written by the run
    // pads it to five places.
    EXPECT_EQ(ws->SS.DisplayText(8, 6), QStringLiteral("0.00800"));  // 1 - 99200/100000

    // The outer box and the two family groups.
    EXPECT_EQ(ws->SS.Edges(2, 5).Left, 1);
    EXPECT_EQ(ws->SS.Edges(2, 5).Top, 1);
    EXPECT_EQ(ws->SS.Edges(5, 14).Right, 1);
    EXPECT_EQ(ws->SS.Edges(5, 14).Bottom, 1);
    // Columns 6 to 10 form the first group, under the heading at row 3, column 7. Columns 11 to 14
    // form the second, under the heading at row 3, column 12.
    EXPECT_EQ(ws->SS.Edges(3, 6).Left, 1);
    EXPECT_EQ(ws->SS.Edges(3, 10).Right, 1);
    EXPECT_EQ(ws->SS.Edges(5, 11).Top, 1);
    EXPECT_EQ(ws->SS.Edges(5, 11).Bottom, 1);
    // The run leaves the cursor at row 0, column 1.
    EXPECT_EQ(ws->SS.Row(), 0);
    EXPECT_EQ(ws->SS.Col(), 1);

    // The notice replaces the nine calls' reports.
    EXPECT_EQ(ws->DocStyleOutput.Text.Get(), kCormorNotice);
    // The report equals the notice alone, so nothing from the nine calls is added to it.
    EXPECT_EQ(env.report(), kCormorNotice.toStdString());

    // The matched tables stay with the worksheet: the ninth family's.
    const MatchRunResults* stored = FindMatchResults(*ws);
    ASSERT_NE(stored, nullptr);
    // With kRows = 22, index 44 is the first l(x) row of QRES. It holds lx(9, 1) because family 9
    // wrote last.
    EXPECT_TRUE(stored->LastFilledX);
    EXPECT_EQ(stored->MatchTableFlags[1], kRows);
    EXPECT_EQ(stored->MatchTablesX[std::size_t(2 * kRows)], lx(9, 1));
}

TEST_F(CormorRun, ReportsTheCodeOfTheNinthCallOnly) {
    struct Case {
        const char* what;
        std::map<int, int> codes;
        std::optional<int> rowInView;  // a row of the input to fix, when the code scrolls
        QString message;               // empty: none
    };
    // Each case gives a code to family 9 only, except the case where family 4 alone fails.
    const Case cases[] = {
        {"code 1 names the value without its leading blank",
         {{9, 1}},
         3,
         QStringLiteral("Error: Interpolation limit exceeded while attempting to set level of "
                        "model pattern to match 90000 on table.  If a user-defined pattern was "
                        "selected, please check input data.  Table calculation stopped.")},
        {"code 3",
         {{9, 3}},
         3,
         QStringLiteral("Error: One or more of the following is missing or invalid. Please check "
                        "gender selection, model pattern or data type (i.e. life table column "
                        "name)")},
        {"code 6",
         {{9, 6}},
         10,
         QStringLiteral("Error: The selected age is outside the range of the model life table.")},
        {"code 7 always names 100",
         {{9, 7}},
         7,
         QStringLiteral("Error: The input produced an output with a life expectancy outside the "
                        "range of 20 and 100 years.  Table calculations stopped.")},
        {"code 11",
         {{9, 11}},
         std::nullopt,
         QStringLiteral("Error: The input age group interval for q(x,n) or m(x,n) is not valid "
                        "(i.e. starting at age x and ending at age x+n).  The end of the interval "
                        "must be a multiple of 5 and not over 100.")},
        {"an earlier family's code is not reported", {{4, 7}}, std::nullopt, QString()},
        {"a code beyond 11 shows nothing", {{9, 12}}, std::nullopt, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ws = test::TemplateWorksheet(19);
        fillIn();
        // Set after fillIn. The script reads codes on every call, so it takes effect for this run.
        codes = c.codes;
        // Starting at row 30 puts the input rows out of view, so any scroll the message causes
        // shows in view.tops.
        ws->SS.SetTopRow(30);
        ViewAtMessage view(*ws);
        run();
        EXPECT_EQ(view.prompts,
                  c.message.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.message});
        if (c.rowInView) {
            ASSERT_EQ(view.tops.size(), 1u);
            // The top row lies at or before the input row and no more than 10 rows above it, so
            // that row is in view.
            EXPECT_LE(view.tops[0], *c.rowInView);
            EXPECT_GE(view.tops[0] + 10, *c.rowInView);
        }
        // The notice is written even when a code is reported.
        EXPECT_EQ(ws->DocStyleOutput.Text.Get(), kCormorNotice);
    }
}

TEST_F(CormorRun, AFamilyWithoutATableGetsAnEmptyColumn) {
    // A first run fills every column; in the second the fourth family finds no table, and what
    // the store still holds (the third family's table) is not shown as its own.
    fillIn();
    run();
    // Column 9 is filled first, so the empty cells after the second run come from that run.
    expectFamilyColumn(4);
    codes = {{4, 7}};
    run();
    // Family 4's column is emptied rather than showing family 3's table, which QRES still holds.
    for (int row = 6; row <= 13; ++row) EXPECT_EQ(ws->SS.Text(row, 9), QString()) << row;
    for (int NREG : {3, 5, 9}) expectFamilyColumn(NREG);
    // Family 4's code is not the ninth call's, so no message comes.
    EXPECT_TRUE(env.boxes.shown.empty());

    // No sex chosen on a fresh worksheet: no family gets a table, nothing is divided by the
    // empty store's l(x), and the message of the code comes.
    ws = test::TemplateWorksheet(19);
    ws->SS.SetText(cormor::kMatchedValue, QStringLiteral("90000"));
    // Every family fails with code 3, so the store never gets a table.
    codes = {{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}, {8, 3}, {9, 3}};
    env.boxes.shown.clear();
    run();
    // Checking row 6 across all nine columns shows that no family got a value.
    for (int c = 6; c <= 14; ++c) EXPECT_EQ(ws->SS.Text(6, c), QString()) << c;
    ASSERT_EQ(env.boxes.prompts().size(), 1u);
    EXPECT_TRUE(env.boxes.prompts()[0].startsWith(QStringLiteral("Error: One or more")));
    EXPECT_EQ(ws->DocStyleOutput.Text.Get(), kCormorNotice);
}

// Each case breaks one step and expects the handler's box to replace the notice.
TEST_F(CormorRun, RunTimeErrorsEndTheRunBeforeTheNotice) {
    struct Case {
        const char* what;
        // Runs after the fixture state is reset, so each case changes only what it names.
        std::function<void(CormorRun&)> arrange;
        QString message;
        bool worksheetUnchanged;
        bool componentCreated;
    };
    const Case cases[] = {
        {"no model-table file",
         [](CormorRun& t) {
             std::remove((t.env.programFolder().toStdString() + "MLTQMA.csv").c_str());
         },
         trapMessage(53, "File not found"), true, false},
        {"a model-table file that ends early",
         [](CormorRun& t) {
             std::string text = ModelTableBlock1();
             text.resize(text.size() / 2);
             // Cut back to the last complete CRLF line, so the file ends on a whole line but
             // before the block is complete.
             text.resize(text.rfind("\r\n") + 2);
             test::writeFile(t.env.programFolder().toStdString() + "MLTQMA.csv", text);
         },
         trapMessage(62, "Input past end of file"), true, false},
        {"an age beyond a 4-byte whole number",
         [](CormorRun& t) { t.ws->SS.SetText(cormor::kAge, QStringLiteral("3E9")); },
         trapMessage(6, "Overflow"), true, false},
        {"no component", [](CormorRun& t) { t.calc.createResult = com::E_FAIL; },
         trapMessage(429, "ActiveX component can't create object"), true, false},
        {"a failing call", [](CormorRun& t) { t.calc.callResult = com::E_INVALIDARG; },
         trapMessage(5, "Invalid procedure call or argument"), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ws = test::TemplateWorksheet(19);
        fillIn();
        // Restores the file that the earlier cases deleted or cut.
        writeModelTable();
        calc.clear();
        calc.createResult = com::S_OK;
        calc.callResult = com::S_OK;
        c.arrange(*this);
        // A known report text shows whether the run overwrote it.
        ws->DocStyleOutput.Text.Set(QStringLiteral("earlier report"));
        const std::vector<QString> before = test::AllTexts(*ws);
        env.boxes.shown.clear();
        run();
        // Exactly one prompt: the handler's box and nothing else.
        EXPECT_EQ(env.boxes.prompts(), std::vector<QString>{c.message});
        // The earlier report is kept, because the run ends before the notice is written.
        EXPECT_EQ(ws->DocStyleOutput.Text.Get(), QStringLiteral("earlier report"));
        EXPECT_EQ(test::AllTexts(*ws) == before, c.worksheetUnchanged);
        EXPECT_EQ(calc.events.empty(), !c.componentCreated);
        // No component object is left alive, even when a call failed.
        EXPECT_EQ(calc.liveObjects, 0);
    }
}

}  // namespace
}  // namespace kalv::app
