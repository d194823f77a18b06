// All twenty applications open: from the Application menu, from File New through the chooser,
// and as kalveno-sheet prints them without a display.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMdiArea>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScrollBar>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "applications/catalogue.h"
#include "applications/frm_application_hotlink.h"
#include "applications_test_support.h"
#include "shell/main_window.h"
#include "worksheet/frm_ss.h"

namespace kalv::app {
namespace {

// Posts a zero-delay timer that runs step on the active modal widget once that widget is a T, and
// otherwise posts itself again; because it only acts from the event loop, it can be armed before
// the call that shows the dialog and still reach the dialog while it is up.
template <class T>
void whenShown(std::function<void(T&)> step) {
    // The lambda holds its own copy of step, so each reposted timer carries the step with it.
    QTimer::singleShot(0, [step] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            step(*w);
            return;
        }
        // No T is showing yet, so the check is tried again on a later pass of the event loop.
        whenShown<T>(step);
    });
}

// Each test gets a new main window, registered in globals as MainForm and shown, so menu actions
// and the active child both refer to it; TearDown deletes it and then clears the global.
class AllApplications : public test::ApplicationTest {
  protected:
    void SetUp() override {
        test::ApplicationTest::SetUp();
        test::application();
        main = new frmMain;
        globals().MainForm = main;
        main->show();
    }
    void TearDown() override {
        delete main;
        globals().MainForm = nullptr;
    }
    // The worksheet that just opened is the application's, laid out by its template.
    void expectOpened(int code, int windows) {
        // Tags every failure below with the application's short name.
        SCOPED_TRACE(ApplicationShortName(code).toStdString());
        // Worksheets are never closed between openings, so after the nth opening n subwindows are
        // expected.
        ASSERT_EQ(main->mdiArea()->subWindowList().size(), windows);
        // A fatal assertion here ends only this helper, not the calling test.
        auto* ws = main->activeChildAs<frmSS>();
        ASSERT_NE(ws, nullptr);
        // FrameValues gives the template's expected row and column counts, lower-grid start and
        // caption prefix.
        const TemplateFrameValues& v = FrameValues(code);
        EXPECT_EQ(ws->TabIndex, code);
        EXPECT_EQ(ws->SS.Rows(), v.rows);
        EXPECT_EQ(ws->SS.Cols(), v.cols);
        EXPECT_EQ(ws->StartLowerGrid, v.startLowerGrid);
        // The caption goes on after the literal with the untitled name (the print test sees
        // "Untitled1)" there), so only its start is compared.
        EXPECT_TRUE(ws->Caption.Get().startsWith(v.captionLiteral));
        EXPECT_EQ(ws->SS.Text(1, 0), "TITLE:");
        EXPECT_TRUE(ws->isVisible());
    }
    frmMain* main = nullptr;
};

// Opens codes 1 to kApplicationCount in turn through the menu item named "mnu" plus the short
// name.
TEST_F(AllApplications, ApplicationMenu) {
    for (int code = 1; code <= kApplicationCount; ++code) {
        // The shared comment-slot flags are cleared so every opening starts from the same flags,
        // however many worksheets are already open.
        globals().CommentSlotUsed.fill(false);
        QAction* item = main->menuItem(QStringLiteral("mnu") + ApplicationShortName(code));
        ASSERT_NE(item, nullptr) << code;
        item->trigger();
        expectOpened(code, code);
    }
}

// The chooser lists applications alphabetically: scroll position p selects order[p - 1], so
// position 1 opens the first code of that list.
TEST_F(AllApplications, FileNewThroughTheChooser) {
    const auto& order = ApplicationsInAlphabeticalOrder();
    for (int position = 1; position <= kApplicationCount; ++position) {
        globals().CommentSlotUsed.fill(false);
        // Armed before the New action so that, once the chooser shows, it scrolls to the position
        // and presses Select.
        whenShown<frmApplicationHotlink>([position](frmApplicationHotlink& w) {
            w.VScrollApp2()->setValue(position);
            w.cmdSelect(1)->click();
        });
        main->menuItem(QStringLiteral("mnuNew"))->trigger();
        const int code = order[static_cast<std::size_t>(position - 1)];
        EXPECT_EQ(globals().SelectedApplication, ApplicationShortName(code));
        expectOpened(code, position);
    }
}

// Runs the command-line program once per application with every display variable removed, so it
// must run without a display, and reads its standard output as JSON.
TEST(KalvenoSheetAll, PrintsEveryApplication) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    for (int code = 1; code <= kApplicationCount; ++code) {
        const QString name = ApplicationShortName(code);
        SCOPED_TRACE(name.toStdString());
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KALV_BIN_DIR "/kalveno-sheet"),
                {QStringLiteral("--new"), name, QStringLiteral("--dump")});
        // Each run gets 30 seconds; a timeout, crash or nonzero exit stops the test, the last
        // printing standard error.
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        QJsonParseError error;
        const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput(), &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError);
        const TemplateFrameValues& v = FrameValues(code);
        // Each run is a new process, so its worksheet is the first untitled one.
        EXPECT_EQ(o["caption"].toString(), v.captionLiteral + "Untitled1)");
        EXPECT_EQ(o["rows"].toInt(), v.rows);
        EXPECT_EQ(o["cols"].toInt(), v.cols);
        EXPECT_EQ(o["start_lower_grid"].toInt(), v.startLowerGrid);
        EXPECT_FALSE(o["cells"].toArray().isEmpty());
    }
}

}  // namespace
}  // namespace kalv::app
