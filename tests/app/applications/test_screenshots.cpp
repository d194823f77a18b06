// Pictures of the LIFTB and MATCH worksheet windows, new and after a choice, and of the
// application chooser and the selection window, saved into the build folder (screenshots/) for
// a person to look at; each picture must show every cell in view in its colour and with its
// text, where the grid lays the cell out.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <vector>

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

// Each visible part of a window lies wholly inside the window's picture, no two overlap, and each
// shows dark pixels of its caption inside its own rectangle.
void expectPartsShown(QWidget& window, const QImage& picture, const std::vector<QWidget*>& parts,
                      const char* name) {
    std::vector<QRect> placed;
    for (QWidget* part : parts) {
        if (part == nullptr || !part->isVisibleTo(&window)) continue;
        const QRect rect(part->mapTo(&window, QPoint(0, 0)), part->size());
        EXPECT_TRUE(picture.rect().contains(rect)) << name;
        for (const QRect& other : placed) EXPECT_FALSE(rect.intersects(other)) << name;
        placed.push_back(rect);
        int dark = 0;
        const QRect inside = rect.intersected(picture.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                dark += qGray(picture.pixel(x, y)) < 110;
        EXPECT_GT(dark, 0) << name << ": a part shows no caption";
    }
    EXPECT_GE(placed.size(), 5u) << name;
}

// The chooser on its first group and on a group of six, and the selection window: their group
// choices, slot buttons and application buttons shown inside them.
TEST_F(Screenshots, Choosers) {
    frmApplicationHotlink chooser;
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    std::vector<QWidget*> chooserParts;
    for (int group = 0; group < 8; ++group) chooserParts.push_back(chooser.Option(group));
    for (int k = 1; k <= ApplicationChooserState::kSlots; ++k)
        chooserParts.push_back(chooser.cmdSelect(k));
    QImage picture = chooser.grab().toImage();
    ASSERT_TRUE(picture.save(folder() + QStringLiteral("chooser_all.png")));
    expectPartsShown(chooser, picture, chooserParts, "chooser_all.png");
    chooser.Option(5)->click();
    chooser.VScrollApp2()->setValue(2);
    QApplication::processEvents();
    picture = chooser.grab().toImage();
    ASSERT_TRUE(picture.save(folder() + QStringLiteral("chooser_group5.png")));
    expectPartsShown(chooser, picture, chooserParts, "chooser_group5.png");
    frmApplicationSelection selection;
    selection.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&selection));
    std::vector<QWidget*> selectionParts = {selection.cmdNone(), selection.cmdViewDescriptions()};
    for (int i = 0; i < 20; ++i) selectionParts.push_back(selection.applicationButton(i));
    picture = selection.grab().toImage();
    ASSERT_TRUE(picture.save(folder() + QStringLiteral("selection.png")));
    expectPartsShown(selection, picture, selectionParts, "selection.png");
}

}  // namespace
}  // namespace kalv::app
