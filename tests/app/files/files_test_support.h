// What the data-file tests share: a main window (offscreen) with its folders, the label tables,
// recorded message boxes and file dialogs, a new worksheet of an application, and the file
// helpers.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

#include "../shell/window_fixture.h"
#include "applications/catalogue.h"
#include "applications/template_frame.h"
#include "common/file_dialog.h"
#include "common/message_box.h"
#include "common/text_file.h"
#include "files/data_file_keys.h"
#include "files/data_file_writer.h"
#include "files/open_data_file.h"
#include "files/save_commands.h"
#include "program/globals.h"
#include "worksheet/open_files.h"
#include "worksheet/tab_order.h"

namespace kalv::app::test {

// The refusals of a worksheet beyond the program's limits, as the user reads them.
inline const QString kTooMany = QStringLiteral(
    "Too many files are already open.  Please close unnecessary worksheets and try again.");
inline const QString kLimited = QStringLiteral(
    "The active file list is limited to 25 file names.  Please close unnecessary worksheets and "
    "try again.");

inline bool offscreen() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}

// The five header lines of a data file of the application.
inline QStringList dataFileHeader(const char* app, const char* version = "4.3") {
    return {QStringLiteral("Version=            KALVENO ") + QString::fromLatin1(version),
            QStringLiteral("Application name=   ") + QString::fromLatin1(app),
            QStringLiteral("When last updated=  05 March 2024"),
            QStringLiteral("Comments =          a comment"),
            QStringLiteral("Grid Cells=         ")};
}

// A whole STABLE data file.
inline QStringList stableDataFile() {
    return dataFileHeader("STABLE") +
           QStringList{QStringLiteral("Title=              Stable"),
                       QStringLiteral("Type of data=       1"),
                       QStringLiteral("Gender Code=        2"),
                       QStringLiteral("Rate Natural Incr=  .02"),
                       QStringLiteral("Output open age grp=0"),
                       QStringLiteral("Data=               .1,0,abc,.3")};
}

// Records the boxes as RecordedMessageBoxes does, and with each the bytes the file held while it
// was shown (none when there was no file), so a test sees whether a notice came before the save.
// Installs itself over the boxes in use for its lifetime.
class BoxesBesideAFile : public RecordedMessageBoxes {
  public:
    explicit BoxesBesideAFile(QString file) : file_(std::move(file)) {}
    Answer show(const MessageBoxRequest& request) override {
        fileThen.push_back(QFileInfo::exists(file_) ? readWholeFile(file_) : QByteArray());
        return RecordedMessageBoxes::show(request);
    }
    std::vector<QByteArray> fileThen;

  private:
    QString file_;
};

class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        offscreen();
        window = std::make_unique<kalv::test::MainWindowFixture>();
        Globals& g = globals();
        fillLabelTables(g);
        BuildTabOrderTable();
        g.CurrentInputFile = g.DataFolder + kUntitledName;
    }
    void TearDown() override { window.reset(); }

  public:
    QString path(const QString& name) const { return window->env.root() + name; }

    // A new worksheet of the application in the main window, the active one; a fatal failure
    // when none was built.
    void sheet(const QString& application, frmSS*& ws) {
        ws = BuildWorksheet(ApplicationCode(application));
        ASSERT_NE(ws, nullptr) << application.toStdString();
    }

    // Opens the file as File Open's first recent-file item does, without a dialog.
    frmSS* open(const QString& file) {
        Globals& g = globals();
        g.RecentFiles[1] = file;
        g.RecentFileToOpen = 1;
        frmSS* before = ActiveWorksheet();
        OpenDataFile();
        frmSS* after = ActiveWorksheet();
        return after == before ? nullptr : after;
    }

    static QStringList fileLines(const QString& file) {
        QString text = fromFileText(readWholeFile(file));
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        text.chop(2);
        return text.split(QStringLiteral("\r\n"));
    }
    static void writeLines(const QString& file, const QStringList& lines) {
        writeWholeFile(file,
                       toFileText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }

    RecordedMessageBoxes boxes;
    RecordedFileDialogs dialogs;
    std::unique_ptr<kalv::test::MainWindowFixture> window;
};

}  // namespace kalv::app::test
