// The preview's navigation bar: a zoom box, a page scroll bar and a page label, kept in step
// with the print document that it is bound to. The rules are pure functions, so that they are
// checked without a window.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QScrollBar;

namespace kalv::app {

class PrintDocument;

// The number before the first "%" of a text (the whole text when it has none), read as a
// leading number; 0 when there is none or it does not fit a double.
double GetVal(const QString& text);

// What a text typed or chosen in the zoom box asks for: a percentage (above 0, held within
// the preview's range of 5 to 1000 percent), a zoom mode, or nothing (both 0).
struct ZoomRequest {
    double percent = 0;
    int mode = 0;
    bool operator==(const ZoomRequest&) const = default;
};
ZoomRequest ZoomRequestOf(const QString& text);

// The bar as Synchronize sets it for a document's state.
struct NavBarView {
    int value = 1, minimum = 1, maximum = 1, pageStep = 1;
    QString pageLabel;
    int zoomItem = -1;  // the list entry chosen; -1: zoomText is the box's text
    QString zoomText;
    bool operator==(const NavBarView&) const = default;
};
NavBarView NavBarViewOf(int pageCount, int pagesShown, int previewPage, int zoomMode, double zoom);

// The zoom box's list, in order.
const QStringList& ZoomListItems();

class VPNavBar : public QWidget {
    Q_OBJECT
  public:
    explicit VPNavBar(QWidget* parent = nullptr);

    PrintDocument* vpcontrol() const { return vpcontrol_; }
    // Binds the bar to a document and synchronises it once.
    void setVpcontrol(PrintDocument* vNewValue);
    // Brings the scroll bar, the page label and the zoom box in line with the document.
    void Synchronize();

    QLabel* lblZoom = nullptr;
    QComboBox* cmbZoom = nullptr;
    QScrollBar* scrlPage = nullptr;
    QLabel* lblPage = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void layOut();
    void scrlPage_Change(int value);
    void cmbZoom_Click();

    QPointer<PrintDocument> vpcontrol_;
    bool busy_ = false;
};

}  // namespace kalv::app
