// What the run tests share: one offscreen QApplication, a program folder that is a fresh
// temporary folder (and the current directory, restored afterwards), recorded message boxes,
// and worksheets laid out by the application templates and typed into as a user would.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <filesystem>
#include <memory>
#include <ostream>

#include "applications/template_frame.h"
#include "common/message_box.h"
#include "program/globals.h"
#include "run/run_command.h"
#include "temp_dir.h"
#include "worksheet/worksheet.h"
#include "worksheet/worksheet_model.h"
#include "../qt_application.h"

namespace kalv::test {

// The program folder of a test: a fresh temporary folder, which the Run command makes the
// current directory; the previous current directory comes back when the test ends. It holds an
// empty report, as if left by an earlier run, so a run that stops before the library shows
// that; a test of a missing report removes it.
class RunEnvironment {
  public:
    RunEnvironment() {
        application();
        app::Globals& g = app::globals();
        app::fillLabelTables(g);
        g.ProgramFolder = QString::fromStdString(folder_.path().string()) + u'/';
        g.DataFolder = g.ProgramFolder;
        writeReport("");
    }
    QString programFolder() const { return app::globals().ProgramFolder; }
    std::string report() const { return readFile(folder_.file("output.res")); }
    void writeReport(const std::string& text) const { writeFile(folder_.file("output.res"), text); }
    void removeReport() const { std::filesystem::remove(folder_.file("output.res")); }

    app::RecordedMessageBoxes boxes;

  private:
    InTempDir folder_;
};

// Sets $TMPDIR for the scope (unset for nullptr).
class Tmpdir {
  public:
    explicit Tmpdir(const char* value) : previous_(qgetenv("TMPDIR")) {
        if (value)
            qputenv("TMPDIR", value);
        else
            qunsetenv("TMPDIR");
    }
    ~Tmpdir() {
        if (previous_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", previous_);
    }
    Tmpdir(const Tmpdir&) = delete;
    Tmpdir& operator=(const Tmpdir&) = delete;

  private:
    QByteArray previous_;
};

// A bare worksheet whose caption chooses BENHR, whose run procedure is a test's own for as long
// as the object lives.
class ProcedureSheet {
  public:
    explicit ProcedureSheet(app::RunProcedure procedure)
        : previous_(app::SetRunProcedure(QStringLiteral("BENHR"), procedure)) {
        ws.SS.SetRows(10);
        ws.SS.SetCols(5);
        ws.Caption.Set(QStringLiteral("Selected application is BENHR  (Untitled1)"));
    }
    ~ProcedureSheet() { app::SetRunProcedure(QStringLiteral("BENHR"), previous_); }
    ProcedureSheet(const ProcedureSheet&) = delete;
    ProcedureSheet& operator=(const ProcedureSheet&) = delete;

    app::Worksheet ws;

  private:
    app::RunProcedure previous_;
};

// What the runs of two enumerations say when the library finds the second one not later than
// the first, or an age group without population.
inline const QString kLaterEnumeration = QStringLiteral(
    "Error: The second enumeration must be later than the first enumeration.  Please check the "
    "months and years of both.");
inline const QString kPositivePopulation = QStringLiteral(
    "Error: The population of every age group must be greater than zero at both enumerations.");

// What a run says when the model-calculation component refuses the New family's tables of the
// model-table file.
inline const QString kModelTableFile = QStringLiteral(
    "Error: The model life tables of \"MLTQMA.csv\" cannot be used for the chosen family and "
    "sex: the file must hold 2 to 100 levels of each family, with every q(x,n) strictly between 0 "
    "and 1.  No table was calculated.");

// A worksheet of an application (code 9 ICM, 10 LIFTB, 16 UNABR ...) without a window, laid out
// by its template.
inline std::unique_ptr<app::Worksheet> TemplateWorksheet(int code) {
    auto ws = app::BuildWorksheetWithoutWindow(code);
    EXPECT_NE(ws, nullptr) << "no template for application " << code;
    return ws;
}

// The user picks an item of a combo cell's list by its text.
inline void Choose(app::Worksheet& ws, int row, int col, const QString& itemText) {
    ws.SS.Select(row, col);
    ASSERT_TRUE(ws.SS.EditCell()) << "cell " << row << "," << col << " takes no edit";
    const int index = app::ComboIndexOfText(ws.SS.ComboList(), itemText);
    ASSERT_GE(index, 0) << itemText.toStdString() << " is not in "
                        << ws.SS.ComboList().toStdString();
    ws.SS.ChooseComboItem(index);
}

// The user types a text into a cell and presses Enter.
inline void Type(app::Worksheet& ws, int row, int col, const QString& text) {
    ws.SS.Select(row, col);
    ws.TypeText(text);
    ws.PressKey(app::kKeyReturn);
}

// The same by a named cell.
inline void Choose(app::Worksheet& ws, app::Cell cell, const QString& itemText) {
    Choose(ws, cell.Row, cell.Col, itemText);
}
inline void Type(app::Worksheet& ws, app::Cell cell, const QString& text) {
    Type(ws, cell.Row, cell.Col, text);
}

// Texts of a column's cells, rows first to last.
inline std::vector<QString> ColumnTexts(const app::Worksheet& ws, int col, int first, int last) {
    std::vector<QString> texts;
    for (int r = first; r <= last; ++r) texts.push_back(ws.SS.Text(r, col));
    return texts;
}

// Every cell's text, for "nothing changed" checks.
inline std::vector<QString> AllTexts(const app::Worksheet& ws) {
    std::vector<QString> texts;
    for (int r = 0; r < ws.SS.Rows(); ++r)
        for (int c = 0; c < ws.SS.Cols(); ++c) texts.push_back(ws.SS.Text(r, c));
    return texts;
}

}  // namespace kalv::test
