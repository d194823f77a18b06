// The print preview window: it owns the program's one print document (VP), shows it page by
// page at a zoom, pages and zooms through its navigation bar, and prints a page range of it.
// Closing it hides it; it lives until the program ends.
#pragma once

#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include "print/print_document.h"

class QPushButton;

namespace kalv::app {

class VPNavBar;

// Where the window's controls go for its inner size (twips, halves to even): the preview, and
// the left edges of Print Page, Close and the navigation bar, whose tops stay at 0.
struct PreviewLayout {
    int previewLeft = 100, previewTop = 500, previewWidth = 0, previewHeight = 0;
    int printPageLeft = 0, closeLeft = 0, navBarLeft = 0;
    bool operator==(const PreviewLayout&) const = default;
};
PreviewLayout PreviewLayoutFor(double innerWidth, double innerHeight);

// Where a window whose outer rectangle (frame included) is `outer` stands wholly within the
// screen's available area: moved in, and made smaller only where it is larger than the area.
QRect KeptOnScreen(const QRect& outer, const QRect& available);

// The pages of the document as the zoom shows them, from the previewed page on.
class PreviewPane : public QScrollArea {
    Q_OBJECT
  public:
    explicit PreviewPane(PrintDocument& document, QWidget* parent = nullptr);
    // Pixels per twip at the document's zoom for the pane's size.
    double Scale() const;
    // Lays the pages out again after the document, its zoom or the pane's size changed.
    void Refresh();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    PrintDocument& document_;
    QWidget* pages_ = nullptr;
};

class frmPrintPreview : public QWidget {
    Q_OBJECT
  public:
    explicit frmPrintPreview(QWidget* owner = nullptr);

    PrintDocument VP;
    QPushButton* cmdPrintCurrentPage = nullptr;
    QPushButton* cmdClose = nullptr;
    VPNavBar* VPNav = nullptr;
    PreviewPane* Preview = nullptr;

    // Print Page: a page range of the document, the previewed page offered.
    void cmdPrintCurrentPage_Click();

    // Shows the window wholly on its screen (the first time centred over the main window, later
    // where the user left it, moved onto the screen as far as needed), in front of the
    // program's other windows and active.
    void ShowInFront();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void placeOnScreen();
    bool placed_ = false;
};

// The preview window, loaded (hidden, owned by the main window) on first use.
frmPrintPreview& PrintPreviewWindow();
// The program's print document, on the preview window.
PrintDocument& VP();
// Hides the preview window when it is loaded.
void HidePrintPreview();

}  // namespace kalv::app
