// kalveno-sheet --print-report-pdf: the document output printed into a PDF file as Print
// Document Output prints it, whole or lines FROM to TO; and every path the tool is given taken
// from the folder it was started in, with a PDF that cannot be written an error.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "../applications/kalveno_sheet_support.h"
#include "common/text_file.h"
#include "pdf_output.h"
#include "report_pdf_check.h"

namespace kalv::app {
namespace {

// A fixture that starts the tool in the folder `work`, which holds a copy of liftb.kvl, so that
// relative paths given to the tool are resolved against `work` and can be told apart from anything
// written under programFolder.
class KalvenoSheetReport : public test::KalvenoSheetMachine {
  protected:
    // The base fixture's SetUp runs before `work` is derived from root.
    void SetUp() override {
        KalvenoSheetMachine::SetUp();
        work = root + QStringLiteral("work/");
        // mkpath also makes any missing parent folders. If it fails, the test stops here.
        ASSERT_TRUE(QDir().mkpath(work));
        // The copy lets each test name the sheet as a bare "liftb.kvl", which only resolves
        // because the tool starts in `work`.
        ASSERT_TRUE(QFile::copy(
            QStringLiteral(KALV_SOURCE_DIR "/tests/app/applications/data/sheets/liftb.kvl"),
            work + QStringLiteral("liftb.kvl")));
    }

    // The tool started in the folder `work`.
    test::Result tool(const QStringList& args) const {
        // The tool is started here rather than through test::runTool so that its working directory
        // can be set.
        QProcess p;
        p.setProcessEnvironment(test::withoutDisplay(env));
        p.setWorkingDirectory(work);
        p.start(QStringLiteral(KALV_BIN_DIR "/kalveno-sheet"), args);
        // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
        // value. If the tool crashes or is killed, the exit status is not a normal exit and the
        // exit code is reported as -1.
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                p.readAllStandardOutput(), p.readAllStandardError()};
    }
    // The document output the last run left in programFolder's output.res, decoded. It is the
    // reference the PDFs are compared against.
    QString report() const {
        return fromFileText(readWholeFile(programFolder + QStringLiteral("output.res")));
    }

    // Ends in a slash, so file names are appended to it directly.
    QString work;
};

TEST_F(KalvenoSheetReport, RelativePathsAreTakenFromTheStartingFolder) {
    const test::Result sheet = tool({"liftb.kvl", "--run", "--print-pdf", "sheet.pdf"});
    EXPECT_EQ(sheet.exitCode, 0) << sheet.err.toStdString();
    EXPECT_TRUE(QFile::exists(work + "sheet.pdf"));
    EXPECT_FALSE(QFile::exists(programFolder + "sheet.pdf"));

    // The folder "out" is made first. Without it the print fails, as
    // APdfThatCannotBeWrittenIsAnError shows for a missing folder.
    ASSERT_TRUE(QDir().mkpath(work + "out"));
    const test::Result rep = tool({"liftb.kvl", "--run", "--print-report-pdf", "out/report.pdf"});
    EXPECT_EQ(rep.exitCode, 0) << rep.err.toStdString();
    ASSERT_TRUE(QFile::exists(work + "out/report.pdf"));
    EXPECT_FALSE(QFile::exists(programFolder + "out/report.pdf"));
    // linesMissingFrom gives the report lines not found in the PDF's text, so an empty list means
    // that every line was printed.
    EXPECT_EQ(test::linesMissingFrom(report(), test::pdfText(work + "out/report.pdf")),
              QStringList());
    // The print job is named as the worksheet's document output, not as a worksheet.
    EXPECT_EQ(test::pdfInfo(work + "out/report.pdf", QStringLiteral("Title")),
              "KALVENO 4.3 document output of liftb.kvl");
}

// "no-such-folder" is never made, so both print requests must end with status 1 and a message.
TEST_F(KalvenoSheetReport, APdfThatCannotBeWrittenIsAnError) {
    for (const char* option : {"--print-pdf", "--print-report-pdf"}) {
        const test::Result r = tool({"liftb.kvl", "--run", option, "no-such-folder/x.pdf"});
        EXPECT_EQ(r.exitCode, 1) << option;
        EXPECT_FALSE(r.err.isEmpty()) << option;
    }
}

// The whole report is printed first, so that output.res exists and its lines can be read as the
// reference.
TEST_F(KalvenoSheetReport, ASelectionOfLinesPrintsThoseLinesOnly) {
    ASSERT_EQ(tool({"liftb.kvl", "--run", "--print-report-pdf", "all.pdf"}).exitCode, 0);
    const QStringList lines = report().split(u'\n');
    ASSERT_GT(lines.size(), 20);
    const test::Result r = tool(
        {"liftb.kvl", "--run", "--print-report-pdf", "part.pdf", "--report-selection", "12-20"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Only the words are compared, so the PDF text's line breaks and spacing do not matter.
    EXPECT_EQ(test::wordsOf(test::pdfText(work + "part.pdf")),
              test::wordsOf(lines.mid(11, 9).join(u'\n')));
}

// Each case is refused: a missing file name, a selection without --print-report-pdf, a selection
// without a dash, a reversed range, a range past the report's end, two print requests, and --dump.
TEST_F(KalvenoSheetReport, RefusesWhatItCannotPrint) {
    const QStringList cases[] = {
        {"liftb.kvl", "--print-report-pdf"},
        {"liftb.kvl", "--report-selection", "1-2"},
        {"liftb.kvl", "--print-report-pdf", "x.pdf", "--report-selection", "2"},
        {"liftb.kvl", "--print-report-pdf", "x.pdf", "--report-selection", "3-2"},
        {"liftb.kvl", "--print-report-pdf", "x.pdf", "--report-selection", "1-100000"},
        {"liftb.kvl", "--print-report-pdf", "x.pdf", "--print-pdf", "y.pdf"},
        {"liftb.kvl", "--print-report-pdf", "x.pdf", "--dump"},
    };
    for (const QStringList& args : cases) {
        const test::Result r = tool(args);
        EXPECT_NE(r.exitCode, 0) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << args.join(' ').toStdString();
        EXPECT_FALSE(QFile::exists(work + "x.pdf")) << args.join(' ').toStdString();
    }
}

}  // namespace
}  // namespace kalv::app
