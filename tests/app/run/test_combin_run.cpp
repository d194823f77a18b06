// The COMBIN run on a worksheet laid out by the COMBIN template, with the recording stand-in for
// the model-calculation component: what reaches COMBINX, the life table and summary written
// only without error, and the scroll and message of each code.
#include <gtest/gtest.h>

#include "applications/combin_layout.h"
#include "fake_component.h"
#include "run/run_command.h"
#include "run_test_support.h"

namespace kalv::app {
namespace {

using test::FakeComponent;
using test::FakeLibrary;
using test::RunEnvironment;

// Each test gets a worksheet from template 5 titled "Combined", a model-table file MLTQMA.csv in
// the program folder, and a scripted COMBINX. Setting code before run() picks the IERROR that
// COMBINX reports; 0 lets the life table and summary be written.
struct CombinRun : ::testing::Test {
    CombinRun() {
        ws = test::TemplateWorksheet(5);
        ws->SS.SetText(combin::kTitle, QStringLiteral("Combined"));
        // The run reads this file before it calls COMBINX. Its first value arrives as MODTAB[0],
        // and without the file the run ends with error 53 before the component is created.
        test::writeFile(env.programFolder().toStdString() + "MLTQMA.csv",
                        test::ModelTableFileText(1, test::PlaceValue));
        // A table to age 100 whose values tell their place; l(x) falls from 100000. The values
        // named by the messages of codes 5 and 6 come back changed.
        component.script("COMBINX", [this](test::ComponentArgs& a) {
            // ARRAY is column-major with 101 rows for ages 0 to 100, so age x in column j sits at
            // x + (j - 1) * 101.
            std::span<double> t = a.reals("ARRAY");
            for (int r = 1; r <= 101; ++r) {
                // Each value is 1000 * column + row, so age 0 in column 1 is 1001 and age 100 in
                // column 9 is 9101. That lets the tests see which element landed in which sheet
                // cell.
                for (int j = 1; j <= 9; ++j) t[(r - 1) + (j - 1) * 101] = 1000.0 * j + r;
                // Column 3 is then overwritten with l(x) = 100000 - 900x, e.g. l(5) = 95500 and
                // l(80) = 28000, so the summary's ratios can be checked exactly.
                t[(r - 1) + 2 * 101] = 100000.0 - 900.0 * (r - 1);
            }
            // The messages of codes 5 and 6 show these returned values, 45.25 and .125, rather
            // than the inputs typed into the sheet.
            a.real("E20") = 45.25;
            a.real("SL5") = 0.125;
            a.integer("IERROR") = code;
        });
    }
    // Each call runs the whole command on the same worksheet, so what an earlier run wrote stays
    // unless this run clears it.
    void run() { RunWorksheetCommand(*ws); }
    const test::RecordedCall& call() const { return component.log.lastCall(); }

    RunEnvironment env;
    FakeLibrary lib;
    FakeComponent component;
    std::unique_ptr<Worksheet> ws;
    // IERROR for each COMBINX call. It is read when the call happens, through the captured this,
    // so a test can change it between runs.
    int code = 0;
};

TEST_F(CombinRun, PassesTheChoicesAndValues) {
    struct Case {
        const char* what;
        int e20Choice, slxChoice;
        QString n;
        int ne20, nslx, nq15;
    };
    // A choice of 0 is sent as 1. n is rounded half to even, so 27.5 gives 28 and 26.5 gives 26.
    // Text that is not a number, or no text, gives NQ15 0.
    const Case cases[] = {
        {"choices never made count as e(20) and l(1), l(5)", 0, 0, QString(), 1, 1, 0},
        {"q(15,n) with n 27.5: halves go to the even number", 2, 2, QStringLiteral("27.5"), 2, 2,
         28},
        {"n 26.5", 2, 1, QStringLiteral("26.5"), 2, 1, 26},
        {"n as text", 1, 2, QStringLiteral("forty"), 1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ws->ComboVariableSex = 2;
        ws->ComboVariableRegion = 7;
        ws->ComboVariableE20 = c.e20Choice;
        ws->ComboVariableSLX = c.slxChoice;
        ws->SS.SetText(combin::kAdultValue, QStringLiteral("52.5"));
        ws->SS.SetText(combin::kInterval, c.n);
        ws->SS.SetText(combin::kEarly1, QStringLiteral("95000"));
        // Trailing words are dropped: the leading number 93000 is what reaches SL5.
        ws->SS.SetText(combin::kEarly5, QStringLiteral("93000 survivors"));
        // Clearing keeps the event check below to this run's create, call and release.
        component.log.events.clear();
        run();
        EXPECT_EQ(component.log.events, (std::vector<std::string>{"create", "COMBINX", "release"}));
        // COMBIN goes only through the component; the library log stays empty.
        EXPECT_TRUE(lib.log.events.empty());
        // LABEL is the title followed by 80 spaces.
        EXPECT_EQ(call().arg("LABEL").text, u"Combined" + std::u16string(80, u' '));
        EXPECT_EQ(call().arg("NSEX").integer, 2);
        EXPECT_EQ(call().arg("NREG").integer, 7);
        EXPECT_EQ(call().arg("NE20").integer, c.ne20);
        EXPECT_EQ(call().arg("NSLX").integer, c.nslx);
        EXPECT_EQ(call().arg("NQ15").integer, c.nq15);
        EXPECT_EQ(call().arg("E20").real, 52.5);
        EXPECT_EQ(call().arg("SL1").real, 95000);
        EXPECT_EQ(call().arg("SL5").real, 93000);
        // NLEVEL, NPLT and IOPENF are the same in every case, whatever the choices.
        EXPECT_EQ(call().arg("NLEVEL").integer, 81);
        EXPECT_EQ(call().arg("NPLT").integer, 0);
        EXPECT_EQ(call().arg("IOPENF").integer, 1);
        EXPECT_EQ(call().arg("MODTAB").reals[0], test::PlaceValue(1, 1, 1, 1, 1));
        // CMBOUT's first dimension holds 10 elements.
        EXPECT_EQ(call().arg("CMBOUT").bounds[0].cElements, 10u);
        // This is checked after each of the cases, so the output document holds only the latest
        // run's report; runs do not append to it.
        EXPECT_EQ(ws->DocStyleOutput.Text.Get(),
                  QStringLiteral("Report of the fake component's COMBINX\n"));
    }

    // Nothing chosen: the choices go as they stand.
    ws->ComboVariableSex = -1;
    ws->ComboVariableRegion = -1;
    run();
    // -1 passes through unchanged, unlike the 0 of the e(20) and l(x) choices, which is sent as 1.
    EXPECT_EQ(call().arg("NSEX").integer, -1);
    EXPECT_EQ(call().arg("NREG").integer, -1);
}

TEST_F(CombinRun, WritesTheLifeTableToAge100OnlyWithoutError) {
    ws->ComboVariableSex = 1;
    ws->ComboVariableRegion = 6;
    run();
    // Ages run down column 4: rows 8, 10 and 29 hold ages 0, 5 and 100.
    EXPECT_EQ(ws->SS.Text(combin::kTableHeading), QStringLiteral("       Age"));
    EXPECT_EQ(ws->SS.Value(8, 4), 0);
    EXPECT_EQ(ws->SS.Value(10, 4), 5);
    EXPECT_EQ(ws->SS.Value(29, 4), 100);
    // Columns 5 to 13 hold COMBINX's columns 1 to 9 in order: age 0 of column 1 is 1001 at (8,5),
    // and age 100 of column 9 is 9101 at (29,13).
    EXPECT_EQ(ws->SS.Value(8, 5), 1001);
    EXPECT_EQ(ws->SS.Value(29, 13), 9101);
    // At age 100, columns 6 and 10 hold an ellipsis instead of a value.
    EXPECT_EQ(ws->SS.Text(29, 6), QStringLiteral("         ..."));
    EXPECT_EQ(ws->SS.Text(29, 10), QStringLiteral("         ..."));
    EXPECT_EQ(ws->SS.Text(33, 5),
              QStringLiteral("Last entry of S(x,n) is S( 95+,5) = T( 100) / T( 95)"));
    EXPECT_EQ(ws->SS.Text(7, 15), QStringLiteral("        Summary table"));
    // Summary row 8 is 1 - l(5)/l(0) = 1 - 95500/100000 = 0.045.
    EXPECT_EQ(ws->SS.Value(8, 16), 1 - (100000.0 - 900 * 5) / 100000);
    // Summary row 13 is 1 - l(80)/l(60) = 1 - 28000/46000, about 0.3913.
    EXPECT_EQ(ws->SS.Value(13, 16), 1 - (100000.0 - 900 * 80) / (100000.0 - 900 * 60));
    EXPECT_EQ(ws->SS.ColFormat(7), QStringLiteral("0."));
    EXPECT_EQ(ws->SS.ColFormat(16), QStringLiteral("0.00000"));
    // A code of 0 shows no message box.
    EXPECT_TRUE(env.boxes.shown.empty());

    // A refusal after a good run: the table and the old summary go, the headings stay.
    code = 3;
    // Code 3 blanks rows 8 to 35 in columns 4 to 13, keeping the heading row 7. It also blanks
    // rows 7 to 13 of summary columns 15 and 16, the summary heading included.
    run();
    EXPECT_EQ(ws->SS.Text(7, 13), QStringLiteral("     a(x,n)"));
    for (int r = 8; r <= 35; ++r)
        for (int c = 4; c <= 13; ++c) ASSERT_EQ(ws->SS.Text(r, c), QString()) << r << "," << c;
    for (int c : {15, 16})
        EXPECT_EQ(test::ColumnTexts(*ws, c, 7, 13), std::vector<QString>(7)) << "column " << c;

    // A code outside 1 to 12 shows nothing and writes no table either.
    code = 13;
    env.boxes.shown.clear();
    run();
    // A code of 13 shows no box, and the first table cell stays blank.
    EXPECT_TRUE(env.boxes.shown.empty());
    EXPECT_EQ(ws->SS.Text(8, 4), QString());
}

TEST_F(CombinRun, EachErrorCodeScrollsToItsInputThenShowsItsMessage) {
    const QString ending = QStringLiteral(
        " was not successful since it implied a life expectancy at birth outside of the valid "
        "range range of 20 to 100 years.  An output table was not produced.");
    struct Case {
        int code;
        int top;  // top row when the message shows; -1 not scrolled
        QString message;
    };
    const Case cases[] = {
        {1, combin::kSexRow.Row1,
         QStringLiteral("Error: Missing or invalid gender selection was entered")},
        {2, combin::kPatternRow.Row1,
         QStringLiteral("Error: Missing or invalid region selection was entered")},
        {3, combin::kAdultRows.Row1,
         QStringLiteral("Error: Survivorship to age 1 and to age 5 must be in the range of 0 and "
                        "99999, and survivorship to age 1 must be greater than to age 5.")},
        {4, combin::kAdultRows.Row1,
         QStringLiteral("Error: No data was entered for survivorship to age 1 or to age 5.")},
        {5, combin::kInputsDown.Row1,
         QStringLiteral("Error: The calculation of a model life table with e(20) or q(15,n)= "
                        "45.25") +
             ending},
        {6, combin::kInputs.Row1,
         QStringLiteral("Error: The calculation of a model life table with l(5)= .125") + ending},
        {7, combin::kInputs.Row1,
         QStringLiteral("Error: Missing or invalid selection was entered when choosing l(1) and "
                        "l(5) or choosing q(0,1) and q(0,5).")},
        {8, combin::kInputs.Row1,
         QStringLiteral("Error: Missing or invalid selection was entered when choosing e(20) or "
                        "q(15,n).")},
        {9, combin::kInputs.Row1,
         QStringLiteral("Error: The values of q(0,1) and q(0,5) must be in the range of 0 and 1, "
                        "and q(0,1) must be less than q(0,5).")},
        {10, combin::kInputs.Row1,
         QStringLiteral("Error: No data was entered for q(0,1) or q(0,5).")},
        {11, combin::kInputs.Row1,
         QStringLiteral("Error: When entering the \"n\" value for q(15,n), the value of \"n\" "
                        "must be between 5 and 85 and must be a multiple of 5.")},
        {12, combin::kPatternRow.Row1, test::kModelTableFile},
    };
    ws->ComboVariableSex = 1;
    ws->ComboVariableRegion = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        code = c.code;
        // Row 30 lies below every input. A scroll then shows up as the top row moving up to, or
        // above, the input's first row.
        ws->SS.SetTopRow(30);
        env.boxes.shown.clear();
        component.log.events.clear();
        run();
        // Each code shows exactly one message box, holding that code's text.
        EXPECT_EQ(env.boxes.prompts(), std::vector<QString>{c.message});
        if (c.top < 0) {
            EXPECT_EQ(ws->SS.TopRow(), 30);
        } else {
            EXPECT_LE(ws->SS.TopRow(), c.top);
        }
        // The component is released even after an error code.
        EXPECT_EQ(component.log.events.back(), "release");
        // None of the codes 1 to 12 writes a table.
        EXPECT_EQ(ws->SS.Text(8, 4), QString());
    }
}

TEST_F(CombinRun, RunTimeErrorsLeaveTheWorksheetUnchanged) {
    const QString opening =
        QStringLiteral("Error handler was activated when clicking toolbar,\r\n");
    ws->ComboVariableSex = 1;
    ws->ComboVariableRegion = 6;
    struct Case {
        const char* what;
        bool file;
        QString n;
        bool callFails;
        QString trap;
    };
    // A missing file gives error 53, an n too large for a whole number gives 6, and a failed
    // COMBINX call gives 5. Each appears in one box with its number and message.
    const Case cases[] = {
        {"no model-table file", false, QString(), false,
         opening + QStringLiteral("error number is 53 and error message is:\r\nFile not found")},
        {"n beyond every whole number", true, QStringLiteral("9E+99"), false,
         opening + QStringLiteral("error number is 6 and error message is:\r\nOverflow")},
        {"a failed call", true, QString(), true,
         opening + QStringLiteral("error number is 5 and error message is:\r\nInvalid procedure "
                                  "call or argument")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = env.programFolder().toStdString() + "MLTQMA.csv";
        // Only the first case deletes the file. The file is written back after the run, so the
        // later cases reach COMBINX.
        if (!c.file) std::remove(file.c_str());
        ws->SS.SetText(combin::kInterval, c.n);
        // callResult makes the recorded call return E_INVALIDARG instead of S_OK.
        component.log.callResult = c.callFails ? com::E_INVALIDARG : com::S_OK;
        // This snapshot of every cell's text is compared after the run: a run-time error writes
        // nothing to the sheet.
        const auto before = test::AllTexts(*ws);
        env.boxes.shown.clear();
        run();
        EXPECT_EQ(env.boxes.prompts(), std::vector<QString>{c.trap});
        EXPECT_EQ(test::AllTexts(*ws), before);
        if (!c.file) {
            test::writeFile(file, test::ModelTableFileText(1, test::PlaceValue));
            // The log is never cleared in this test and this is the first case. An empty log
            // therefore means the missing file stopped the run before the component was created.
            EXPECT_TRUE(component.log.events.empty());
        }
    }
}

}  // namespace
}  // namespace kalv::app
