// The lines that a print adds of its own, compared whole, character by character, as they stand
// on the page: the blanks between words are read from the gaps between the printed words. The
// worksheet print's page header (the window's caption, on every page), "From file: ", "Date: "
// and "Comments: " lines and its source line; the getting-started and manual printouts' titles
// and source lines; and the document output, whose every line prints as it stands, blanks
// included, in a type whose letters are all one width.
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

// The one-line citation at the end of every printout.
const QString kSourceLine = QStringLiteral(
    "Source: KALVENO for Linux, Version 4.3, software package for mortality measurement, 2013.");

class PrintedLines : public PrintingProgram {
  protected:
    // The printed lines whose first word is that of `expected`, each compared whole.
    static void expectLines(const std::vector<PdfLine>& lines, const QString& expected,
                            std::size_t count = 1) {
        const QString first = expected.section(u' ', 0, 0, QString::SectionSkipEmpty);
        std::vector<PdfLine> found;
        for (const PdfLine& l : lines)
            if (!l.words.empty() && l.words.front().text == first) found.push_back(l);
        ASSERT_EQ(found.size(), count) << expected.toStdString();
        for (const PdfLine& l : found) EXPECT_EQ(sans().textOf(l), expected) << "page " << l.page;
    }

    PdfDialogs dialogs;
    RecordedMessageBoxes boxes;
};

TEST_F(PrintedLines, WorksheetPrintHeaderHeadingLinesAndSourceLine) {
    // CORMOR's caption has two blanks before its parenthesis; the file name, the date and the
    // comment are printed as they stand, their own blanks included.
    auto ws = BuildWorksheetWithoutWindow(19);
    ws->FormCommentIndex = 3;
    globals().CommentTexts[3] = QStringLiteral("Survey round 2,  revised (see notes)");
    ws->lblInputString.Set(QStringLiteral("/data/my studies/cormor 2026.kvl"));
    ws->lblFileDate.Set(QStringLiteral("05 March 2024"));
    const QString caption = ws->Caption.Get();
    ASSERT_TRUE(caption.contains(QStringLiteral("CORMOR  ("))) << caption.toStdString();
    PrintWorksheetOf(*ws);
    ASSERT_TRUE(dialogs.printed());
    const std::vector<PdfLine> lines = pdfLines(dialogs.pdf);

    expectLines(lines, caption, std::size_t(pdfPages(dialogs.pdf)));
    expectLines(lines, QStringLiteral("From file: /data/my studies/cormor 2026.kvl"));
    expectLines(lines, QStringLiteral("Date: 05 March 2024"));
    expectLines(lines, QStringLiteral("Comments: Survey round 2,  revised (see notes)"));
    expectLines(lines, kSourceLine);
}

TEST_F(PrintedLines, AnEmptyCommentLeavesTheWordAlone) {
    auto ws = BuildWorksheetWithoutWindow(10);  // LIFTB
    ws->FormCommentIndex = 4;
    globals().CommentTexts[4].clear();
    PrintSelectionOf(*ws);
    ASSERT_TRUE(dialogs.printed());
    expectLines(pdfLines(dialogs.pdf), QStringLiteral("Comments:"));
}

TEST_F(PrintedLines, PrintoutTitlesAndSourceLines) {
    PrintParagraphs(gettingStartedPrintout(), QStringLiteral("getting started"), nullptr);
    ASSERT_TRUE(dialogs.printed());
    std::vector<PdfLine> lines = pdfLines(dialogs.pdf);
    expectLines(lines, QStringLiteral("KALVENO FOR LINUX"));
    expectLines(lines, kSourceLine);

    dialogs.removePdf();
    PrintParagraphs(manualPrintout(), QStringLiteral("manual instructions"), nullptr);
    ASSERT_TRUE(dialogs.printed());
    lines = pdfLines(dialogs.pdf);
    expectLines(lines, QStringLiteral("KALVENO FOR LINUX"));
    expectLines(lines, QStringLiteral("Instruction for printing the KALVENO users manual"));
    expectLines(lines, kSourceLine);
}

TEST_F(PrintedLines, DocumentOutputLinesPrintAsTheyStand) {
    // Leading blanks, runs of blanks between columns and a single blank inside a label.
    const QStringList report = {
        QStringLiteral("  LIFE TABLE FOR  THE STUDY OF A CITY"),
        QStringLiteral(" AGE  q(x,n)     l(x)    e(x)"),
        QStringLiteral("   0 0.04500   100000   71.45"),
        QStringLiteral("   1 0.01100    95500   73.81"),
        QStringLiteral("  85+ 1.00000     3104    4.09"),
        QStringLiteral("END OF REPORT"),
    };
    QTextEdit output;
    output.setPlainText(report.join(u'\n') + u'\n');
    PrintDocumentOutputOf(output, nullptr);
    ASSERT_TRUE(dialogs.printed());
    const std::vector<PdfLine> lines = pdfLines(dialogs.pdf);
    ASSERT_EQ(lines.size(), std::size_t(report.size()));

    // Columns counted from the left edge of the printed text, where the last line begins.
    const PrintedType mono = PrintedType::of(QStringLiteral("Liberation Mono"));
    const double left = lines.back().words.front().box.left();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double column = mono.blank * mono.sizeOf(lines[i]);
        const int lead = int(std::lround((lines[i].words.front().box.left() - left) / column));
        EXPECT_EQ(QString(lead, u' ') + mono.textOf(lines[i]), report[qsizetype(i)]) << i;
    }
}

}  // namespace
}  // namespace kalv::app
