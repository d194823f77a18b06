// The application catalogue, the chooser that File New shows, and the selection window of the
// import of earlier-version files.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <functional>

#include "applications/catalogue.h"
#include "applications/frm_application_hotlink.h"
#include "applications/frm_application_selection.h"
#include "applications_test_support.h"
#include "program/commands.h"
#include "shell/main_window.h"
#include "worksheet/frm_ss.h"

namespace kalv::app {
namespace {

// Runs `step` on the modal window of type T as soon as it is shown.
template <class T>
void chooserWhenShown(std::function<void(T&)> step) {
    // QTimer::singleShot with a zero delay queues the check for the next pass of the event loop.
    // That pass only comes once the code under test enters its modal loop, so the caller queues
    // the step before the call that shows the window. If the active modal widget is not yet a T,
    // the lambda queues itself again, so it keeps polling until one appears. The step then runs
    // once, on the first T found.
    QTimer::singleShot(0, [step] {
        // qobject_cast gives null both when no window is modal and when another type is. An
        // example is the selection window, which is still active while a nested chooser is
        // awaited.
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            step(*w);
            return;
        }
        chooserWhenShown<T>(step);
    });
}

TEST(Catalogue, TwentyApplications) {
    // Code 0 and code 21 lie outside the catalogue, and each of their texts is empty.
    EXPECT_EQ(ApplicationShortName(0), "");
    EXPECT_EQ(ApplicationTitle(0), "");
    EXPECT_EQ(ApplicationDescription(0), "");
    EXPECT_EQ(ApplicationShortName(21), "");
    for (int code = 1; code <= kApplicationCount; ++code) {
        // Every short name must lead back to its own code through ApplicationCode.
        EXPECT_EQ(ApplicationCode(ApplicationShortName(code)), code);
        EXPECT_FALSE(ApplicationTitle(code).isEmpty()) << code;
        EXPECT_FALSE(ApplicationDescription(code).isEmpty()) << code;
    }
    EXPECT_EQ(ApplicationCode(QStringLiteral("liftb")), 0);  // names compare exactly
    // NONE is the selection window's answer for no application, so it has no code in the
    // catalogue.
    EXPECT_EQ(ApplicationCode(QStringLiteral("NONE")), 0);
    EXPECT_EQ(ApplicationShortName(19), "CORMOR");
    EXPECT_EQ(ApplicationTitle(11),
              "Model Life Table.  Level Is Set By Matching To Mortality Value");
    EXPECT_TRUE(ApplicationDescription(5).startsWith("Calculation of a \"model\" life table"));
    EXPECT_TRUE(ApplicationDescription(11).contains("levels of mortality.  As the"));
    // The catalogue's description for code 18 is the very text of that application's template
    // frame.
    EXPECT_EQ(ApplicationDescription(18), FrameValues(18).description);
}

TEST(Catalogue, ClassificationGroups) {
    // Group 1 lists all twenty codes in the order of their names. Every other group keeps that
    // same order. For example, group 3's members 2, 6, 19, 11 and 20 stand 2nd, 6th, 7th, 12th and
    // 18th in group 1.
    const std::pair<int, std::vector<int>> groups[] = {
        {1, {1, 2, 3, 4, 5, 6, 19, 7, 8, 9, 10, 11, 12, 13, 14, 18, 15, 20, 16, 17}},
        {2, {10, 15}},
        {3, {2, 6, 19, 11, 20}},
        {4, {9, 16}},
        {5, {1, 3, 5, 12, 18, 17}},
        {6, {7, 8}},
        {7, {4, 13, 14}},
    };
    // Comparing vectors checks the order of the members as well as which ones are present.
    for (const auto& [g, members] : groups) EXPECT_EQ(Group(g).members, members) << g;
    EXPECT_EQ(Group(1).caption, "Show all in alphabetical order");
    EXPECT_EQ(Group(7).caption, "Other");
}

std::vector<QString> shortNames(const ApplicationChooserState& s) {
    std::vector<QString> names;
    // The chooser shows five slots, numbered 1 to 5.
    for (int k = 1; k <= 5; ++k) names.push_back(s.Slots[k].shortName);
    return names;
}

std::vector<bool> visible(const ApplicationChooserState& s) {
    std::vector<bool> v;
    for (int k = 1; k <= 5; ++k) v.push_back(s.Slots[k].visible);
    return v;
}

TEST(ChooserState, LoadsOnTheFirstGroupAndChoosesNothing) {
    globals().SelectedApplication = QStringLiteral("LIFTB");
    ApplicationChooserState s;
    // Load clears any earlier choice and opens on group 1 at its first member. scrollMax equals
    // the group's member count.
    s.Load();
    EXPECT_EQ(globals().SelectedApplication, "");
    EXPECT_EQ(s.group, 1);
    EXPECT_EQ(s.scrollMax, 20);
    // Codes 1 to 5 happen to be the first five names in alphabetical order.
    EXPECT_EQ(shortNames(s), (std::vector<QString>{"BENHR", "BESTFT", "CEBCS", "CENCT", "COMBIN"}));
    EXPECT_EQ(s.Slots[1].title, ApplicationTitle(1));
    EXPECT_EQ(s.Slots[5].description, ApplicationDescription(5));
}

TEST(ChooserState, Paging) {
    ApplicationChooserState s;
    s.Load();
    // A scroll value v puts the group's v-th member in slot 1. Here member 20 of group 1, WIDOW,
    // is shown, and the four slots past the end are emptied and hidden.
    s.Scroll(1, 20);
    EXPECT_EQ(shortNames(s), (std::vector<QString>{"WIDOW", "", "", "", ""}));
    EXPECT_EQ(visible(s), (std::vector<bool>{true, false, false, false, false}));
    // Whichever bar Scroll names, both entries of scrollValue end up equal.
    EXPECT_EQ(s.scrollValue, (std::array<int, 2>{20, 20}));

    s.ApplyGroup(5);
    EXPECT_EQ(s.scrollMax, 6);
    s.Scroll(0, 2);
    // Group 5 at value 2 shows its members 2 to 6, which are codes 3, 5, 12, 18 and 17.
    EXPECT_EQ(shortNames(s), (std::vector<QString>{"CEBCS", "COMBIN", "ORPHAN", "QFIVE", "WIDOW"}));
    EXPECT_EQ(s.scrollValue, (std::array<int, 2>{2, 2}));

    // A group chosen while the list is scrolled starts again at its first member.
    s.ApplyGroup(3);
    EXPECT_EQ(s.scrollValue, (std::array<int, 2>{1, 1}));
    EXPECT_EQ(shortNames(s),
              (std::vector<QString>{"BESTFT", "COMPAR", "CORMOR", "MATCH", "TIMSER"}));

    s.ApplyGroup(2);
    EXPECT_EQ(shortNames(s), (std::vector<QString>{"LIFTB", "STABLE", "", "", ""}));
    EXPECT_EQ(visible(s), (std::vector<bool>{true, true, false, false, false}));
    s.ApplyGroup(7);
    // Group 7 has three members (4, 13 and 14), so value 3 shows only code 14.
    EXPECT_EQ(s.scrollMax, 3);
    s.Scroll(1, 3);
    EXPECT_EQ(shortNames(s), (std::vector<QString>{"PROJCT", "", "", "", ""}));
}

TEST(ChooserLayout, FollowsTheWindowsSize) {
    const ChooserLayout wide = LayOutChooser(12000, 9000);
    // label1Left is W / 2 - 2550, so 12000 / 2 - 2550 = 3450.
    EXPECT_EQ(wide.label1Left, 3450);
    EXPECT_EQ(wide.option1Left, 4750);
    EXPECT_EQ(wide.leftColumnLeft, 3250);
    EXPECT_EQ(wide.rightColumnLeft, 6250);
    EXPECT_EQ(wide.groupBoxLeft, 2845);
    EXPECT_EQ(wide.lblGroupBoxLeft, 4250);
    EXPECT_EQ(wide.scrollTop, 2250);
    EXPECT_EQ(wide.scrollHeight, 9000 - 2250 - 100);
    EXPECT_EQ(wide.scrollLeft, 12000 - 275);
    EXPECT_EQ(wide.textWidth, 12000 - 2100);
    EXPECT_EQ(wide.openLeft, 12000 - 1100);
    const ChooserLayout narrow = LayOutChooser(1000, 2);
    // Small sizes stop at floors instead of going negative. By the formula label1Left would be
    // -2050, but it is 100. textWidth would be 1000 - 2100, but it is 1.
    EXPECT_EQ(narrow.label1Left, 100);
    EXPECT_EQ(narrow.option1Left, 1510);
    EXPECT_EQ(narrow.scrollTop, 1);
    EXPECT_EQ(narrow.textWidth, 1);
    EXPECT_EQ(narrow.scrollLeft, 725);
    // Halves go to the even neighbour: W / 2 - 2550 = 1747.5.
    EXPECT_EQ(LayOutChooser(8595, 7695).label1Left, 1748);
    // Here 8597 / 2 - 2550 = 1748.5, which also rounds to the even 1748.
    EXPECT_EQ(LayOutChooser(8597, 7695).label1Left, 1748);
}

class ChooserWindows : public test::ApplicationTest {
  protected:
    void SetUp() override {
        test::ApplicationTest::SetUp();
        test::application();
    }
};

TEST_F(ChooserWindows, TheTwoScrollBarsMoveTogether) {
    frmApplicationHotlink chooser;
    chooser.show();
    EXPECT_TRUE(chooser.Option(1)->isChecked());
    // In group 1 only VScrollApp2 is visible.
    EXPECT_FALSE(chooser.VScrollApp()->isVisible());
    EXPECT_EQ(chooser.VScrollApp2()->maximum(), 20);
    chooser.VScrollApp2()->setValue(3);
    EXPECT_EQ(chooser.VScrollApp()->value(), 3);
    // At value 3, slot 1 shows member 3, which is CEBCS.
    EXPECT_EQ(chooser.lblSelect(1)->text(), "CEBCS");
    chooser.VScrollApp()->setValue(18);
    EXPECT_EQ(chooser.VScrollApp2()->value(), 18);
    EXPECT_EQ(chooser.lblSelect(3)->text(), "WIDOW");
    // At value 18, slot 3 holds member 20. Slots 4 and 5 lie past the end, so their button and
    // text are hidden.
    EXPECT_FALSE(chooser.cmdSelect(4)->isVisible());
    EXPECT_FALSE(chooser.txtName(4)->isVisible());
    chooser.Option(4)->click();
    // Choosing group 4 ({9, 16}) resets both bars to 1 and sets the maximum to its two members.
    EXPECT_EQ(chooser.VScrollApp()->value(), 1);
    EXPECT_EQ(chooser.VScrollApp2()->value(), 1);
    EXPECT_EQ(chooser.VScrollApp2()->maximum(), 2);
    EXPECT_EQ(chooser.lblSelect(1)->text(), "ICM");
    EXPECT_EQ(chooser.txtName(2)->text(), "Unabridged Life Table");
    EXPECT_EQ(chooser.txtSelect(1)->toPlainText(), ApplicationDescription(9));
    EXPECT_TRUE(chooser.cmdSelect(2)->isVisible());
    EXPECT_FALSE(chooser.cmdSelect(3)->isVisible());
}

// Notches of the mouse wheel (120 eighths of a degree each), down for a negative `notches`,
// over `w` at its centre, delivered as the window system delivers them: to the widget under
// the pointer first, then to its parents while none takes them.
void turnWheel(QWidget* w, int notches) {
    const QPointF at = QPointF(w->rect().center());
    // The vertical angle delta is 120 times the number of notches, and it is positive for up.
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(w, &wheel);
}

TEST_F(ChooserWindows, TheWheelOverTheSlotsScrollsThem) {
    frmApplicationHotlink chooser;
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    // Down over a description, down over a title, up over the window itself.
    turnWheel(chooser.txtSelect(2), -1);
    // One notch moves one member. From value 1, down over a description gives 2, so the text box
    // does not keep the wheel for itself.
    EXPECT_EQ(chooser.VScrollApp2()->value(), 2);
    EXPECT_EQ(chooser.lblSelect(1)->text(), "BESTFT");
    turnWheel(chooser.txtName(1), -2);
    // Two notches down over a title move both bars from 2 to 4.
    EXPECT_EQ(chooser.VScrollApp2()->value(), 4);
    EXPECT_EQ(chooser.VScrollApp()->value(), 4);
    turnWheel(&chooser, 1);
    EXPECT_EQ(chooser.VScrollApp2()->value(), 3);
    EXPECT_EQ(chooser.lblSelect(1)->text(), "CEBCS");
}

TEST_F(ChooserWindows, ALowWindowGrowsBack) {
    frmApplicationHotlink chooser;
    chooser.show();
    // The height of 50 is in pixels, well under the chooser's minimum.
    chooser.resize(chooser.width(), 50);
    QApplication::processEvents();
    // One pixel's worth of units is allowed for rounding between units and pixels.
    EXPECT_GE(chooser.frameGeometry().height() * frmApplicationHotlink::kUnitsPerPixel,
              kChooserMinimumHeight - frmApplicationHotlink::kUnitsPerPixel);
}

// File New: the chooser, then the template of the application opened.
TEST_F(ChooserWindows, FileNewOpensTheChosenApplication) {
    auto* main = new frmMain;
    globals().MainForm = main;
    main->show();
    // This is queued before the trigger, because File New runs the chooser modally and returns
    // only when it closes.
    chooserWhenShown<frmApplicationHotlink>([](frmApplicationHotlink& w) {
        EXPECT_EQ(w.windowTitle(), "");
        EXPECT_FALSE(w.isMaximized());
        // Group 2 ({10, 15}) puts LIFTB in slot 1.
        w.Option(2)->click();
        w.cmdSelect(1)->click();  // LIFTB
    });
    main->menuItem(QStringLiteral("mnuNew"))->trigger();
    EXPECT_EQ(globals().SelectedApplication, "LIFTB");
    auto* ws = main->activeChildAs<frmSS>();
    ASSERT_NE(ws, nullptr);
    // The worksheet opened carries LIFTB's code, 10, as its TabIndex.
    EXPECT_EQ(ws->TabIndex, 10);

    // Closed by its frame, the chooser opens nothing.
    chooserWhenShown<frmApplicationHotlink>([](frmApplicationHotlink& w) { w.close(); });
    main->menuItem(QStringLiteral("mnuDescription"))->trigger();
    EXPECT_EQ(globals().SelectedApplication, "");
    // The subwindow from File New is still the only one.
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    delete main;
}

TEST_F(ChooserWindows, OpensMaximisedWhenTheOptionSaysSo) {
    // With MaximizeDescriptions set, the chooser opens maximised. The step records this and then
    // rejects the chooser to end its modal loop.
    globals().MaximizeDescriptions = 1;
    bool maximised = false;
    chooserWhenShown<frmApplicationHotlink>([&maximised](frmApplicationHotlink& w) {
        maximised = w.isMaximized();
        w.reject();
    });
    ChooseNewApplication();
    EXPECT_TRUE(maximised);
}

// Each of the twenty names opens its worksheet where a template exists and nothing otherwise.
TEST_F(ChooserWindows, EveryApplicationOfTheCatalogue) {
    auto* main = new frmMain;
    globals().MainForm = main;
    main->show();
    int expected = 0;
    for (int code = 1; code <= kApplicationCount; ++code) {
        // Group 1 scrolled so that the application stands in slot 1.
        const auto& order = ApplicationsInAlphabeticalOrder();
        // The distance from std::find is 0-based, and scroll values start at 1. WIDOW (code 17)
        // stands last, so it needs value 20.
        const int position =
            static_cast<int>(std::find(order.begin(), order.end(), code) - order.begin()) + 1;
        chooserWhenShown<frmApplicationHotlink>([position](frmApplicationHotlink& w) {
            w.VScrollApp2()->setValue(position);
            w.cmdSelect(1)->click();
        });
        ChooseNewApplication();
        EXPECT_EQ(globals().SelectedApplication, ApplicationShortName(code));
        const int count = static_cast<int>(main->mdiArea()->subWindowList().size());
        // Each round opens at most one new worksheet. When none opens, the code must have no
        // template.
        EXPECT_LE(count, expected + 1) << code;
        if (count == expected + 1) {
            auto* ws = main->activeChildAs<frmSS>();
            ASSERT_NE(ws, nullptr);
            EXPECT_EQ(ws->TabIndex, code);
        } else {
            EXPECT_EQ(TemplateLayoutOf(code), nullptr) << code;
        }
        expected = count;
    }
    // At least ten of the twenty applications open a worksheet.
    EXPECT_GE(expected, 10);
    delete main;
}

TEST_F(ChooserWindows, SelectionWindowButtons) {
    struct Case {
        std::function<void(frmApplicationSelection&)> press;
        QString expected;
    };
    const Case cases[] = {
        {[](frmApplicationSelection& w) { w.applicationButton(10)->click(); }, "LIFTB"},
        {[](frmApplicationSelection& w) { w.applicationButton(6)->click(); }, "CORMOR"},
        {[](frmApplicationSelection& w) { w.applicationButton(19)->click(); }, "WIDOW"},
        {[](frmApplicationSelection& w) { w.cmdNone()->click(); }, "NONE"},
        // Closed by its frame: nothing chosen, whatever was chosen before.
        {[](frmApplicationSelection& w) { w.close(); }, ""},
    };
    for (const Case& c : cases) {
        // Presetting BESTFT shows that each outcome replaces the earlier choice rather than
        // keeping it.
        globals().SelectedApplication = QStringLiteral("BESTFT");
        chooserWhenShown<frmApplicationSelection>([&c](frmApplicationSelection& w) {
            EXPECT_EQ(w.windowTitle(), "Application Selection Form");
            c.press(w);
        });
        ShowApplicationSelection();
        EXPECT_EQ(globals().SelectedApplication, c.expected);
        // No modal window is left once ShowApplicationSelection returns.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(ChooserWindows, SelectionWindowViewsTheDescriptions) {
    globals().MaximizeDescriptions = 1;
    bool maximised = true;
    chooserWhenShown<frmApplicationSelection>([&maximised](frmApplicationSelection& w) {
        // The inner wait is queued before the click, because the click runs the chooser modally
        // inside the selection window's own loop.
        chooserWhenShown<frmApplicationHotlink>([&maximised](frmApplicationHotlink& chooser) {
            maximised = chooser.isMaximized();
            chooser.Option(2)->click();
            chooser.cmdSelect(1)->click();
        });
        w.cmdViewDescriptions()->click();
    });
    ShowApplicationSelection();
    // Even with MaximizeDescriptions set, the chooser opened from the selection window is not
    // maximised.
    EXPECT_FALSE(maximised);
    // The choice made in the chooser becomes the selection window's answer, and both windows
    // close.
    EXPECT_EQ(globals().SelectedApplication, "LIFTB");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    chooserWhenShown<frmApplicationSelection>([](frmApplicationSelection& w) {
        chooserWhenShown<frmApplicationHotlink>(
            [](frmApplicationHotlink& chooser) { chooser.close(); });
        w.cmdViewDescriptions()->click();
    });
    ShowApplicationSelection();
    // Closing the chooser by its frame leaves nothing chosen.
    EXPECT_EQ(globals().SelectedApplication, "");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace kalv::app
