/*
 * Draws every toolbar picture and the main window's icon at run time, each into a transparent
 * 32-pixel pixmap. Each public function hands a drawing routine to drawn, which sets up the
 * painter, runs the routine and wraps the pixmap as an icon. The routines therefore only pick
 * brushes and draw in 0 to 32 coordinates. page and printer are shapes shared by several icons,
 * and a shape drawn later covers earlier ones where they overlap.
 */
#include "shell/toolbar_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace kalv::app {

namespace {

constexpr int kSize = 32;  // drawn at twice the usual size, scaled down crisply

// Antialiasing and the dark pen 1.6 wide hold for the whole routine unless the routine replaces
// them. A new painter is made for every icon, so one icon's pen change never reaches another.
QIcon drawn(const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.6));
    draw(p);
    return QIcon(pixmap);
}

// Draws a white page with its top right corner folded down, the fold being 30% of the width. For
// newIcon's rect (7, 3, 18, 26) the fold is 5.4, so the cut runs from (19.6, 3) to (25, 8.4). The
// white brush makes a later page hide whatever lies under it.
void page(QPainter& p, QRectF r, bool lines) {
    QPainterPath path;
    const double fold = r.width() * 0.3;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
    // Text lines start 4 below the fold and repeat every 4 while above the bottom minus 3. For the
    // rect (4, 3, 15, 20) that gives y = 11.5, 15.5 and 19.5, each line running from x 8 to 15.
    if (lines)
        for (double y = r.top() + fold + 4; y < r.bottom() - 3; y += 4)
            p.drawLine(QPointF(r.left() + 4, y), QPointF(r.right() - 4, y));
}

// The paper is drawn first so the grey body hides its lower part, and the output sheet is drawn
// last so it lies over the body and shows below it.
void printer(QPainter& p) {
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 4, 14, 10));
    p.setBrush(QColor(170, 170, 170));
    p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 20, 14, 9));
}

}  // namespace

QIcon newIcon() {
    return drawn([](QPainter& p) { page(p, QRectF(7, 3, 18, 26), false); });
}

QIcon openIcon() {
    return drawn([](QPainter& p) {
        p.setBrush(QColor(240, 200, 80));
        p.drawRect(QRectF(3, 9, 24, 18));
        p.drawRect(QRectF(3, 6, 10, 4));
        p.setBrush(QColor(250, 225, 120));
        QPolygonF flap({QPointF(7, 14), QPointF(30, 14), QPointF(27, 27), QPointF(3, 27)});
        p.drawPolygon(flap);
    });
}

QIcon saveIcon() {
    return drawn([](QPainter& p) {
        p.setBrush(QColor(60, 90, 170));
        p.drawRect(QRectF(4, 4, 24, 24));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 4, 14, 9));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(8, 18, 16, 10));
    });
}

QIcon printIcon() { return drawn(printer); }

QIcon printDocumentIcon() {
    return drawn([](QPainter& p) {
        printer(p);
        p.drawLine(QPointF(11, 23), QPointF(21, 23));
        p.drawLine(QPointF(11, 26), QPointF(21, 26));
    });
}

QIcon cutIcon() {
    return drawn([](QPainter& p) {
        p.drawLine(QPointF(9, 4), QPointF(21, 22));
        p.drawLine(QPointF(23, 4), QPointF(11, 22));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(9, 25), 4.5, 4.5);
        p.drawEllipse(QPointF(23, 25), 4.5, 4.5);
    });
}

QIcon copyIcon() {
    return drawn([](QPainter& p) {
        // The second page is drawn after the first and offset by (9, 6), so it covers the first
        // page's lower right part.
        page(p, QRectF(4, 3, 15, 20), false);
        page(p, QRectF(13, 9, 15, 20), false);
    });
}

QIcon copyDocumentIcon() {
    return drawn([](QPainter& p) {
        page(p, QRectF(4, 3, 15, 20), true);
        page(p, QRectF(13, 9, 15, 20), true);
    });
}

QIcon pasteIcon() {
    return drawn([](QPainter& p) {
        p.setBrush(QColor(180, 130, 70));
        p.drawRoundedRect(QRectF(5, 5, 20, 24), 2, 2);
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(10, 2, 10, 6));
        page(p, QRectF(14, 12, 14, 18), false);
    });
}

QIcon runIcon() {
    return drawn([](QPainter& p) {
        p.setBrush(QColor(40, 160, 60));
        p.drawPolygon(QPolygonF({QPointF(8, 4), QPointF(27, 16), QPointF(8, 28)}));
    });
}

QIcon chartIcon() {
    return drawn([](QPainter& p) {
        p.drawLine(QPointF(4, 4), QPointF(4, 28));
        p.drawLine(QPointF(4, 28), QPointF(29, 28));
        p.setBrush(QColor(70, 110, 200));
        // Each bar's top plus its height is 28, so all three bars stand on the horizontal axis.
        p.drawRect(QRectF(8, 16, 5, 12));
        p.setBrush(QColor(200, 70, 70));
        p.drawRect(QRectF(15, 8, 5, 20));
        p.setBrush(QColor(70, 170, 90));
        p.drawRect(QRectF(22, 12, 5, 16));
    });
}

QIcon findIcon() {
    return drawn([](QPainter& p) {
        p.setBrush(QColor(220, 235, 250));
        p.drawEllipse(QPointF(13, 13), 8, 8);
        p.setPen(QPen(QColor(40, 40, 40), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(19, 19), QPointF(28, 28));
    });
}

QIcon programIcon() {
    return drawn([](QPainter& p) {
        p.setBrush(QColor(0, 0, 192));
        p.drawRoundedRect(QRectF(2, 2, 28, 28), 5, 5);
        p.setPen(QPen(QColor(255, 248, 80), 3));
        p.drawLine(QPointF(10, 8), QPointF(10, 24));
        p.drawLine(QPointF(22, 8), QPointF(11, 16));
        p.drawLine(QPointF(13, 15), QPointF(22, 24));
    });
}

}  // namespace kalv::app
