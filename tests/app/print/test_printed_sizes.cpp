// The sizes of type on printed pages, read from the boxes of the printed words: the worksheet
// print's page header (12 points), its three heading lines and its source line (8 points); the
// getting-started printout's title (14), headings (12), paragraphs (10) and source line (8);
// and the document output, in a fixed-pitch type at the largest size from 10 down to 6 points
// at which its longest line fits the page.
#include <gtest/gtest.h>

#include <QTextEdit>

#include "pdf_words.h"
#include "print/document_output_printing.h"
#include "print/print_area.h"
#include "print/worksheet_printing.h"
#include "print_test_support.h"
#include "shell/help_windows.h"

namespace kalv::app {
namespace {

using namespace test;

// A size read from word boxes, against the size printed: the boxes are drawn to a hundredth of
// a point, while the nearest wrong sizes (7.5 or 9 points for 8) are half a point off.
constexpr double kSizeTolerance = 0.15;

class PrintedSizes : public PrintingProgram {
  protected:
    void SetUp() override {
        PrintingProgram::SetUp();
        globals().CommentTexts[3] = QStringLiteral("a comment of mine");
    }

    // The one line that begins so, with its size checked.
    void expectSize(const std::vector<PdfLine>& lines, const QString& start, double points,
                    const PrintedType& type) {
        const std::vector<PdfLine> found = linesStarting(lines, start);
        ASSERT_FALSE(found.empty()) << start.toStdString();
        for (const PdfLine& l : found)
            EXPECT_NEAR(type.sizeOf(l), points, kSizeTolerance)
                << start.toStdString() << " on page " << l.page;
    }

    PdfDialogs dialogs;
    RecordedMessageBoxes boxes;
};

TEST_F(PrintedSizes, WorksheetPrintHeaderHeadingsAndSourceLine) {
    auto ws = BuildWorksheetWithoutWindow(14);  // PROJCT: a print area of several pages
    ws->FormCommentIndex = 3;
    ws->lblInputString.Set(QStringLiteral("/data/projct.kvl"));
    ws->lblFileDate.Set(QStringLiteral("12 December 2026"));
    PrintWorksheetOf(*ws);
    ASSERT_TRUE(dialogs.printed());
    const std::vector<PdfLine> lines = pdfLines(dialogs.pdf);
    const int pages = pdfPages(dialogs.pdf);
    ASSERT_GE(pages, 2);

    const QString header = ws->Caption.Get().simplified();
    const std::vector<PdfLine> headers = linesStarting(lines, header);
    ASSERT_EQ(int(headers.size()), pages) << "the page header on every page";
    expectSize(lines, header, 12, sans());
    expectSize(lines, QStringLiteral("From file: /data/projct.kvl"), 8, sans());
    expectSize(lines, QStringLiteral("Date: 12 December 2026"), 8, sans());
    expectSize(lines, QStringLiteral("Comments: a comment of mine"), 8, sans());
    expectSize(lines, QStringLiteral("Source: "), 8, sans());
}

TEST_F(PrintedSizes, GettingStartedPrintoutTitleHeadingsParagraphsAndSourceLine) {
    PrintParagraphs(gettingStartedPrintout(), QStringLiteral("getting started"), nullptr);
    ASSERT_TRUE(dialogs.printed());
    const std::vector<PdfLine> lines = pdfLines(dialogs.pdf);
    expectSize(lines, QStringLiteral("KALVENO FOR LINUX"), 14, sans());
    for (const QString& heading : gettingStartedHeadings())
        expectSize(lines, heading.simplified(), 12, sans());
    for (const QString& paragraph : gettingStartedParagraphs()) {
        // The first printed line of the paragraph: its first three words.
        const QStringList words = paragraph.simplified().split(u' ');
        expectSize(lines, words.mid(0, 3).join(u' '), 10, sans());
    }
    expectSize(lines, QStringLiteral("Source: "), 8, sans());
}

// The document output printed through Print Document Output; its printed lines.
std::vector<PdfLine> printedReport(const QString& report, const PdfDialogs& dialogs) {
    QTextEdit output;
    output.setPlainText(report);
    PrintDocumentOutputOf(output, nullptr);
    EXPECT_TRUE(dialogs.printed());
    return pdfLines(dialogs.pdf);
}

TEST_F(PrintedSizes, DocumentOutputAtTenPointsWhenEveryLineFits) {
    const QString report = QStringLiteral(
        "  LIFE TABLE FOR A STUDY\n\n   AGE      q(x,n)        l(x)\n     0     0.04500      "
        "100000\n"
        "     1     0.01100       95500\n");
    const std::vector<PdfLine> lines = printedReport(report, dialogs);
    ASSERT_EQ(lines.size(), 4u);
    for (const PdfLine& l : lines)
        EXPECT_NEAR(mono().sizeOf(l), 10, kSizeTolerance) << l.words1().toStdString();
}

TEST_F(PrintedSizes, DocumentOutputAtSixPointsWhenALineIsTooLongEvenThen) {
    // 400 characters do not fit any page at 6 points: that line wraps, the rest stay whole.
    QString longLine;
    for (int i = 0; i < 40; ++i) longLine += QStringLiteral("%1 ").arg(i, 9, 10, QChar(u'0'));
    const QString report =
        QStringLiteral("  FIRST LINE\n") + longLine + QStringLiteral("\n LAST\n");
    const std::vector<PdfLine> lines = printedReport(report, dialogs);
    ASSERT_GE(lines.size(), 4u) << "the long line wraps";
    for (const PdfLine& l : lines)
        EXPECT_NEAR(mono().sizeOf(l), 6, kSizeTolerance) << l.words1().toStdString();
}

TEST_F(PrintedSizes, DocumentOutputAtTheLargestSizeThatFitsItsLongestLine) {
    // A line of 120 characters: on a page about 540 points wide it fits at about 7.5 points;
    // its size is the largest in tenths of a point at which the line fills the page no further
    // than its printable width.
    const QString longest = QStringLiteral("X") + QString(118, u'-') + QStringLiteral("X");
    const QString report = QStringLiteral("  TITLE\n") + longest + QStringLiteral("\n");
    const std::vector<PdfLine> lines = printedReport(report, dialogs);
    ASSERT_EQ(lines.size(), 2u);
    const double size = mono().sizeOf(lines[1]);
    EXPECT_NEAR(mono().sizeOf(lines[0]), size, kSizeTolerance);
    // The page's printable width: the paper less the same margin on either side.
    const QString pageSize = pdfInfo(dialogs.pdf, QStringLiteral("Page size"));
    const double paperWidth = pageSize.section(u' ', 0, 0).toDouble();
    const double margin = lines[1].words.front().box.left();
    const double width = paperWidth - 2 * margin;
    // 120 letters of an advance of 0.6 of the size each.
    const double advance = 120 * 0.6;
    const double fitting = std::floor(width / advance * 10) / 10;
    ASSERT_GT(fitting, 6);
    ASSERT_LT(fitting, 10);
    EXPECT_NEAR(size, fitting, kSizeTolerance) << "page " << width << " points wide";
    EXPECT_LE(lines[1].words.back().box.right(), paperWidth - margin + 0.01);
}

}  // namespace
}  // namespace kalv::app
