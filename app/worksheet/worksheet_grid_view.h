// The worksheet grid on the screen: draws a worksheet's grid model and passes the user's keys,
// clicks and typing to the worksheet's handlers. It keeps no state of its own beyond the open
// cell editor; everything it shows is read from the model when it paints.
#pragma once

#include <QAbstractScrollArea>
#include <QPointer>

namespace kalv::app {

class Worksheet;
class WorksheetModel;

class WorksheetGridView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit WorksheetGridView(Worksheet& worksheet, QWidget* parent = nullptr);
    ~WorksheetGridView() override;

    // Twips in one pixel on this screen (15 at 96 dots per inch).
    double twipsPerPixel() const { return twipsPerPixel_; }
    // The cell under a point of the viewport, {-1, -1} outside the cells.
    std::pair<int, int> cellAt(const QPoint& viewportPos) const;
    // The rectangle of a cell in viewport pixels.
    QRect cellRect(int row, int col) const;
    // The open cell editor (a line edit or a combo box), nullptr while none is open.
    QWidget* editor() const { return editor_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void modelChanged();
    void syncScrollBars();
    void syncEditor();
    void openEditor();
    void closeEditor();
    int px(double twips) const;
    double twips(int pixels) const;
    int resizeEdgeAt(const QPoint& pos, bool& isColumn) const;

    Worksheet& ws_;
    WorksheetModel& grid_;
    double twipsPerPixel_ = 15.0;
    QPointer<QWidget> editor_;
    bool syncing_ = false;
    bool selecting_ = false;
    int resizing_ = -1;  // row or column whose edge is being dragged
    bool resizingColumn_ = false;
    int resizeStart_ = 0;
    int resizeStartSize_ = 0;
};

// Virtual key code and shift state of a Qt key event, as the worksheet's handlers take them
// (0 for a key they do not know).
int keyCodeOf(const QKeyEvent& event);
int shiftStateOf(Qt::KeyboardModifiers modifiers);

}  // namespace kalv::app
