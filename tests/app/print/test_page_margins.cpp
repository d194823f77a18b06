// Margins: until Page Set-up chooses others, the print document's pages and the document
// output's keep at least 10 mm from every edge of the paper; Page Set-up's choice then stands.
#include <gtest/gtest.h>

#include <QPageLayout>
#include <QRegularExpression>
#include <QTextEdit>

#include "print/document_output_printing.h"
#include "print/print_document.h"
#include "print_test_support.h"

namespace kalv::app {
namespace {

using namespace test;

constexpr double kPointsPerMm = 72 / 25.4;

// The smallest distance of any word of a PDF from the paper's edges, in millimetres.
double nearestWordToAnEdge(const QString& pdf) {
    const QString page = popplerOutput(QStringLiteral("pdftotext"),
                                       {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    const QRegularExpression pageSize(
        QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
    const QRegularExpression word(QStringLiteral(
        "xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\""));
    const auto size = pageSize.match(page);
    EXPECT_TRUE(size.hasMatch());
    const double w = size.captured(1).toDouble(), h = size.captured(2).toDouble();
    double nearest = 1e9;
    for (auto it = word.globalMatch(page); it.hasNext();) {
        const auto m = it.next();
        nearest = std::min({nearest, m.captured(1).toDouble(), m.captured(2).toDouble(),
                            w - m.captured(3).toDouble(), h - m.captured(4).toDouble()});
    }
    return nearest / kPointsPerMm;
}

// One page full of words from edge to edge of its printable area.
void fullPage(PrintDocument& vp) {
    vp.StartDoc();
    vp.SetFontSize(8);
    QString words;
    while (words.size() < 2000) words += QStringLiteral("Wide ");
    while (vp.Pages().size() < 2) vp.Paragraph(words);
    vp.EndDoc();
}

TEST(PageMargins, TenMillimetresUntilPageSetUpChoosesOthers) {
    application();
    PrintDocument vp;
    const QMarginsF m = vp.Printer().pageLayout().margins(QPageLayout::Millimeter);
    for (double side : {m.left(), m.top(), m.right(), m.bottom()}) EXPECT_GE(side, 10 - 1e-9);

    PdfDialogs dialogs;
    fullPage(vp);
    vp.PrintDoc(true, 1, 1);
    EXPECT_GE(nearestWordToAnEdge(dialogs.pdf), 10 - 0.5);

    // Page Set-up's margins stand, narrower ones too.
    SetPageSetupDialog([](QPrinter& printer, QWidget*) {
        printer.setPageMargins(QMarginsF(4, 4, 4, 4), QPageLayout::Millimeter);
        return true;
    });
    ASSERT_TRUE(vp.PrintDialog(1));
    fullPage(vp);
    vp.PrintDoc(true, 1, 1);
    EXPECT_LT(nearestWordToAnEdge(dialogs.pdf), 6);
}

TEST(PageMargins, TheDocumentOutputKeepsTenMillimetres) {
    application();
    PdfDialogs dialogs;
    QTextEdit box;
    QStringList lines;
    for (int k = 0; k < 120; ++k) lines << QString(100, u'W');
    box.setPlainText(lines.join(u'\n'));
    PrintDocumentOutputOf(box, nullptr);
    EXPECT_GE(nearestWordToAnEdge(dialogs.pdf), 10 - 0.5);
}

}  // namespace
}  // namespace kalv::app
