// Pictures of the LIFTB and MATCH worksheet windows, new and after a choice, and of the
// application chooser and the selection window, saved into the build folder (screenshots/) for
// a person to look at; each picture must show every cell in view in its colour and with its
// text, where the grid lays the cell out.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include "applications/frm_application_hotlink.h"
#include "applications/frm_application_selection.h"
#include "applications_test_support.h"
#include "screenshot_checks.h"
#include "worksheet/frm_ss.h"

namespace kalv::app {
namespace {

class Screenshots : public test::ApplicationTest {
  protected:
    void SetUp() override {
        test::ApplicationTest::SetUp();
        test::application();
        QDir().mkpath(folder());
    }
    static QString folder() { return QStringLiteral(KALV_BIN_DIR "/../screenshots/"); }

    // Saves the window and checks that the picture shows each cell in view where it lies.
    static void save(frmSS& form, const QString& name) {
        form.resize(1100, 760);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QApplication::processEvents();
        const QImage image = form.grab().toImage();
        ASSERT_TRUE(image.save(folder() + name));
        test::expectCellsShown(image, form, name);
    }
};

TEST_F(Screenshots, Liftb) {
    frmSS* form = BuildWorksheet(10);
    ASSERT_NE(form, nullptr);
    save(*form, QStringLiteral("liftb_new.png"));
    ASSERT_TRUE(test::choose(*form, 4, 2, QStringLiteral("q(x,n)")));
    ASSERT_TRUE(test::choose(*form, 3, 2, QStringLiteral("Females")));
    form->SS.SetText(9, 1, QStringLiteral("0.0345"));
    form->SS.Select(0, 1);
    save(*form, QStringLiteral("liftb_qxn.png"));
    delete form;
}

TEST_F(Screenshots, Match) {
    frmSS* form = BuildWorksheet(11);
    ASSERT_NE(form, nullptr);
    save(*form, QStringLiteral("match_new.png"));
    ASSERT_TRUE(test::choose(*form, 4, 2, QStringLiteral("User-Defined Model")));
    ASSERT_TRUE(test::choose(*form, 9, 2, QStringLiteral("q(x,n)")));
    form->SS.Select(0, 1);
    save(*form, QStringLiteral("match_user_defined.png"));
    delete form;
}

// The chooser on its first group and on a group of six, and the selection window.
TEST_F(Screenshots, Choosers) {
    frmApplicationHotlink chooser;
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    ASSERT_TRUE(chooser.grab().save(folder() + QStringLiteral("chooser_all.png")));
    chooser.Option(5)->click();
    chooser.VScrollApp2()->setValue(2);
    QApplication::processEvents();
    ASSERT_TRUE(chooser.grab().save(folder() + QStringLiteral("chooser_group5.png")));
    frmApplicationSelection selection;
    selection.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&selection));
    ASSERT_TRUE(selection.grab().save(folder() + QStringLiteral("selection.png")));
}

}  // namespace
}  // namespace kalv::app
