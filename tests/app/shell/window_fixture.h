// A main window with worksheet windows in it, for the tests of the commands that act on the
// active worksheet. The window is shown (offscreen), not loaded: no settings, no timer. The
// globals start fresh, as at start-up.
#pragma once

#include <QMdiArea>
#include <QMdiSubWindow>
#include <memory>

#include "program/globals.h"
#include "shell/main_window.h"
#include "shell_test_support.h"
#include "worksheet/frm_ss.h"

namespace kalv::test {

class MainWindowFixture {
  public:
    MainWindowFixture() {
        application();
        resetGlobals();
        env.useFolders();
        main = new app::frmMain;
        app::globals().MainForm = main;
        main->show();
    }
    ~MainWindowFixture() {
        closeLoadedForms();
        app::globals().MainForm = nullptr;
        delete main;
    }

    // A worksheet window with this caption, made the active child.
    app::frmSS* addWorksheet(const QString& caption) {
        auto* ws = new app::frmSS;
        ws->Caption.Set(caption);
        QMdiSubWindow* frame = main->addChildWindow(ws);
        frame->show();
        main->mdiArea()->setActiveSubWindow(frame);
        return ws;
    }
    void activate(app::frmSS* ws) {
        main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(ws->parentWidget()));
    }

    ProgramEnvironment env;
    app::frmMain* main = nullptr;
};

}  // namespace kalv::test
