// Every label of every application's worksheet shows whole in the worksheet's type at the
// default column widths: a new worksheet, and after each item of each combo list (the choices
// rewrite labels). A label may run on over the empty protected cells to its right; it must not
// run under an input or combo cell, under the next text, or off the grid's last column. Numbers
// keep to their own cell.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

#include "applications/catalogue.h"
#include "applications_test_support.h"
#include "common/twips.h"
#include "worksheet/combo_lists.h"
#include "worksheet/worksheet_font.h"

namespace kalv::app {
namespace {

using namespace test;

constexpr int kCellMargins = 60;  // twips: the two pixels on each side of a cell's text

class LabelFit : public ApplicationTest {
  protected:
    void SetUp() override {
        application();
        ApplicationTest::SetUp();
        globals().ColumnWidthScale = 100;
    }
};

// A cell where a label's text cannot run on: it holds text or takes input.
bool stopsALabel(const Worksheet& ws, int row, int col) {
    return !ws.SS.Text(row, col).isEmpty() || isInput(ws, row, col) ||
           CheckIfComboBox(ws.ComboCode, row, col);
}

// The labels of the worksheet that do not fit their room, one line each.
QStringList labelsCut(const Worksheet& ws, const QFontMetrics& metrics, double twipsPerPixel) {
    QStringList cut;
    const WorksheetModel& g = ws.SS;
    for (int r = 0; r < g.Rows(); ++r) {
        if (g.RowHidden(r)) continue;
        for (int c = 0; c < g.Cols(); ++c) {
            const QString text = g.DisplayText(r, c);
            if (text.isEmpty() || g.ColHidden(c) || isInput(ws, r, c)) continue;
            if (CheckIfComboBox(ws.ComboCode, r, c)) continue;
            const int need = TextWidthTwips(metrics, twipsPerPixel, text) + kCellMargins;
            int room = g.ColWidth(c);
            for (int k = c + 1; !g.IsNumber(r, c) && k < g.Cols() && !stopsALabel(ws, r, k); ++k)
                if (!g.ColHidden(k)) room += g.ColWidth(k);
            if (need > room)
                cut << QStringLiteral("(%1,%2) \"%3\" needs %4 twips, has %5")
                           .arg(r)
                           .arg(c)
                           .arg(text)
                           .arg(need)
                           .arg(room);
        }
    }
    return cut;
}

TEST_F(LabelFit, TheWorksheetTypeIsTheNarrowSansSerif) {
    EXPECT_EQ(QFontInfo(WorksheetFont()).family(), "Liberation Sans")
        << "the fonts-liberation2 package is missing";
}

TEST_F(LabelFit, EveryLabelOfEveryWorksheetAndChoiceFits) {
    // The metrics of the screen, as the grid measures its labels.
    const QFontMetrics metrics(WorksheetFont());
    const double twipsPerPixel =
        twipsPerPixelForDpi(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
    for (int code = 1; code <= kApplicationCount; ++code) {
        auto ws = newSheet(code);
        ASSERT_NE(ws, nullptr);
        const QString app = ws->Caption.Get().mid(24, 6).trimmed();
        EXPECT_EQ(labelsCut(*ws, metrics, twipsPerPixel), QStringList()) << app.toStdString();
        for (const ComboCell& cell : ComboCellTable()) {
            if (cell.comboCode != code || cell.list == ComboListId::ComboFill) continue;
            // The items one after another on one worksheet: each choice's labels in turn.
            auto sheet = newSheet(code);
            const int items = static_cast<int>(ParseComboList(ComboListText(cell.list)).size());
            for (int i = 0; i < items; ++i) {
                if (!chooseIndex(*sheet, cell.row, cell.col, i)) break;  // a protected cell
                EXPECT_EQ(labelsCut(*sheet, metrics, twipsPerPixel), QStringList())
                    << app.toStdString() << " after item " << i << " at (" << cell.row << ","
                    << cell.col << ")";
            }
        }
    }
}

}  // namespace
}  // namespace kalv::app
