// Pictures of the PROJCT and CEBCS worksheet windows, new and after choices and typed years,
// saved into the build folder (screenshots/) for a person to look at; each picture must show
// every cell in view in its colour and with its text, where the grid lays the cell out.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTest>

#include "applications_test_support.h"
#include "screenshot_checks.h"
#include "worksheet/frm_ss.h"

namespace kalv::app {
namespace {

class PopulationScreenshots : public test::ApplicationTest {
  protected:
    void SetUp() override {
        test::ApplicationTest::SetUp();
        test::application();
        QDir().mkpath(folder());
    }
    static QString folder() { return QStringLiteral(KALV_BIN_DIR "/../screenshots/"); }

    static void save(frmSS& form, const QString& name) {
        form.resize(1250, 800);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QApplication::processEvents();
        const QImage image = form.grab().toImage();
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.save(folder() + name));
        test::expectCellsShown(image, form, name);
    }
};

TEST_F(PopulationScreenshots, Projct) {
    frmSS* form = BuildWorksheet(14);
    ASSERT_NE(form, nullptr);
    save(*form, QStringLiteral("projct_new.png"));
    ASSERT_TRUE(test::choose(*form, 9, 3, QStringLiteral("75+")));
    form->SS.SetText(3, 3, QStringLiteral("2000"));
    form->SS.SetText(6, 3, QStringLiteral("2010"));
    form->SS.Select(0, 1);
    save(*form, QStringLiteral("projct_75_2000_2010.png"));
    form->SS.SetLeftCol(9);
    save(*form, QStringLiteral("projct_periods.png"));
    delete form;
}

TEST_F(PopulationScreenshots, Cebcs) {
    frmSS* form = BuildWorksheet(3);
    ASSERT_NE(form, nullptr);
    save(*form, QStringLiteral("cebcs_new.png"));
    ASSERT_TRUE(test::choose(*form, 5, 1, QStringLiteral("June")));
    ASSERT_TRUE(test::choose(*form, 7, 1, QStringLiteral("By Duration of Marriage")));
    form->SS.SetText(14, 2, QStringLiteral("0.5"));
    form->SS.SetText(14, 3, QStringLiteral("0.45"));
    form->SS.Select(0, 1);
    save(*form, QStringLiteral("cebcs_duration.png"));
    delete form;
}

}  // namespace
}  // namespace kalv::app
