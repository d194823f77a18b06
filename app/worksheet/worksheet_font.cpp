#include "worksheet/worksheet_font.h"

#include <QStringList>
#include <cmath>

namespace kalv::app {

namespace {

// Liberation Sans first; the fonts of the same widths where it is missing, then any sans serif.
QFont sansSerif(double pointSize) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setFamilies(
        {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Helvetica")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    return font;
}

}  // namespace

QFont WorksheetFont() { return sansSerif(kWorksheetPointSize); }

QFont AppDescriptionFont() { return sansSerif(kAppDescriptionPointSize); }

int TextWidthTwips(const QFontMetrics& metrics, double twipsPerPixel, const QString& text) {
    return static_cast<int>(std::lround(metrics.horizontalAdvance(text) * twipsPerPixel));
}

}  // namespace kalv::app
