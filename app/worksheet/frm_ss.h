// The worksheet window: the grid, the document-output pane with its splitter, the two buttons
// and the file labels. A child of the main window's MDI area, or a window of its own until it
// is put there. Its public state is the Worksheet it is.
#pragma once

#include <QWidget>
#include <functional>

#include "worksheet/worksheet.h"

class QLabel;
class QPushButton;
class QTextEdit;

namespace kalv::app {

class WorksheetGridView;

class frmSS : public QWidget, public Worksheet {
    Q_OBJECT
  public:
    explicit frmSS(QWidget* parent = nullptr);
    ~frmSS() override;

    // The grid's widget and the document output's text box.
    WorksheetGridView* gridView() const { return gridView_; }
    QTextEdit* docStyleOutputBox() const { return docBox_; }
    // "Data Entry Help"; its Click belongs to the help commands.
    QPushButton* cmdDataEntryHelp = nullptr;
    QPushButton* cmdShowHideOutput = nullptr;

    // The save-on-close check of the worksheet data files: returns true to keep the window
    // open. Program-wide, installed by the data-file commands.
    static void SetQueryUnload(std::function<bool(frmSS&)> check);

    // The window's design size, 7500 x 4050 twips on this screen: the size of a new window, and
    // of one that is restored or cascaded.
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void applyLayout();
    void showDescription();
    void applyWindowState(int state);
    QWidget* frame();
    int px(double twips) const;
    int twips(int pixels) const;

    WorksheetGridView* gridView_ = nullptr;
    QTextEdit* docBox_ = nullptr;
    QTextEdit* txtComments_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* inputString_ = nullptr;
    QLabel* fileDate_ = nullptr;
    QLabel* appDesc_ = nullptr;
    double twipsPerPixel_ = 15.0;
    bool syncing_ = false;
};

// A new worksheet window shown as a child of the main window (maximised when the option
// MaximizeWorksheets is 1), which makes it the active child; without a main window (tools,
// tests) it is shown as a window of its own.
frmSS* OpenWorksheetWindow();

}  // namespace kalv::app
