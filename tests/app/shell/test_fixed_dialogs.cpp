// The dialogs with a fixed border: the window manager is told that they have no minimise or
// maximise box and that their size cannot change.
#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>
#include <functional>
#include <memory>

#include "shell/about_box.h"
#include "shell/options_dialog.h"
#include "shell_test_support.h"

using namespace kalv::app;

namespace {

// Each dialog is checked only after it is shown and exposed, so the flags and sizes read are those
// of a window the window manager has mapped; ASSERT ends the test at the first dialog that never
// appears.
TEST(FixedDialogs, HaveNoMinimiseOrMaximiseBoxAndKeepTheirSize) {
    kalv::test::application();
    kalv::test::ProgramEnvironment env;
    env.useFolders();
    // Each entry pairs a trace name with a factory, so every dialog is built fresh inside the loop
    // and deleted by its unique_ptr when its pass ends.
    const std::pair<const char*, std::function<std::unique_ptr<QDialog>()>> dialogs[] = {
        {"Options", [] { return std::make_unique<frmOptions>(); }},
        {"About", [] { return std::make_unique<frmAbout>(); }},
    };
    for (const auto& [name, make] : dialogs) {
        SCOPED_TRACE(name);
        std::unique_ptr<QDialog> dialog = make();
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        const Qt::WindowFlags flags = dialog->windowFlags();
        // CustomizeWindowHint drops the default decorations, so only the hints set beside it
        // remain: title and close box, but no minimise or maximise box.
        EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
        EXPECT_TRUE(flags & Qt::WindowTitleHint);
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        // A size cannot change when the minimum equals the maximum, and the shown size must be
        // that same size.
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
        EXPECT_EQ(dialog->size(), dialog->minimumSize());
        dialog->hide();
    }
}

}  // namespace
