/*
 * Draws the program's pictures into pixmaps with QPainter instead of loading image files. The logo
 * and the background picture both hand a rectangle to curves, which plots four survival curves
 * computed by survivors. The logo scales every length, pen width and font size from its size; the
 * background uses fixed pixel sizes.
 */
#include "shell/pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace kalv::app {

namespace {

// Survivors l(x) of a simple mortality schedule (Gompertz above infancy), 1 at age 0.
double survivors(double age, double level) {
    // At age 0 the inner exponential is 1, so the result is just infant: level 0.6 starts at 0.964
    // and level 3.0 at 0.82. For level 0.6 at age 100, b / c is about 0.000316 and exp(9.5) - 1 is
    // about 13359, so the Gompertz factor has fallen to about 0.015.
    const double infant = 1.0 - 0.06 * level;
    const double b = 0.00005 * level, c = 0.095;
    return infant * std::exp(-b / c * (std::exp(c * age) - 1.0));
}

// Survival curves for ages 0 to 100 in the rectangle, lightest mortality on top.
void curves(QPainter& p, const QRectF& r, const QColor& colour, double width) {
    // The levels are 0.6, 1.4, 2.2 and 3.0. Higher levels fall faster, so their curves lie lower,
    // and their alpha drops from 1 to 0.4, so heavier mortality is drawn fainter.
    for (int k = 0; k < 4; ++k) {
        const double level = 0.6 + 0.8 * k;
        QPainterPath path;
        for (int age = 0; age <= 100; ++age) {
            // A survivor value of 1 reaches the top edge and 0 the bottom edge; age runs left to
            // right across the width.
            const QPointF pt(r.left() + r.width() * age / 100.0,
                             r.bottom() - r.height() * survivors(age, level));
            age == 0 ? path.moveTo(pt) : path.lineTo(pt);
        }
        QColor c = colour;
        c.setAlphaF(1.0 - 0.2 * k);
        p.setPen(QPen(c, width));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
}

}  // namespace

QPixmap logoPicture(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(1, 1, size - 2, size - 2);
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, QColor(40, 90, 200));
    fill.setColorAt(1, QColor(10, 30, 110));
    p.setPen(QPen(QColor(255, 248, 80), std::max(1.0, size / 32.0)));
    p.setBrush(fill);
    p.drawRoundedRect(box, size * 0.15, size * 0.15);
    curves(p, box.adjusted(size * 0.14, size * 0.16, -size * 0.12, -size * 0.14),
           QColor(80, 248, 255), std::max(1.0, size / 40.0));
    QFont font(QStringLiteral("Serif"));
    // This is integer division: a 64-pixel logo gets a 25-pixel letter, and below 15 pixels the
    // floor of 6 applies.
    font.setPixelSize(std::max(6, size * 2 / 5));
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(255, 248, 80));
    p.drawText(box.adjusted(0, 0, -size * 0.1, -size * 0.08), Qt::AlignRight | Qt::AlignBottom,
               QStringLiteral("K"));
    return pixmap;
}

QPixmap backgroundPicture() {
    QPixmap pixmap(410, 403);
    // The pixmap is not cleared first because the gradient fill below covers every pixel.
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, pixmap.height());
    fill.setColorAt(0, QColor(0, 0, 150));
    fill.setColorAt(1, QColor(0, 0, 60));
    p.fillRect(pixmap.rect(), fill);
    curves(p, QRectF(40, 120, 330, 200), QColor(80, 248, 255), 2.5);
    p.setPen(QColor(255, 248, 80));
    QFont title(QStringLiteral("Serif"));
    title.setPixelSize(46);
    title.setBold(true);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    p.setFont(title);
    p.drawText(QRectF(0, 30, pixmap.width(), 70), Qt::AlignCenter, QStringLiteral("KALVENO"));
    QFont small(QStringLiteral("Sans"));
    small.setPixelSize(14);
    p.setFont(small);
    p.drawText(QRectF(0, 335, pixmap.width(), 24), Qt::AlignCenter,
               QStringLiteral("Software Package for Mortality Measurement"));
    p.drawText(QRectF(0, 358, pixmap.width(), 24), Qt::AlignCenter, QStringLiteral("Version 4.3"));
    return pixmap;
}

}  // namespace kalv::app
