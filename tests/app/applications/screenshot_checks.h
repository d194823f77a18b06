// What a picture of a worksheet window must show where its grid says the cells are: each cell
// wholly in view is painted in its own back colour, and a cell with text shows dark text pixels
// inside the range its cell is drawn as. A window whose grid is missing, misplaced, shifted by a
// row or a column, or painted without its texts or colours fails.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include "worksheet/frm_ss.h"
#include "worksheet/worksheet_grid_view.h"

namespace kalv::app::test {

// The cell's rectangle in the window's picture.
inline QRect cellInPicture(frmSS& form, int row, int col) {
    const QRect cell = form.gridView()->cellRect(row, col);
    return {form.gridView()->viewport()->mapTo(&form, cell.topLeft()), cell.size()};
}

inline void expectCellsShown(const QImage& image, frmSS& form, const QString& name) {
    const WorksheetModel& grid = form.SS;
    const QRect viewport(form.gridView()->viewport()->mapTo(&form, QPoint(0, 0)),
                         form.gridView()->viewport()->size());
    ASSERT_TRUE(QRect(QPoint(0, 0), image.size()).contains(viewport)) << name.toStdString();
    int labels = 0, coloured = 0;
    for (int r = 1; r < grid.Rows(); ++r) {
        for (int c = 0; c < grid.Cols(); ++c) {
            const QRect rect = cellInPicture(form, r, c).adjusted(2, 2, -2, -2);
            if (rect.width() < 4 || rect.height() < 4 || !viewport.contains(rect)) continue;
            const Colour back = grid.CellBackColor(r, c);
            const QColor want(int(back & 0xFF), int(back >> 8 & 0xFF), int(back >> 16 & 0xFF));
            int same = 0;
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                for (int x = rect.left(); x <= rect.right(); ++x) {
                    const QRgb p = image.pixel(x, y);
                    same += qRed(p) == want.red() && qGreen(p) == want.green() &&
                            qBlue(p) == want.blue();
                }
            }
            const std::string where =
                name.toStdString() + " cell (" + std::to_string(r) + ", " + std::to_string(c) + ")";
            if (back != 0) {
                EXPECT_GT(same * 3, rect.width() * rect.height()) << where << " lacks its colour";
                ++coloured;
            }
            // A text shows inside the range its cell is drawn as (merged or spilling over
            // empty neighbours), which starts at the cell.
            const CellRange range = grid.GetMergedRange(r, c);
            if (range.Row1 != r || range.Col1 != c || grid.DisplayText(r, c).trimmed().isEmpty())
                continue;
            const QRect shown = rect.united(cellInPicture(form, range.Row2, range.Col2))
                                    .adjusted(0, 0, -2, -2)
                                    .intersected(viewport);
            int dark = 0;
            for (int y = shown.top(); y <= shown.bottom(); ++y)
                for (int x = shown.left(); x <= shown.right(); ++x)
                    dark += qGray(image.pixel(x, y)) < 110;
            EXPECT_GT(dark, 0) << where << " shows none of its text";
            ++labels;
        }
    }
    EXPECT_GE(labels, 3) << name.toStdString();
    EXPECT_GT(coloured, 20) << name.toStdString();
}

}  // namespace kalv::app::test
