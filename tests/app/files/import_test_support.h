// What the import tests share: a main window (offscreen) with its folders and label tables,
// recorded message boxes, earlier-version files written from fixed-column lines, and the
// import entered through File Open with the selection window answered.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

#include "../shell/window_fixture.h"
#include "applications/catalogue.h"
#include "applications/frm_application_selection.h"
#include "applications/template_frame.h"
#include "common/message_box.h"
#include "common/text_file.h"
#include "files/line_parsers.h"
#include "files/open_data_file.h"
#include "program/globals.h"
#include "worksheet/tab_order.h"

namespace kalv::app::test {

// A line with texts at fixed 1-based columns, blanks between them.
class FixedLine {
  public:
    FixedLine& at(int column, const QString& text) {
        const int end = column - 1 + int(text.size());
        if (line_.size() < end) line_ = line_.leftJustified(end, u' ');
        line_.replace(column - 1, text.size(), text);
        return *this;
    }
    operator QString() const { return line_; }

  private:
    QString line_;
};

// Field b of `values` in column stride * (b - 1) + 1.
inline QString Repeated(const QStringList& values, int stride) {
    FixedLine line;
    for (int b = 0; b < values.size(); ++b) line.at(stride * b + 1, values[b]);
    return line;
}

class ImportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        window = std::make_unique<kalv::test::MainWindowFixture>();
        Globals& g = globals();
        fillLabelTables(g);
        BuildTabOrderTable();
        g.CurrentInputFile = g.DataFolder + QStringLiteral("Untitled.KVL");
    }
    void TearDown() override { window.reset(); }

    QString path(const QString& name) const { return window->env.root() + name; }

    static void writeLines(const QString& file, const QStringList& lines) {
        writeWholeFile(file,
                       toFileText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }

    // Answers the selection window: a short name presses its button, "NONE" presses
    // "None (cancel)" and "" closes the window by its frame.
    static void answerSelection(const QString& answer) {
        QTimer::singleShot(0, [answer] {
            auto* w = qobject_cast<frmApplicationSelection*>(QApplication::activeModalWidget());
            if (!w) {
                answerSelection(answer);
                return;
            }
            if (answer.isEmpty()) {
                w->close();
            } else if (answer == QStringLiteral("NONE")) {
                w->cmdNone()->click();
            } else {
                auto* button = w->findChild<QPushButton*>(QStringLiteral("cmd") + answer);
                ASSERT_NE(button, nullptr) << answer.toStdString();
                button->click();
            }
        });
    }

    // Writes the lines as an earlier-version file and opens it through File Open, answering
    // the selection window with `application`. The new worksheet, or nullptr when none was
    // built.
    frmSS* import(const QString& application, const QStringList& lines,
                  const QString& name = QStringLiteral("old.dat")) {
        writeLines(path(name), lines);
        return importFile(application, path(name));
    }
    frmSS* importFile(const QString& application, const QString& file) {
        Globals& g = globals();
        g.RecentFiles[1] = file;
        g.RecentFileToOpen = 1;
        const int before = WorksheetCount();
        answerSelection(application);
        OpenDataFile();
        if (WorksheetCount() == before) return nullptr;
        QMdiSubWindow* active = window->main->mdiArea()->activeSubWindow();
        return active ? qobject_cast<frmSS*>(active->widget()) : nullptr;
    }

    // The error report of File Open for a run-time error of this number.
    static QString reportOf(int number) {
        return trapMessage(QStringLiteral("Error handler was activated when opening new file,"),
                           RunError(number));
    }

    RecordedMessageBoxes boxes;
    std::unique_ptr<kalv::test::MainWindowFixture> window;
};

}  // namespace kalv::app::test
