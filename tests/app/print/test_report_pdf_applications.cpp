// The report of a run of each of the twenty applications, printed as Print Document Output
// prints it, loses nothing: every non-blank line of "output.res" stands in the PDF with all of
// its fields, in order, on A4 portrait (kalveno-sheet --print-report-pdf, the tool's run) and
// landscape (the same report through the command's printing in this process).
#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTextEdit>

#include "../applications/applications_test_support.h"
#include "../applications/kalveno_sheet_support.h"
#include "common/text_file.h"
#include "pdf_output.h"
#include "print/document_output_printing.h"
#include "print/print_dialogs.h"
#include "report_pdf_check.h"

namespace kalv::app {
namespace {

class ReportOfEveryApplication : public test::KalvenoSheetMachine {
  protected:
    // The report that a run of the application's worksheet data file wrote, and its PDF.
    QString runAndPrint(const QString& name, const QString& pdf) {
        const QString sheet =
            QStringLiteral(KALV_SOURCE_DIR "/tests/app/applications/data/sheets/") + name +
            QStringLiteral(".kvl");
        const test::Result r = test::runTool(
            {sheet, QStringLiteral("--run"), QStringLiteral("--print-report-pdf"), pdf}, env);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return fromFileText(readWholeFile(programFolder + QStringLiteral("output.res")));
    }

    // The report printed by Print Document Output's code on landscape A4.
    static void printLandscape(const QString& report, const QString& pdf) {
        QTextEdit box;
        box.setPlainText(report);
        SetPrintDialog([&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPageOrientation(QPageLayout::Landscape);
            return true;
        });
        PrintDocumentOutputOf(box, nullptr);
        SetPrintDialog(nullptr);
    }
};

TEST_F(ReportOfEveryApplication, EveryLineWithAllItsFieldsInPortraitAndLandscape) {
    test::application();
    const char* applications[] = {"benhr",  "bestft", "cebcs",  "cenct",  "combin",
                                  "compar", "cormor", "fertcb", "fertpf", "icm",
                                  "liftb",  "match",  "orphan", "presto", "projct",
                                  "qfive",  "stable", "timser", "unabr",  "widow"};
    for (const char* application : applications) {
        SCOPED_TRACE(application);
        const QString name = QLatin1String(application);
        const QString portrait = root + name + QStringLiteral("-portrait.pdf");
        const QString report = runAndPrint(name, portrait);
        ASSERT_FALSE(report.trimmed().isEmpty()) << "the run wrote no report";
        EXPECT_TRUE(test::pdfInfo(portrait, QStringLiteral("Page size")).startsWith("595"));
        EXPECT_EQ(test::linesMissingFrom(report, test::pdfText(portrait)), QStringList());

        const QString landscape = root + name + QStringLiteral("-landscape.pdf");
        printLandscape(report, landscape);
        EXPECT_TRUE(test::pdfInfo(landscape, QStringLiteral("Page size")).startsWith("842"));
        EXPECT_EQ(test::linesMissingFrom(report, test::pdfText(landscape)), QStringList());
    }
}

}  // namespace
}  // namespace kalv::app
