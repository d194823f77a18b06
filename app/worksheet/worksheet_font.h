// The worksheet's type. The layouts of the application worksheets (column widths, label
// indents, headings that share a row) were drawn for a narrow 8 point sans serif; Liberation
// Sans has nearly the same widths, and at this size every label of every template stays within
// the room its layout gives it. The grid, the window's labels and its buttons use it.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QString>

namespace kalv::app {

inline constexpr double kWorksheetPointSize = 7.5;
// The one-line description of the application under the file labels.
inline constexpr double kAppDescriptionPointSize = 9.0;
// The smallest type a description is set in to read whole on one line.
inline constexpr double kSmallestAppDescriptionPointSize = 7.5;

QFont WorksheetFont();
QFont AppDescriptionFont();

// Width in twips that a text takes in these metrics on a screen with this many twips to the
// pixel: what a label needs to show whole.
int TextWidthTwips(const QFontMetrics& metrics, double twipsPerPixel, const QString& text);

}  // namespace kalv::app
