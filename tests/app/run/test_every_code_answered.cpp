// Every code that a method of the library or of the model-calculation component can return is
// answered by the run that called it: for each application, its worksheet data file is opened as
// File Open does, the stand-in for the method returns each code of the method's list in turn,
// and the run must tell the user in words (its own message, not the general error trap) with
// the input it names brought into view.
//
// The lists are the codes each method sets, read from the methods themselves; a method that
// gains a code must have it added here and answered by its run.
#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../files/files_test_support.h"
#include "applications/bestft_layout.h"
#include "fake_component.h"
#include "fake_kalvlib4.h"
#include "run/run_command.h"
#include "view_at_message.h"
#include "worksheet/frm_ss.h"

namespace kalv::app {
namespace {

// A method called by a run and the codes it can return.
struct MethodCodes {
    const char* application;  // the worksheet data file is tests/.../sheets/<application>.kvl
    const char* method;
    bool component;  // the model-calculation component's method, not the library's
    std::vector<int> codes;
    // What the user changes in the opened worksheet so that the run calls the method.
    std::function<void(Worksheet&)> change = {};
    // Codes whose message names no cell of the worksheet (a damaged table file, no room for
    // the report, a year ignored or given twice), so the view stays.
    std::vector<int> noCell = {};
};

// A New family chosen in place of the file's library family: the component is called.
void newFamily(Worksheet& ws) { ws.ComboVariableRegion = 12; }
// An observed value, so that BESTFT has a fit to extend with LIFTB.
void observedValue(Worksheet& ws) {
    ws.SS.SetText(bestft::kObserved.Row1 + 2, bestft::kObserved.Col1, QStringLiteral("0.004"));
}

std::vector<int> range(int first, int last) {
    std::vector<int> codes;
    for (int c = first; c <= last; ++c) codes.push_back(c);
    return codes;
}

// PROJCT's code 22 (the fertility rates scaled to the TFR given) is a warning the run writes
// into the worksheet in red, with no message box; it is checked there.
const MethodCodes kMethods[] = {
    {"benhr", "BENHR", false, range(1, 7)},
    {"bestft", "BESTFT", false, range(1, 3)},
    {"bestft", "LIFTB", false, range(1, 6), observedValue},
    {"cebcs", "CEBCS", false, range(1, 4)},
    {"cenct", "CENCT", false, range(1, 19)},
    {"combin", "COMBINX", true, range(1, 12)},
    {"compar", "COMPAR", false, range(1, 4)},
    {"cormor", "MATCHX", true, {2, 3, 4, 6, 7, 8, 9, 10, 11}},
    // Codes 4 to 6 concern a fertility pattern, which FERTCB never passes.
    {"fertcb", "FERTIL", false, {1, 2, 3, 7, 8, 9}},
    {"fertpf", "FERTIL", false, range(1, 9)},
    {"icm", "ICM", false, range(1, 2)},
    {"liftb", "LIFTB", false, range(1, 6)},
    {"match", "MATCH", false, range(1, 10)},
    {"match", "MATCHX", true, {2, 3, 4, 6, 7, 8, 9, 10, 11}, newFamily},
    {"orphan", "ORPHAN", false, {3, 4}},
    {"presto", "PRESTO", false, range(1, 14)},
    {"projct",
     "PROJCT",
     false,
     {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
      15, 16, 17, 18, 19, 20, 21, 23, 24, 29, 30, 31, 32, 33},
     {},
     {16, 18, 19, 20, 21}},
    {"qfive", "QFIVEX", true, range(1, 6), {}, {6}},
    {"stable", "STABLE", false, range(1, 7)},
    {"timser", "MATCH", false, range(1, 10)},
    {"timser", "MATCHX", true, {2, 3, 4, 6, 7, 8, 9, 10, 11}, newFamily},
    {"unabr", "UNABR", false, range(1, 3)},
    {"widow", "WIDOW", false, range(1, 4)},
};

const QString kSheets = QStringLiteral(KALV_SOURCE_DIR "/tests/app/applications/data/sheets/");
const QString kData = QStringLiteral(KALV_SOURCE_DIR "/data/");

class EveryCode : public test::FilesTest {
  protected:
    void SetUp() override {
        test::FilesTest::SetUp();
        const QString folder = globals().ProgramFolder;
        for (const char* file : {"MLTQMA.csv", "qtables.txt"})
            QFile::copy(kData + QLatin1String(file), folder + QLatin1String(file));
    }

    // Runs the worksheet of the file with `method` answering `code`; the messages shown, and
    // whether the view had moved when the first one showed.
    std::vector<QString> runAnswering(const MethodCodes& m, int code, bool& viewMoved) {
        frmSS* ws = open(kSheets + QLatin1String(m.application) + QStringLiteral(".kvl"));
        EXPECT_NE(ws, nullptr) << m.application;
        if (!ws) return {};
        if (m.change) m.change(*ws);
        kalv::test::FakeObjects fakes;
        // Only the messages are read here, not what the run passed.
        fakes.library.keepArrayElements = fakes.component.keepArrayElements = false;
        const auto answer = [code](kalv::test::CallArgs& a) { a.integer("IERROR") = code; };
        if (m.component)
            fakes.fakeComponent.script(m.method, answer);
        else
            fakes.fakeLibrary.script(m.method, answer);
        // Scrolled away from the inputs, so that bringing them into view shows.
        ws->SS.SetTopRow(ws->SS.Rows() - 1);
        ws->SS.SetLeftCol(ws->SS.Cols() - 1);
        const int top = ws->SS.TopRow(), left = ws->SS.LeftCol();
        kalv::test::ViewAtMessage seen(*ws);
        RunWorksheetCommand(*ws);
        viewMoved = !seen.tops.empty() && (seen.tops[0] != top || seen.lefts[0] != left);
        ws->EditFlag = false;
        ws->close();
        return seen.prompts;
    }
};

TEST_F(EveryCode, EachRunAnswersEveryCodeOfItsMethodsInWords) {
    for (const MethodCodes& m : kMethods) {
        for (int code : m.codes) {
            SCOPED_TRACE(std::string(m.application) + " " + m.method + " " + std::to_string(code));
            bool viewMoved = false;
            const std::vector<QString> prompts = runAnswering(m, code, viewMoved);
            EXPECT_FALSE(prompts.empty());
            for (const QString& p : prompts) {
                EXPECT_FALSE(p.startsWith(QStringLiteral("Error handler"))) << p.toStdString();
                EXPECT_FALSE(p.trimmed().isEmpty());
            }
            const bool namesACell =
                std::find(m.noCell.begin(), m.noCell.end(), code) == m.noCell.end();
            if (namesACell) {
                EXPECT_TRUE(viewMoved) << "nothing brought into view";
            }
        }
    }
}

}  // namespace
}  // namespace kalv::app
