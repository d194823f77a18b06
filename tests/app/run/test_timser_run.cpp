// The TIMSER run on a worksheet laid out by its template, with the recording stand-ins for the
// library object and the model-calculation component: the output-column check, one call per
// point with a value on an object of its own, the chosen column by age and the summary of each
// point's row, the points whose call fails, the code of the last call with its view and message,
// the notice that replaces the report, and the run-time errors that end the run.
#include <gtest/gtest.h>

#include "applications/timser_layout.h"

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

using kalv::test::CallArgs;
using kalv::test::Choose;
using kalv::test::FakeObjects;
using kalv::test::ModelTableBlock1;
using kalv::test::ModelTableValue;
using kalv::test::RecordedCall;
using kalv::test::RunEnvironment;
using kalv::test::ViewAtMessage;

// Written, padded to 14 characters, in the summary cells whose ages the answered table lacks.
const QString kNotAvailable = QStringLiteral("          N.A.");
// After each run that gets past its checks, the report holds this notice instead of earlier text.
// Lines end in \r\n.
const QString kTimserNotice = QStringLiteral(
    " \r\n"
    "     Starting with version 4.2 or KALVENO, document style output will no longer be "
    "supported.\r\n"
    "     Enhancements and additions to the output will only appear in the worksheet.\r\n"
    "     Pre-existing application will appear as they did earlier.\r\n"
    "     This message will only appear on outputs from new applications.\r\n");

// Builds the text the run's error handler shows from its number and description, for example 9
// with "Subscript out of range".
QString timserTrapMessage(int number, const char* description) {
    return QStringLiteral(
               "Error handler was activated when clicking toolbar,\r\nerror number is ") +
           QString::number(number) + QStringLiteral(" and error message is:\r\n") +
           QLatin1String(description);
}

// Column c of the table matched to CMP at age row r: l(x) falling from 100000, the other
// columns telling their place.
double tableValue(int r, int c, double CMP) {
    // Column 3 is l(x): 100000 at row 1, falling by 1000 per row, less CMP. With CMP 62.5, rows 1
    // and 2 are 99937.5 and 98937.5. Other columns are CMP + c/10 + r/1000, so column 2, row 1 at
    // 62.5 is 62.701.
    return c == 3 ? 100000.0 - 1000.0 * (r - 1) - CMP : CMP + c / 10.0 + r / 1000.0;
}
// The probability of dying between table rows a and b, taken from the l(x) column. For example,
// q(1, 3, 62.5) = 1 - 97937.5 / 99937.5.
double q(int a, int b, double CMP) { return 1 - tableValue(b, 3, CMP) / tableValue(a, 3, CMP); }

// Each test starts with a titled worksheet, the model-table file in the program folder, and both
// methods scripted. MATCH answers with a store of 19 age rows and MATCHX with 22. Tests change
// codes and rowsAnswered to shape later answers.
struct TimserRun : ::testing::Test {
    TimserRun() {
        newWorksheet();
        writeModelTable();
        objects.library.scripts["MATCH"] = [this](CallArgs& a) { answer(a, 19); };
        objects.component.scripts["MATCHX"] = [this](CallArgs& a) { answer(a, 22); };
    }
    // As the library and the component: flags and values cleared first; a failing point leaves
    // QRES as it was.
    void answer(CallArgs& a, int storeRows) {
        std::span<std::int32_t> flags = a.integers("IQFLAG");
        std::span<double> values = a.reals("CMPVAL");
        std::fill(flags.begin(), flags.end(), 0);
        std::fill(values.begin(), values.end(), 0.0);
        const double CMP = a.real("CMP");
        // A value listed in codes returns its code with QRES untouched and the flags still zero,
        // as a failing point would.
        if (const auto it = codes.find(CMP); it != codes.end()) {
            a.integer("IERROR") = it->second;
            return;
        }
        // K comes from rowsAnswered when it is set, or from the store otherwise. Rows written are
        // capped at the store's size, but flags[0] still reports K. So rowsAnswered 20 against
        // MATCH's 19 reports a row that was never written, which is the run-time error case.
        const int K = rowsAnswered ? rowsAnswered : storeRows;
        std::span<double> QRES = a.reals("QRES");
        for (int r = 1; r <= std::min(K, storeRows); ++r)
            for (int c = 1; c <= 9; ++c)
                QRES[std::size_t((r - 1) + storeRows * (c - 1))] = tableValue(r, c, CMP);
        flags[0] = K;
        values[0] = CMP;
    }
    // Template 20 with the title "Series", which reaches LABEL padded with 80 spaces.
    void newWorksheet() {
        ws = kalv::test::TemplateWorksheet(20);
        ws->SS.SetText(timser::kTitle, QStringLiteral("Series"));
    }
    // The New families read this file. One run-time error case deletes it, so each case rewrites
    // it.
    void writeModelTable() const {
        kalv::test::writeFile(env.programFolder().toStdString() + "MLTQMA.csv", ModelTableBlock1());
    }
    // Males, e(0), the family and the output column; nullptr chooses nothing.
    void fillIn(const char* family, const char* output) {
        Choose(*ws, timser::kSex, QStringLiteral("Males"));
        if (family) Choose(*ws, timser::kFamily, QString::fromLatin1(family));
        Choose(*ws, timser::kIndicator, QStringLiteral("e(x)"));
        ws->SS.SetText(timser::kAge, QStringLiteral("0"));
        if (output) Choose(*ws, timser::kOutputColumn, QString::fromLatin1(output));
    }
    // Point j goes to row kFirstSeriesRow + j - 1. The tests find point j's output on row j + 4.
    void values(std::map<int, QString> points) {
        for (const auto& [j, text] : points)
            ws->SS.SetText(timser::kFirstSeriesRow + j - 1, timser::kValueColumn, text);
    }
    void run() { RunWorksheetCommand(*ws); }
    // Columns 9 to 39 hold a point's values by age and its summary, so an empty span means no
    // output was written.
    bool rowEmpty(int row) const {
        for (int c = 9; c <= 39; ++c)
            if (!ws->SS.Text(row, c).isEmpty()) return false;
        return true;
    }
    std::vector<const RecordedCall*> calls() const {
        std::vector<const RecordedCall*> all;
        for (const RecordedCall& c : objects.library.calls) all.push_back(&c);
        for (const RecordedCall& c : objects.component.calls) all.push_back(&c);
        return all;
    }

    RunEnvironment env;
    FakeObjects objects;
    std::unique_ptr<Worksheet> ws;
    std::map<double, int> codes;  // IERROR of the failing values
    int rowsAnswered = 0;         // K of every table; 0: the store's rows
};

// The check runs before any object is made. Only its message appears, the worksheet and earlier
// report stay as they were, and no event is logged.
TEST_F(TimserRun, WithoutAnOutputColumnOnlyItsMessageComes) {
    fillIn("Coale-Demeny West", nullptr);
    values({{1, QStringLiteral("60")}});
    env.writeReport("earlier report");
    const std::vector<QString> before = kalv::test::AllTexts(*ws);
    RunProcedureFor(QStringLiteral("TIMSER"))(*ws);
    EXPECT_EQ(env.boxes.prompts(),
              std::vector<QString>{QStringLiteral("Error:  Please select a valid output column to "
                                                  "display for the model life table.")});
    EXPECT_TRUE(kalv::test::AllTexts(*ws) == before);
    EXPECT_TRUE(objects.library.events.empty());
    EXPECT_TRUE(objects.component.events.empty());
    EXPECT_EQ(env.report(), "earlier report");
}

// Each point with a value gets its own create, call and release. Empty, zero and text values are
// skipped, so six points give three calls, with CMP 50, 55 and 60. The West and New West families
// pass NREG 6, and the user-defined pattern passes 0.
TEST_F(TimserRun, CallsOnceForEachPointWithAValueOnAnObjectOfItsOwn) {
    struct Case {
        const char* what;
        const char* family;
        std::string method;
        int NREG;
        bool userPattern;
    };
    const Case cases[] = {
        {"Coale-Demeny West by the library", "Coale-Demeny West", "MATCH", 6, false},
        {"the user-defined pattern by the library", "User-Defined Model", "MATCH", 0, true},
        {"New Coale-Demeny West by the component", "New Coale-Demeny West", "MATCHX", 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newWorksheet();
        fillIn(c.family, "l(x)");
        // MATCHX receives this interval as NAGE2.
        ws->SS.SetText(timser::kInterval, QStringLiteral("5"));
        if (c.userPattern) {
            ws->SS.SetText(timser::kUserModelTitle, QStringLiteral("My pattern"));
            for (int i = 1; i <= 18; ++i)
                ws->SS.SetText(timser::kUserModelValues.Row1 + i - 1, timser::kUserModelValues.Col1,
                               QString::number(0.01 * i));
        }
        // Empty, zero and text values are no points; " 6 0" reads 60.
        values({{1, QStringLiteral("50")},
                {2, QString()},
                {3, QStringLiteral("0")},
                {4, QStringLiteral("abc")},
                {5, QStringLiteral("55")},
                {6, QStringLiteral(" 6 0")}});
        objects.library.clear();
        objects.component.clear();
        run();

        const kalv::test::CallLog& used = c.method == "MATCH" ? objects.library : objects.component;
        const kalv::test::CallLog& unused =
            c.method == "MATCH" ? objects.component : objects.library;
        EXPECT_EQ(used.events,
                  (std::vector<std::string>{"create", c.method, "release", "create", c.method,
                                            "release", "create", c.method, "release"}));
        EXPECT_TRUE(unused.events.empty());
        ASSERT_EQ(used.calls.size(), 3u);
        const double cmp[] = {50, 55, 60};
        for (std::size_t k = 0; k < 3; ++k) {
            const RecordedCall& call = used.calls[k];
            EXPECT_EQ(call.arg("CMP").real, cmp[k]);
            EXPECT_EQ(call.arg("LABEL").text, u"Series" + std::u16string(80, u' '));
            EXPECT_EQ(call.arg("NSEX").integer, 1);
            EXPECT_EQ(call.arg("NREG").integer, c.NREG);
            EXPECT_EQ(call.arg("NPARM").integer, 4);
            EXPECT_EQ(call.arg("NAGE").integer, 0);
            EXPECT_EQ(call.arg("CMP2").real, 0);
            EXPECT_EQ(call.arg("RNGE").real, 0);
            EXPECT_EQ(call.arg("NPLT").integer, 0);
            EXPECT_EQ(call.arg("IOPENF").integer, 1);
            if (c.method == "MATCH") {
                EXPECT_EQ(call.arg("LBLAVE").text,
                          c.userPattern ? u"My pattern" + std::u16string(80, u' ') : u"");
                // AVE carries the 18 typed pattern values, 0.01 to 0.18, and zeros when no pattern
                // is used.
                EXPECT_EQ(call.arg("AVE").reals[0], c.userPattern ? 0.01 : 0);
                EXPECT_EQ(call.arg("AVE").reals[17], c.userPattern ? 0.18 : 0);
            } else {
                EXPECT_EQ(call.arg("NAGE2").integer, 5);
                EXPECT_EQ(call.arg("NLEVEL").integer, 81);
                const std::vector<double>& modtab = call.arg("MODTAB").reals;
                EXPECT_EQ(modtab[0], ModelTableValue(1, 1, 1, 1));
                // MODTAB is laid out column-major with extents 2, 9 and 100 in its first three
                // dimensions. Element (2, 9, 81, 21) therefore sits at 1 + 2·8 + 18·80 + 1800·20.
                EXPECT_EQ(modtab[1 + 2 * 8 + 18 * 80 + 1800 * 20], ModelTableValue(2, 9, 81, 21));
            }
        }
        // The points in positions 1, 5 and 6 wrote rows 5, 9 and 10. The skipped positions left
        // rows 6 to 8 empty.
        for (int row : {5, 9, 10}) EXPECT_FALSE(rowEmpty(row)) << row;
        for (int row : {6, 7, 8}) EXPECT_TRUE(rowEmpty(row)) << row;
        EXPECT_TRUE(env.boxes.shown.empty());
        EXPECT_EQ(ws->DocStyleOutput.Text.Get(), kTimserNotice);
    }
}

// Point 2 writes row 6. Columns 9 onward hold column P of the table for rows 1 to K, so lastCol is
// 8 + K, except for S(x,n), which has one entry fewer. A user pattern to 65+ (K = 15) has no row
// for age 70 or 80, so 40q30 and 20q60 read N.A. A pattern to 75+ lacks only age 80.
TEST_F(TimserRun, WritesTheChosenColumnByAgeAndTheSummary) {
    struct Case {
        const char* what;
        const char* family;
        const char* output;
        int P;
        int K;        // age rows of the table
        int lastCol;  // the last column of values
        bool na38, na39;
        QString format;
    };
    const Case cases[] = {
        {"Coale-Demeny tables end at 80", "Coale-Demeny North", "l(x)", 3, 18, 26, false, false,
         QStringLiteral("0.")},
        {"Orvanta tables end at 85", "Orvanta Chilean", "q(x,n)", 2, 19, 27, false, false,
         QStringLiteral("0.00000")},
        {"S(x,n) has one entry fewer", "Orvanta General", "S(x,n)", 6, 19, 26, false, false,
         QStringLiteral("0.00000")},
        {"a user pattern to 65+ lacks ages 70 and 80", "User-Defined Model", "e(x)", 8, 15, 23,
         true, true, QStringLiteral("0.000")},
        {"a user pattern to 75+ lacks age 80", "User-Defined Model", "a(x,n)", 9, 17, 25, false,
         true, QStringLiteral("0.000")},
        {"New tables end at 100", "New Orvanta General", "T(x)", 7, 22, 30, false, false,
         QStringLiteral("0.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newWorksheet();
        fillIn(c.family, c.output);
        values({{2, QStringLiteral("62.5")}});
        // Makes the answer report K age rows, which is how each family's table length is shown.
        rowsAnswered = c.K;
        run();
        EXPECT_TRUE(env.boxes.shown.empty());
        const double CMP = 62.5;
        // Columns past lastCol, up to 30, must stay empty.
        for (int col = 9; col <= 30; ++col) {
            if (col <= c.lastCol) {
                EXPECT_DOUBLE_EQ(ws->SS.Value(6, col), tableValue(col - 8, c.P, CMP)) << col;
                EXPECT_EQ(ws->SS.ColFormat(col), c.format) << col;
            } else {
                EXPECT_EQ(ws->SS.Text(6, col), QString()) << col;
            }
        }
        EXPECT_DOUBLE_EQ(ws->SS.Value(6, 32), tableValue(1, 2, CMP));
        EXPECT_DOUBLE_EQ(ws->SS.Value(6, 33), tableValue(2, 2, CMP));
        // Table rows 1, 2, 3, 5, 8, 9, 12, 14, 16 and 18 are ages 0, 1, 5, 15, 30, 35, 50, 60, 70
        // and 80. So q(1, 3) is 5q0, q(5, 9) is 20q15, and so on along the headings.
        EXPECT_DOUBLE_EQ(ws->SS.Value(6, 34), q(1, 3, CMP));
        EXPECT_DOUBLE_EQ(ws->SS.Value(6, 35), q(5, 9, CMP));
        EXPECT_DOUBLE_EQ(ws->SS.Value(6, 36), q(5, 12, CMP));
        EXPECT_DOUBLE_EQ(ws->SS.Value(6, 37), q(5, 14, CMP));
        if (c.na38) {
            EXPECT_EQ(ws->SS.Text(6, 38), kNotAvailable);
        } else {
            EXPECT_DOUBLE_EQ(ws->SS.Value(6, 38), q(8, 16, CMP));
        }
        if (c.na39) {
            EXPECT_EQ(ws->SS.Text(6, 39), kNotAvailable);
        } else {
            EXPECT_DOUBLE_EQ(ws->SS.Value(6, 39), q(14, 18, CMP));
        }
        for (int col = 32; col <= 39; ++col) EXPECT_EQ(ws->SS.ColFormat(col), "0.00000") << col;

        EXPECT_EQ(ws->SS.Text(1, 6),
                  QStringLiteral("Output displayed below:  ") + QString::fromLatin1(c.output));
        // The note on S(x,n) is written only when that column (P = 6) is chosen.
        EXPECT_EQ(ws->SS.Text(3, 9),
                  c.P == 6 ? QStringLiteral("        First entry for births to age group 0-4 is "
                                            "L(0,5)/500000.  Second entry S(0,5)=L(5,5)/L(0,5).  "
                                            "Last entry S(x+,5)=T(x+5)/T(x).")
                           : QString());
        EXPECT_EQ(ws->SS.Text(3, 35), QStringLiteral("          Summary table"));
        const std::vector<QString> headings = {
            QStringLiteral("           1q0"), QStringLiteral("           4q1"),
            QStringLiteral("           5q0"), QStringLiteral("         20q15"),
            QStringLiteral("         35q15"), QStringLiteral("         45q15"),
            QStringLiteral("         40q30"), QStringLiteral("         20q60")};
        for (int col = 32; col <= 39; ++col)
            EXPECT_EQ(ws->SS.Text(4, col), headings[std::size_t(col - 32)]);
        EXPECT_EQ(ws->SS.Row(), 0);
        EXPECT_EQ(ws->SS.Col(), 1);
        EXPECT_EQ(ws->DocStyleOutput.Text.Get(), kTimserNotice);
    }
}

// Points 1 to 4 carry 50, 55, 60 and 65. A failing point leaves its row empty and the others still
// compute. Only the last point's code is reported: code 8 on point 2 and code 7 on point 3 show
// nothing. Code 7's upper life expectancy depends on the family: 90 for the user pattern, 80 for
// the library's families, 100 for the New ones.
TEST_F(TimserRun, AFailingPointKeepsAnEmptyRowAndOnlyTheLastCodeIsReported) {
    struct Case {
        const char* what;
        const char* family;
        std::map<double, int> codes;  // by the point's value
        QString message;              // empty: none
        std::optional<int> topAtMost;
    };
    const Case cases[] = {
        {"point 3 fails, point 4 succeeds",
         "Coale-Demeny West",
         {{60, 7}},
         QString(),
         std::nullopt},
        {"the last point's code 1 names its value; the user pattern comes into view",
         "User-Defined Model",
         {{65, 1}},
         QStringLiteral("Error: Interpolation limit exceeded while attempting to set level of "
                        "model pattern to match 65 on table.  If a user-defined pattern was "
                        "selected, please check input data.  Table calculation stopped."),
         17},
        {"code 7 names 90 for the user pattern",
         "User-Defined Model",
         {{65, 7}},
         QStringLiteral("Error: The input produced an output with a life expectancy outside the "
                        "range of 20 and 90 years.  Table calculations stopped."),
         7},
        {"code 7 names 80 for the library's families",
         "Orvanta South Asian",
         {{65, 7}},
         QStringLiteral("Error: The input produced an output with a life expectancy outside the "
                        "range of 20 and 80 years.  Table calculations stopped."),
         7},
        {"code 7 names 100 for the New families",
         "New Coale-Demeny East",
         {{65, 7}},
         QStringLiteral("Error: The input produced an output with a life expectancy outside the "
                        "range of 20 and 100 years.  Table calculations stopped."),
         7},
        {"an earlier code is not reported",
         "New Coale-Demeny East",
         {{55, 8}},
         QString(),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newWorksheet();
        fillIn(c.family, "e(x)");
        values({{1, QStringLiteral("50")},
                {2, QStringLiteral("55")},
                {3, QStringLiteral("60")},
                {4, QStringLiteral("65")}});
        codes = c.codes;
        // Starting at row 60 makes any scroll toward the input visible. The expected top is at
        // most row 17 when the user pattern is shown, or row 7 otherwise.
        ws->SS.SetTopRow(60);
        ViewAtMessage view(*ws);
        run();
        for (int j = 1; j <= 4; ++j) {
            // Point j carries 45 + 5j, so this finds whether its value was given a code.
            const bool failed = c.codes.count(45.0 + 5 * j) > 0;
            EXPECT_EQ(rowEmpty(j + 4), failed) << "point " << j;
        }
        EXPECT_EQ(view.prompts,
                  c.message.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.message});
        if (c.topAtMost) {
            ASSERT_EQ(view.tops.size(), 1u);
            EXPECT_LE(view.tops[0], *c.topAtMost);
        }
        // The texts of every point with a value stay, failed or not.
        EXPECT_EQ(ws->SS.Text(3, 35), QStringLiteral("          Summary table"));
        EXPECT_EQ(ws->DocStyleOutput.Text.Get(), kTimserNotice);
    }
}

// Without a family, no object is made and the output rows stay empty, but the heading texts and
// the notice are still written. Without any value, neither texts nor values are written. Column
// 9's format is kept, while the summary columns still get 0.00000.
TEST_F(TimserRun, NoFamilyOrNoValueComputesNothing) {
    // No family: nothing is called, yet each point with a value writes the texts.
    fillIn(nullptr, "S(x,n)");
    values({{1, QStringLiteral("50")}, {2, QStringLiteral("55")}});
    run();
    EXPECT_TRUE(objects.library.events.empty());
    EXPECT_TRUE(objects.component.events.empty());
    EXPECT_TRUE(rowEmpty(5));
    EXPECT_TRUE(rowEmpty(6));
    EXPECT_EQ(ws->SS.Text(1, 6), QStringLiteral("Output displayed below:  S(x,n)"));
    EXPECT_FALSE(ws->SS.Text(3, 9).isEmpty());
    EXPECT_EQ(ws->SS.Text(4, 39), QStringLiteral("         20q60"));
    EXPECT_TRUE(env.boxes.shown.empty());
    EXPECT_EQ(ws->DocStyleOutput.Text.Get(), kTimserNotice);

    // No value: every output cell empty, the summary columns formatted, the notice.
    newWorksheet();
    fillIn("Coale-Demeny West", "l(x)");
    const QString format9 = ws->SS.ColFormat(9);
    run();
    EXPECT_TRUE(objects.library.events.empty());
    EXPECT_EQ(ws->SS.Text(1, 6), QString());
    EXPECT_EQ(ws->SS.Text(3, 35), QString());
    EXPECT_EQ(ws->SS.Text(4, 32), QString());
    EXPECT_EQ(ws->SS.ColFormat(9), format9);
    EXPECT_EQ(ws->SS.ColFormat(32), QStringLiteral("0.00000"));
    EXPECT_TRUE(env.boxes.shown.empty());
    EXPECT_EQ(ws->DocStyleOutput.Text.Get(), kTimserNotice);
}

// The second run empties point 2, so its old row must be cleared. It also drops S(x,n), which
// takes the S(x,n) note with it.
TEST_F(TimserRun, ARunClearsTheOutputOfTheRunBefore) {
    fillIn("Coale-Demeny West", "S(x,n)");
    values({{1, QStringLiteral("50")}, {2, QStringLiteral("55")}});
    run();
    ASSERT_FALSE(rowEmpty(6));
    ASSERT_FALSE(ws->SS.Text(3, 9).isEmpty());
    values({{2, QString()}});
    Choose(*ws, timser::kOutputColumn, QStringLiteral("l(x)"));
    run();
    EXPECT_FALSE(rowEmpty(5));
    EXPECT_TRUE(rowEmpty(6));
    EXPECT_EQ(ws->SS.Text(3, 9), QString());
    EXPECT_EQ(ws->SS.Text(1, 6), QStringLiteral("Output displayed below:  l(x)"));
}

// Choosing 10000 points extends the series, so point 10000 is computed on row 10004. Stale text on
// point 9999's row is cleared even though that point has no value.
TEST_F(TimserRun, TheLastOfTenThousandPointsIsComputed) {
    fillIn("Coale-Demeny West", "l(x)");
    Choose(*ws, timser::kDataPoints, QStringLiteral("10000"));
    ASSERT_EQ(ws->TimserDataPoints, 10000);
    values({{10000, QStringLiteral("70")}});
    ws->SS.SetText(9999 + 4, 39, QStringLiteral("left from before"));
    run();
    EXPECT_EQ(objects.library.calls.size(), 1u);
    EXPECT_DOUBLE_EQ(ws->SS.Value(10004, 9), tableValue(1, 3, 70));
    EXPECT_EQ(ws->SS.Text(10003, 39), QString());
    EXPECT_EQ(ws->DocStyleOutput.Text.Get(), kTimserNotice);
}

// Each case makes one step fail after the checks. The handler's message is shown, the earlier
// report stays because the notice is never written, and every object created is released. Only the
// out-of-range case, which fails after writing began, leaves the worksheet changed.
TEST_F(TimserRun, RunTimeErrorsEndTheRunBeforeTheNotice) {
    struct Case {
        const char* what;
        const char* family;
        std::function<void(TimserRun&)> arrange;
        QString message;
        bool worksheetUnchanged;
    };
    const Case cases[] = {
        {"no model-table file for a New family", "New Orvanta Chilean",
         [](TimserRun& t) {
             // Removes the file a New family reads, which gives error 53.
             std::remove((t.env.programFolder().toStdString() + "MLTQMA.csv").c_str());
         },
         timserTrapMessage(53, "File not found"), true},
        {"an age beyond a 4-byte whole number", "Coale-Demeny West",
         [](TimserRun& t) { t.ws->SS.SetText(timser::kAge, QStringLiteral("-3E9")); },
         timserTrapMessage(6, "Overflow"), true},
        {"no library object", "Coale-Demeny West",
         [](TimserRun& t) { t.objects.library.createResult = com::E_FAIL; },
         timserTrapMessage(429, "ActiveX component can't create object"), true},
        {"a failing call", "New Orvanta Chilean",
         [](TimserRun& t) { t.objects.component.callResult = com::E_INVALIDARG; },
         timserTrapMessage(5, "Invalid procedure call or argument"), true},
        {"more age rows than the store holds", "Coale-Demeny West",
         [](TimserRun& t) { t.rowsAnswered = 20; }, timserTrapMessage(9, "Subscript out of range"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newWorksheet();
        fillIn(c.family, "l(x)");
        values({{1, QStringLiteral("50")}});
        writeModelTable();
        // The arrangements change the shared objects, so both results are reset before each case.
        objects.library.createResult = objects.component.callResult = com::S_OK;
        rowsAnswered = 0;
        c.arrange(*this);
        ws->DocStyleOutput.Text.Set(QStringLiteral("earlier report"));
        const std::vector<QString> before = kalv::test::AllTexts(*ws);
        env.boxes.shown.clear();
        run();
        EXPECT_EQ(env.boxes.prompts(), std::vector<QString>{c.message});
        EXPECT_EQ(ws->DocStyleOutput.Text.Get(), QStringLiteral("earlier report"));
        EXPECT_EQ(kalv::test::AllTexts(*ws) == before, c.worksheetUnchanged);
        EXPECT_EQ(objects.library.liveObjects + objects.component.liveObjects, 0);
    }
}

}  // namespace
}  // namespace kalv::app
