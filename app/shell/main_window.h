// frmMain: the program's one top-level frame, a multiple-document window holding every
// worksheet window, with the menu bar, the toolbar, the status bar and the 500 ms timer that
// serves the requests other handlers leave in the program-wide flags.
//
// Other parts reach it through globals().MainForm, as the ProgramWindow it implements.
#pragma once

#include <cstdint>

#include "program/commands.h"
#include "program/program_window.h"

class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;

namespace kalv::app {

// The positions, in twips, that the main window's resize computes for the background picture
// and for the centred getting-started window.
struct CentredPositions {
    std::int32_t backgroundTop = 0;
    std::int32_t backgroundLeft = 0;
    std::int32_t centredTop = 0;
    std::int32_t centredLeft = 0;
};
// From the window's outer size in twips; the background keeps its previous position on an
// axis where the new one would not be greater than 1.
CentredPositions centredPositions(double widthTwips, double heightTwips, double twipsPerPixel,
                                  std::int32_t previousBackgroundTop,
                                  std::int32_t previousBackgroundLeft);

// The caption of a recent-file menu item: "&1 " ... "&4 " and the display label.
QString recentFileCaption(int n, const QString& label);

class frmMain : public ProgramWindow {
    Q_OBJECT

  public:
    static inline const QString kCaption = QStringLiteral(" K A L V E N O    F O R    L I N U X ");

    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The window's load: measures TwipsPerPixel, takes the stored position, reads the settings
    // files and the recent files, builds the per-application tables, sets CurrentInputFile
    // and the find pointers, and starts the timer.
    void Form_Load();

    QMdiSubWindow* addChildWindow(QWidget* form) override;
    QWidget* activeChild() const override;
    QMdiArea* mdiArea() const override { return mdi_; }

    // Menu items and menus by name ("mnuRun", "mnuEdit"); nullptr for an unknown name.
    QAction* menuItem(const QString& name) const;
    QMenu* menu(const QString& name) const;
    QToolBar* toolBar() const { return tbToolBar_; }
    // The two status bar panels: "Status" and the time of day.
    QLabel* statusPanel(int index) const;

    // Runs the command of the toolbar button with this key, under the toolbar's error trap.
    void DispatchToolbarButton(const QString& key);
    // One tick of the 500 ms timer.
    void Timer1_Timer();
    // File > Exit.
    void mnuFileExit_Click();
    // Recomputes the centring positions and moves the centred children.
    void Form_Resize();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QMenu* createPopupMenu() override { return nullptr; }

  private:
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void fillWindowList();
    void arrangeIcons();
    void updateClock();

    QMdiArea* mdi_ = nullptr;
    QToolBar* tbToolBar_ = nullptr;
    QLabel* statusText_ = nullptr;
    QLabel* clock_ = nullptr;
    QTimer* Timer1_ = nullptr;
    QTimer* clockTimer_ = nullptr;
    QList<QAction*> windowListItems_;
};

// Runs a handler that has no error trap of its own, so that a run-time error it lets through
// shows "Run-time error 'n':" with the description instead of ending the program.
void runUntrapped(const std::function<void()>& handler);

}  // namespace kalv::app
