// Printouts that go into a file, on every printing path: the printer dialog proposes a PDF
// beside the worksheet's data file, named after what is printed; a file that cannot be written
// whole is named with the system's reason and the file that stood there before is kept; a
// printer queue that prints into a file gets the dialog.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTimer>
#include <functional>

#include "../common/child_process.h"
#include "../shell/window_fixture.h"
#include "charts/chart_frame.h"
#include "charts/frm_tgraph_display.h"
#include "common/message_box.h"
#include "pdf_output.h"
#include "print/document_output_printing.h"
#include "print/frm_print_preview.h"
#include "print/frm_select_pages.h"
#include "print/print_area.h"
#include "print/print_dialogs.h"
#include "print/worksheet_printing.h"
#include "shell/help_windows.h"
#include "temp_dir.h"

namespace kalv::app {
namespace {

using kalv::test::MainWindowFixture;

QString folderOf(const kalv::test::TempDir& dir) {
    return QString::fromStdString(dir.path().string());
}

// A BENHR worksheet saved as "benhr.kvl" in a folder of its own, with a document output, the
// page selection answered with the range it offers, and the current folder elsewhere, as a Run
// leaves it.
class PrintedFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        BuildPrintAreaTable();
        SetPageRangeAnswer([](int, int first, int last) {
            return std::make_optional(std::pair<double, double>(first, last));
        });
        ws = fx.addWorksheet(QStringLiteral("Selected application is BENHR (benhr.kvl)"));
        ws->SS.SetRows(5);
        ws->SS.SetCols(5);
        ws->TabIndex = 1;
        ws->SS.SetText(1, 1, QStringLiteral("Printed cell"));
        ws->lblInputString.Set(QDir(folderOf(dataFiles)).filePath(QStringLiteral("benhr.kvl")));
        ws->DocStyleOutput.Text.Set(QStringLiteral("FIRSTLINE of the report\nSECONDLINE"));
        before = QDir::currentPath();
        QDir::setCurrent(folderOf(elsewhere));
    }
    void TearDown() override {
        QDir::setCurrent(before);
        SetPageRangeAnswer(nullptr);
        SetPrinterDestination(nullptr);
    }

    kalv::test::TempDir dataFiles, elsewhere;
    QString before;
    MainWindowFixture fx;
    test::PdfDialogs dialogs;
    RecordedMessageBoxes boxes;
    frmSS* ws = nullptr;
};

// A printing path of the program, with the name of the file it proposes in the worksheet's
// folder, or with `inDataFolder` in the data folder of the options.
struct PrintPath {
    const char* name;
    std::function<void(frmSS&)> print;
    const char* proposed;
    bool inDataFolder = false;
};

const PrintPath kPrintPaths[] = {
    {"Print Worksheet", [](frmSS& ws) { PrintWorksheetOf(ws); }, "benhr.pdf"},
    {"Print Selection",
     [](frmSS& ws) {
         ws.SS.Select(1, 1);
         ws.SS.ExtendSelection(2, 2);
         PrintSelectionOf(ws);
     },
     "benhr selection.pdf"},
    {"Print Selected Pages", [](frmSS& ws) { PrintSelectedPagesOf(ws); }, "benhr page 1.pdf"},
    {"Print Page of the preview",
     [](frmSS& ws) {
         PrintPreviewOf(ws);
         PrintPreviewWindow().cmdPrintCurrentPage_Click();
     },
     "benhr page 1.pdf"},
    {"Print Document Output",
     [](frmSS& ws) { PrintDocumentOutputOf(*ws.docStyleOutputBox(), nullptr); },
     "benhr report.pdf"},
    {"Print of the chart window",
     [](frmSS& ws) {
         frmTGraphDisplay& chart = RebuildChartWindow();
         ShowChartWindow(chart, &ws);
         chart.Command4_Click();
     },
     "benhr chart.pdf"},
    {"Print of the getting-started window",
     [](frmSS&) {
         PrintParagraphs(gettingStartedPrintout(), QStringLiteral("getting started"), nullptr);
     },
     "KALVENO getting started.pdf", true},
};

TEST_F(PrintedFiles, EveryDialogProposesAPdfBesideTheDataFileNamedForWhatIsPrinted) {
    for (const PrintPath& path : kPrintPaths) {
        SCOPED_TRACE(path.name);
        dialogs.proposed.clear();
        path.print(*ws);
        const QString folder = path.inDataFolder ? globals().DataFolder : folderOf(dataFiles);
        EXPECT_EQ(dialogs.proposed.toStdString(),
                  QDir(folder).filePath(QString::fromUtf8(path.proposed)).toStdString());
        EXPECT_TRUE(dialogs.printed());
        EXPECT_TRUE(boxes.shown.empty());
        dialogs.removePdf();
    }
}

TEST_F(PrintedFiles, AnUntitledWorksheetProposesTheDataFolderElseTheHomeFolder) {
    const QString dataFolder = globals().DataFolder;
    ws->Caption.Set(QStringLiteral("Selected application is LIFTB (Untitled.KVL)"));
    ws->lblInputString.Set(dataFolder + QStringLiteral("Untitled.KVL"));
    const struct {
        QString dataFolder, proposed;
    } cases[] = {
        {dataFolder, QDir(dataFolder).filePath(QStringLiteral("LIFTB.pdf"))},
        {dataFolder + QStringLiteral("missing/"),
         QDir::home().filePath(QStringLiteral("LIFTB.pdf"))},
        {QStringLiteral("relative/"), QDir::home().filePath(QStringLiteral("LIFTB.pdf"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataFolder.toStdString());
        globals().DataFolder = c.dataFolder;
        PrintWorksheetOf(*ws);
        EXPECT_EQ(dialogs.proposed.toStdString(), c.proposed.toStdString());
    }
}

// The proposal is named for the data file's whole name but its extension, dots and all.
TEST_F(PrintedFiles, TheProposalKeepsEveryDotOfTheDataFilesName) {
    const struct {
        const char* dataFile;
        const char* worksheet;
        const char* pages;
    } cases[] = {
        {"w.1990.kvl", "w.1990.pdf", "w.1990 page 1.pdf"},
        {"survey 1990", "survey 1990.pdf", "survey 1990 page 1.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataFile);
        ws->lblInputString.Set(QDir(folderOf(dataFiles)).filePath(QString::fromUtf8(c.dataFile)));
        for (const auto& [print, proposed] :
             {std::pair{kPrintPaths[0].print, c.worksheet}, {kPrintPaths[2].print, c.pages}}) {
            dialogs.proposed.clear();
            print(*ws);
            EXPECT_EQ(
                dialogs.proposed.toStdString(),
                QDir(folderOf(dataFiles)).filePath(QString::fromUtf8(proposed)).toStdString());
        }
    }
}

// A data file opened from a folder the user may read but not write (a shared folder of
// examples) proposes its PDF where the user can write it, as an untitled worksheet does.
TEST_F(PrintedFiles, AFolderTheUserCannotWriteProposesTheDataFolderElseTheHomeFolder) {
    KALV_REQUIRE_ROOT("needs root to act as another user");
    kalv::test::TempDir writable, readOnly;
    for (const kalv::test::TempDir* dir : {&dataFiles, &readOnly})
        ASSERT_EQ(::chmod(dir->path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(writable.path().c_str(), 0777), 0);
    const struct {
        const char* name;
        QString dataFolder, proposed;
    } cases[] = {
        {"a data folder the user can write", folderOf(writable) + u'/',
         QDir(folderOf(writable)).filePath(QStringLiteral("benhr.pdf"))},
        {"a data folder the user cannot write", folderOf(readOnly) + u'/',
         QDir::home().filePath(QStringLiteral("benhr.pdf"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string proposed = kalv::test::answerInChild([&] {
            globals().DataFolder = c.dataFolder;
            if (!kalv::test::becomeNobody()) return std::string("(not nobody)");
            PrintWorksheetOf(*ws);
            return dialogs.proposed.toStdString();
        });
        EXPECT_EQ(proposed, c.proposed.toStdString());
    }
    // The superuser, who may write there, keeps the proposal beside the data file.
    dialogs.proposed.clear();
    PrintWorksheetOf(*ws);
    EXPECT_EQ(dialogs.proposed.toStdString(),
              QDir(folderOf(dataFiles)).filePath(QStringLiteral("benhr.pdf")).toStdString());
}

// Qt's own printer dialog shows the proposal in its file box.
TEST_F(PrintedFiles, QtsPrinterDialogShowsTheProposedFile) {
    SetPrintDialog(nullptr);
    QString shown = QStringLiteral("(no dialog)");
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        const auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        shown = file ? file->text() : QStringLiteral("(no file box)");
        dialog->reject();
    });
    poll.start(10);
    QPrinter printer;
    const QString proposed = QDir(folderOf(dataFiles)).filePath(QStringLiteral("benhr.pdf"));
    EXPECT_FALSE(ShowPrintDialog(printer, nullptr, proposed));
    EXPECT_EQ(shown.toStdString(), proposed.toStdString());
}

// A write that fails part-way (here at a file-size limit, as on a full drive) leaves the
// earlier printout whole and says which file and why, on every path.
TEST_F(PrintedFiles, AFailedWriteKeepsTheEarlierFileAndNamesTheFileAndTheReason) {
    const QByteArray earlier = "%PDF an earlier printout, whole\n";
    enum Outcome { Sound, NoMessage, WrongMessage, EarlierFileHarmed, FilesLeft };
    for (const PrintPath& path : kPrintPaths) {
        SCOPED_TRACE(path.name);
        {
            QFile file(dialogs.pdf);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(earlier);
        }
        const int outcome = kalv::test::runInChild(
            [&] {
                path.print(*ws);
                if (boxes.shown.size() != 1) return int(NoMessage);
                const QString message = boxes.shown[0].prompt;
                if (!message.contains(QStringLiteral("\"") + dialogs.pdf + QStringLiteral("\"")) ||
                    !message.contains(QStringLiteral("File too large")))
                    return int(WrongMessage);
                QFile file(dialogs.pdf);
                if (!file.open(QIODevice::ReadOnly) || file.readAll() != earlier)
                    return int(EarlierFileHarmed);
                if (QDir(folderOf(dialogs.dir)).entryList(QDir::Files) != QStringList{"out.pdf"})
                    return int(FilesLeft);
                return int(Sound);
            },
            {.seconds = 60, .fileSize = 4096});
        EXPECT_EQ(outcome, Sound);
    }
}

// A printer queue that prints into a file is a print into a file: the dialog names the file
// each time, also on the paths that print on a queue at once.
TEST_F(PrintedFiles, APrinterQueueThatPrintsIntoAFileGetsTheDialog) {
    PrinterDestination destination;
    SetPrinterDestination([&](const QPrinter&) { return destination; });
    // Where the queue's pages land in this test.
    VP().Printer().setOutputFormat(QPrinter::PdfFormat);
    VP().Printer().setOutputFileName(dialogs.pdf);
    const QString queueFile = QDir(folderOf(elsewhere)).filePath(QStringLiteral("queue.pdf"));
    const struct {
        const char* name;
        PrinterDestination destination;
        int dialogs;
    } cases[] = {
        {"a queue", {QStringLiteral("Office"), {}}, 0},
        {"a queue into a file", {QStringLiteral("Office"), queueFile}, 1},
        {"a PDF file", {{}, queueFile}, 1},
        {"nowhere", {}, 1},
    };
    for (const PrintPath& path : {kPrintPaths[2], kPrintPaths[3]}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(path.name) + ", " + c.name);
            destination = c.destination;
            dialogs.printerDialogs = 0;
            path.print(*ws);
            EXPECT_EQ(dialogs.printerDialogs, c.dialogs);
            EXPECT_TRUE(dialogs.printed());
            dialogs.removePdf();
        }
    }
}

}  // namespace
}  // namespace kalv::app
