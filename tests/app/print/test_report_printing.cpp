// Print Document Output loses nothing: a report printed in a fixed-pitch type at the size that
// fits its longest line to the page, down to 6 points, wrapping only what is still too long,
// with margins of at least 10 mm, in portrait and landscape.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QTextCursor>
#include <QTextEdit>

#include "print/document_output_printing.h"
#include "print/report_printing.h"
#include "print_test_support.h"
#include "report_pdf_check.h"

namespace kalv::app {
namespace {

using namespace test;

// A life-table line of fields, 13 columns of 10 characters and more: far wider than A4.
QString tableLine(int age) {
    QString line = QStringLiteral("%1").arg(age, 5);
    for (int k = 1; k <= 13; ++k)
        line += QStringLiteral("%1").arg(age * 0.01 + k * 1.11111, 11, 'f', 5);
    return line;
}

// A report of a title, a table of wide lines, and one line of words longer than any page.
QString wideReport() {
    QStringList lines{QStringLiteral("    LIFE TABLE FOR BOTH SEXES"), QString()};
    QString header = QStringLiteral("  AGE");
    for (const char* column : {"M(X,N)", "Q(X,N)", "P(X,N)", "L(X)", "D(X,N)", "NLX", "S(X,N)",
                               "T(X)", "E(X)", "A(X,N)", "QX2", "QX3", "QX4"})
        header += QStringLiteral("%1").arg(QLatin1String(column), 11);
    lines << header;
    for (int age : {0, 1, 5, 10, 15, 20}) lines << tableLine(age);
    lines << QString();
    QStringList words;
    for (int k = 1; k <= 90; ++k) words << QStringLiteral("word%1").arg(k);
    lines << words.join(u' ');
    return lines.join(u'\n');
}

// The printer dialog answered with a PDF file on A4 in an orientation.
class ReportPdf {
  public:
    explicit ReportPdf(QPageLayout::Orientation orientation) {
        SetPrintDialog([this, orientation](QPrinter& printer, QWidget*) {
            margins = printer.pageLayout().margins(QPageLayout::Millimeter);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPageOrientation(orientation);
            return true;
        });
    }
    ~ReportPdf() { SetPrintDialog(nullptr); }
    ReportPdf(const ReportPdf&) = delete;
    ReportPdf& operator=(const ReportPdf&) = delete;

    kalv::test::TempDir dir;
    QString pdf = QString::fromStdString(dir.file("report.pdf"));
    QMarginsF margins;
};

class ReportPrinting : public ::testing::Test {
  protected:
    QApplication& app = application();
    QTextEdit box;
};

TEST_F(ReportPrinting, EveryCharacterOfAWideReportInPortraitAndLandscape) {
    const QString report = wideReport();
    box.setLineWrapMode(QTextEdit::NoWrap);
    box.setPlainText(report);
    for (auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        SCOPED_TRACE(orientation == QPageLayout::Portrait ? "portrait" : "landscape");
        ReportPdf dialog(orientation);
        PrintDocumentOutputOf(box, nullptr);
        const QString text = pdfText(dialog.pdf);
        EXPECT_EQ(linesMissingFrom(report, text), QStringList());
        // A table stays a table: each line of fields stands whole on one printed line.
        const QStringList printedLines = text.split(u'\n');
        for (int age : {0, 20}) {
            const QString fields = wordsOf(tableLine(age)).join(u' ');
            EXPECT_TRUE(
                std::any_of(printedLines.begin(), printedLines.end(),
                            [&](const QString& l) { return wordsOf(l).join(u' ') == fields; }))
                << fields.toStdString();
        }
        for (double margin : {dialog.margins.left(), dialog.margins.top(), dialog.margins.right(),
                              dialog.margins.bottom()})
            EXPECT_GE(margin, 10 - 1e-9);
    }
}

TEST_F(ReportPrinting, TheSelectionAlsoPrintsWhole) {
    box.setPlainText(wideReport());
    QTextCursor c = box.textCursor();
    // From the start of the line of age 1 to the start of the line of age 10.
    c.setPosition(box.toPlainText().indexOf(tableLine(1)));
    c.setPosition(box.toPlainText().indexOf(tableLine(10)), QTextCursor::KeepAnchor);
    box.setTextCursor(c);
    ReportPdf dialog(QPageLayout::Portrait);
    SetPrintDialog([&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dialog.pdf);
        return true;  // the preselected Selection choice stands
    });
    PrintDocumentOutputOf(box, nullptr);
    const QString expected = tableLine(1) + u'\n' + tableLine(5);
    EXPECT_EQ(wordsOf(pdfText(dialog.pdf)), wordsOf(expected));
}

// The size: the largest tenth of a point up to 10 at which the longest line fits, 6 at least.
TEST_F(ReportPrinting, SizeFitsTheLongestLineBetweenSixAndTenPoints) {
    const int a4PortraitWidth = 10772;  // 190 mm in twips
    const struct {
        QString text;
        double expectedAtMost, expectedAtLeast;
    } cases[] = {
        {QStringLiteral("a short report\n\nof three lines"), 10, 10},
        {tableLine(0), 10, 6},
        {QString(400, u'x'), 6, 6},
    };
    for (const auto& c : cases) {
        const double points = ReportFontSize(c.text, a4PortraitWidth);
        EXPECT_LE(points, c.expectedAtMost);
        EXPECT_GE(points, c.expectedAtLeast);
        const double widest = QFontMetricsF(PrintFont(points, false, true))
                                  .horizontalAdvance(c.text.section(u'\n', 0, 0));
        if (points > 6) {
            EXPECT_LE(widest, a4PortraitWidth) << points;
        }
        if (points < 10) {
            const double larger =
                QFontMetricsF(PrintFont(points + 0.1, false, true)).horizontalAdvance(c.text);
            EXPECT_GT(larger, a4PortraitWidth) << points;
        }
    }
    EXPECT_TRUE(QFontInfo(PrintFont(8, false, true)).fixedPitch());
    // The table line prints as one line; the 400 characters wrap at 6 points.
    const QSize page(a4PortraitWidth, 15000);
    EXPECT_EQ(ReportPages(tableLine(0), page).front().items.size(), 1u);
    const auto wrapped = ReportPages(QString(400, u'x'), page).front().items;
    ASSERT_GT(wrapped.size(), 1u);
    QString joined;
    for (const PrintItem& item : wrapped) joined += item.text;
    EXPECT_EQ(joined, QString(400, u'x'));
}

}  // namespace
}  // namespace kalv::app
