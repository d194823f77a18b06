// The program's main window as the rest of the program sees it: the multiple-document frame
// that holds the worksheets and the other child windows, and the parent of the program's
// dialogs. The shell's main window implements it; other parts reach it through
// globals().MainForm:
//     ProgramWindow* main = globals().MainForm;
//     QMdiSubWindow* frame = main->addChildWindow(worksheet);   // then show it
//     auto* ws = main->activeChildAs<frmSS>();                   // nullptr if none
#pragma once

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace kalv::app {

class ProgramWindow : public QMainWindow {
  public:
    using QMainWindow::QMainWindow;

    // Adds a child window (a worksheet, the getting-started window ...) to the workspace and
    // returns its frame, not yet shown: show it with show() or showMaximized().
    virtual QMdiSubWindow* addChildWindow(QWidget* form) = 0;
    // The form of the active child window; nullptr when there is none.
    virtual QWidget* activeChild() const = 0;
    template <class T>
    T* activeChildAs() const {
        return qobject_cast<T*>(activeChild());
    }
    virtual QMdiArea* mdiArea() const = 0;
};

}  // namespace kalv::app
