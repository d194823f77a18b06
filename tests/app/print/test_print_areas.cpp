// Each application's print area as the printed document holds it: marker texts in the corners
// of the area must be printed and markers just outside it must not, for all twenty
// applications of a new worksheet, printed with Print Worksheet and shown with Print Preview.
#include <gtest/gtest.h>

#include <set>

#include "applications/catalogue.h"
#include "common/message_box.h"
#include "print/frm_print_preview.h"
#include "print/print_area.h"
#include "print/worksheet_printing.h"
#include "print_test_support.h"

namespace kalv::app {
namespace {

using namespace test;

struct Area {
    int code;
    const char* name;
    int firstRow, firstCol, lastRow, lastCol;
};

// The areas the applications print: codes 1 to 17 as fixed for the program; QFIVE, CORMOR and
// TIMSER (100 data points) every row above their lower grids and every column of their grids.
constexpr Area kAreas[] = {
    {1, "BENHR", 1, 0, 35, 9},    {2, "BESTFT", 1, 0, 29, 7},    {3, "CEBCS", 1, 0, 41, 28},
    {4, "CENCT", 1, 0, 39, 27},   {5, "COMBIN", 1, 0, 31, 14},   {6, "COMPAR", 1, 0, 36, 11},
    {7, "FERTCB", 1, 0, 28, 9},   {8, "FERTPF", 1, 0, 53, 11},   {9, "ICM", 1, 0, 13, 7},
    {10, "LIFTB", 1, 0, 36, 12},  {11, "MATCH", 1, 0, 36, 14},   {12, "ORPHAN", 1, 0, 27, 25},
    {13, "PRESTO", 1, 0, 46, 54}, {14, "PROJCT", 1, 0, 114, 38}, {15, "STABLE", 1, 0, 36, 18},
    {16, "UNABR", 1, 0, 107, 10}, {17, "WIDOW", 1, 0, 36, 21},   {18, "QFIVE", 1, 0, 51, 46},
    {19, "CORMOR", 1, 0, 36, 18}, {20, "TIMSER", 1, 0, 106, 40},
};

QString marker(int row, int col) { return QStringLiteral("MK%1x%2").arg(row).arg(col); }

// Every text of the document's pages.
std::set<QString> printedTexts(const PrintDocument& vp) {
    std::set<QString> texts;
    for (const PrintPage& page : vp.Pages())
        for (const PrintItem& item : page.items)
            if (item.kind == PrintItem::Text) texts.insert(item.text);
    return texts;
}

class PrintAreas : public PrintingProgram {
  protected:
    PdfDialogs dialogs;
    RecordedMessageBoxes boxes;
};

TEST_F(PrintAreas, EveryApplicationPrintsExactlyItsArea) {
    for (const Area& a : kAreas) {
        SCOPED_TRACE(a.name);
        auto ws = BuildWorksheetWithoutWindow(a.code);
        ASSERT_NE(ws, nullptr);
        ASSERT_EQ(ApplicationShortName(a.code), QString::fromLatin1(a.name));
        // Inside: the four corners and the middle of the last row and of the last column.
        const int midRow = (a.firstRow + a.lastRow) / 2, midCol = (a.firstCol + a.lastCol) / 2;
        const std::pair<int, int> inside[] = {{a.firstRow, a.firstCol}, {a.firstRow, a.lastCol},
                                              {a.lastRow, a.firstCol},  {a.lastRow, a.lastCol},
                                              {a.lastRow, midCol},      {midRow, a.lastCol}};
        // Outside: the top row, the row under the area and the column right of it, where the
        // grid has them.
        std::vector<std::pair<int, int>> outside = {{0, a.firstCol}, {0, midCol}};
        if (a.lastRow + 1 < ws->SS.Rows()) outside.push_back({a.lastRow + 1, midCol});
        if (a.lastCol + 1 < ws->SS.Cols()) outside.push_back({midRow, a.lastCol + 1});
        for (auto [r, c] : inside) ws->SS.SetText(r, c, marker(r, c));
        for (auto [r, c] : outside) ws->SS.SetText(r, c, marker(r, c));

        dialogs.removePdf();
        PrintWorksheetOf(*ws);
        ASSERT_TRUE(dialogs.printed());
        const std::set<QString> printed = printedTexts(VP());
        PrintPreviewOf(*ws);
        EXPECT_EQ(printedTexts(PrintPreviewWindow().VP), printed);
        for (auto [r, c] : inside)
            EXPECT_TRUE(printed.count(marker(r, c))) << "missing " << marker(r, c).toStdString();
        for (auto [r, c] : outside)
            EXPECT_FALSE(printed.count(marker(r, c))) << "printed " << marker(r, c).toStdString();
    }
    EXPECT_TRUE(boxes.shown.empty());
}

// The PDF itself holds the far corner of the widest area and of MATCH's, and not the cell
// right of it.
TEST_F(PrintAreas, ThePdfHoldsTheFarCornerOfTheArea) {
    for (const Area& a : {kAreas[12], kAreas[10]}) {
        SCOPED_TRACE(a.name);
        auto ws = BuildWorksheetWithoutWindow(a.code);
        ws->SS.SetText(a.lastRow, a.lastCol, marker(a.lastRow, a.lastCol));
        ws->SS.SetText(a.lastRow, a.lastCol + 1, marker(a.lastRow, a.lastCol + 1));
        dialogs.removePdf();
        PrintWorksheetOf(*ws);
        const QString text = pdfText(dialogs.pdf);
        EXPECT_TRUE(text.contains(marker(a.lastRow, a.lastCol)));
        EXPECT_FALSE(text.contains(marker(a.lastRow, a.lastCol + 1)));
    }
}

}  // namespace
}  // namespace kalv::app
