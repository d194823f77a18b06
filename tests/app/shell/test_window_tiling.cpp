// The Window menu's tiling: the workspace's shown, not minimized windows share it evenly.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "common/message_box.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "shell_test_support.h"

using namespace kalv::app;
using kalv::test::ProgramEnvironment;

namespace {

// Each test gets a main window shown normally and resized to 900 by 600, so the tiling splits a
// workspace of a known, fixed size. The QPointer lets the destructor delete through data() even
// when nothing is left to delete.
struct WindowTilingTest : ::testing::Test {
    WindowTilingTest() {
        kalv::test::application();
        main = Main();
        main->showNormal();
        main->resize(900, 600);
    }
    ~WindowTilingTest() override { delete main.data(); }
    // Wraps a plain label in a child window through the main window and shows it, because tiling
    // only arranges shown windows.
    QMdiSubWindow* child(const QString& title) {
        auto* form = new QLabel(title);
        form->setWindowTitle(title);
        QMdiSubWindow* frame = main->addChildWindow(form);
        frame->show();
        return frame;
    }
    ProgramEnvironment env;
    RecordedMessageBoxes boxes;
    QPointer<frmMain> main;
};

}  // namespace

TEST_F(WindowTilingTest, TilesShareTheWorkspaceAndLeaveMinimizedWindowsOut) {
    const struct {
        const char* item;
        bool stacked;  // one above the other, else side by side
    } cases[] = {
        {"mnuWindowTileHorizontal", true},
        {"mnuWindowTileVertical", false},
    };
    // Each case opens three windows and minimizes the middle one, so the tiling must share the
    // workspace between the other two only. Closing all of them at the end lets the next case
    // start from an empty workspace.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        QMdiSubWindow* first = child(QStringLiteral("first"));
        QMdiSubWindow* minimized = child(QStringLiteral("minimized"));
        QMdiSubWindow* second = child(QStringLiteral("second"));
        minimized->showMinimized();
        const QRect minimizedBefore = minimized->geometry();
        main->menuItem(QString::fromLatin1(c.item))->trigger();

        const QRect area = main->mdiArea()->viewport()->rect();
        // The halves use integer division: a viewport 800 wide and 501 high, tiled horizontally,
        // gives first (0,0,800,250) and second (0,250,800,250).
        const QRect expectedFirst = c.stacked ? QRect(0, 0, area.width(), area.height() / 2)
                                              : QRect(0, 0, area.width() / 2, area.height());
        const QRect expectedSecond =
            c.stacked ? QRect(0, area.height() / 2, area.width(), area.height() / 2)
                      : QRect(area.width() / 2, 0, area.width() / 2, area.height());
        EXPECT_EQ(first->geometry(), expectedFirst);
        EXPECT_EQ(second->geometry(), expectedSecond);
        EXPECT_TRUE(minimized->isMinimized());
        // Tiling neither restores the minimized window nor moves its icon.
        EXPECT_EQ(minimized->geometry(), minimizedBefore);
        main->mdiArea()->closeAllSubWindows();
    }
}

// With no child windows, both tiling items must run without failing and must open no window.
TEST_F(WindowTilingTest, TilingAnEmptyWorkspaceIsHarmless) {
    main->menuItem(QStringLiteral("mnuWindowTileHorizontal"))->trigger();
    main->menuItem(QStringLiteral("mnuWindowTileVertical"))->trigger();
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
}
