#include "print/report_printing.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPrinter>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "common/twips.h"

namespace kalv::app {

namespace {

// The size at which lines are measured: large, so that the widths scale to any other size.
constexpr double kMeasuringPoints = 100;
constexpr int kTabStop = 8;

// The report's lines, tabs turned into the blanks up to the next stop of eight columns, so that
// the measured width is the printed one.
QStringList reportLines(const QString& text) {
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(u'\r', u'\n');
    QStringList lines = plain.split(u'\n');
    // The line break that ends the last line starts no line of its own.
    if (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();
    for (QString& line : lines) {
        for (qsizetype tab = line.indexOf(u'\t'); tab >= 0; tab = line.indexOf(u'\t', tab)) {
            line.replace(tab, 1, QString(kTabStop - tab % kTabStop, u' '));
        }
    }
    return lines;
}

double widestLine(const QStringList& lines, double points) {
    const QFontMetricsF metrics(PrintFont(points, false, true));
    double widest = 0;
    for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// The largest size in tenths of a point, within the report's range, at which the longest line
// fits the width: scaled from a measure at a large size, then checked at the size itself, where
// the type's advances are rounded to whole twips.
double fontSizeFor(const QStringList& lines, int width) {
    const double widest = widestLine(lines, kMeasuringPoints);
    if (widest <= 0) return kReportLargestPoints;
    double points = std::clamp(std::floor(kMeasuringPoints * width / widest * 10) / 10,
                               kReportSmallestPoints, kReportLargestPoints);
    while (points > kReportSmallestPoints && widestLine(lines, points) > width)
        points = std::max(kReportSmallestPoints, std::round(points * 10 - 1) / 10);
    return points;
}

}  // namespace

double ReportFontSize(const QString& text, int width) {
    return fontSizeFor(reportLines(text), width);
}

std::vector<PrintPage> ReportPages(const QString& text, QSize paintSize) {
    const QStringList lines = reportLines(text);
    const double points = fontSizeFor(lines, paintSize.width());
    const QFont font = PrintFont(points, false, true);
    const int height = static_cast<int>(std::ceil(QFontMetricsF(font).lineSpacing()));
    std::vector<PrintPage> pages(1);
    int y = 0;
    for (const QString& line : lines) {
        for (const QString& part : WrappedLines(line, font, paintSize.width())) {
            if (y + height > paintSize.height() && y > 0) {
                pages.emplace_back();
                y = 0;
            }
            PrintItem item;
            item.rect = QRect(0, y, paintSize.width(), height);
            item.text = part;
            item.points = points;
            item.fixedPitch = true;
            pages.back().items.push_back(std::move(item));
            y += height;
        }
    }
    return pages;
}

void PrintReport(const QString& text, QPrinter& printer) {
    const QSize paintSize = printer.pageLayout().paintRectPoints().size() * kTwipsPerPoint;
    const std::vector<PrintPage> pages = ReportPages(text, paintSize);
    PrintPages(printer, pages, 1, static_cast<int>(pages.size()));
}

}  // namespace kalv::app
