// Keys held from before: a key down when a window appeared takes no effect in it until it is
// released and pressed again, whatever repeats the system makes of it meanwhile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "common/held_keys.h"
#include "../qt_application.h"

using namespace kalv::app;

namespace {

using kalv::test::application;

// A window that counts the key events that reach it.
class Counting : public QWidget {
  public:
    int reached = 0;

  protected:
    void keyPressEvent(QKeyEvent*) override { ++reached; }
    void keyReleaseEvent(QKeyEvent*) override { ++reached; }
};

struct Key {
    QEvent::Type type;
    Qt::Key key;
    quint64 time;
    bool marked = false;
};

void send(QWidget* to, const Key& k) {
    QKeyEvent event(k.type, k.key, Qt::NoModifier, QString(), k.marked);
    event.setTimestamp(k.time);
    QCoreApplication::sendEvent(to, &event);
}

constexpr auto P = QEvent::KeyPress;
constexpr auto R = QEvent::KeyRelease;

struct Case {
    const char* name;
    std::vector<Key> after;  // what comes once the window has appeared
    int reached;             // how many of them reach it
};

class KeyHeldFromBefore : public ::testing::TestWithParam<Case> {};

}  // namespace

// A is pressed at 1000 ms in another window; then the window appears.
TEST_P(KeyHeldFromBefore, TakesNoEffectInTheWindowUntilPressedAgain) {
    application();
    FollowHeldKeys();
    Counting before, window;
    IgnoreKeysHeldWhenShown(&window);
    send(&before, {P, Qt::Key_A, 1000});
    window.show();
    for (const Key& k : GetParam().after) send(&window, k);
    EXPECT_EQ(window.reached, GetParam().reached);
}

INSTANTIATE_TEST_SUITE_P(
    HeldKeys, KeyHeldFromBefore,
    ::testing::Values(
        Case{"RepeatsAsPairsOfOneTime",
             {{R, Qt::Key_A, 1500}, {P, Qt::Key_A, 1500}, {R, Qt::Key_A, 1540}},
             0},
        Case{"RepeatsMarked",
             {{R, Qt::Key_A, 1500, true}, {P, Qt::Key_A, 1500, true}, {R, Qt::Key_A, 1540}},
             0},
        // The press comes almost the whole spread after the release.
        Case{"RepeatsAsPairsOfTimesApart",
             {{R, Qt::Key_A, 1500},
              {P, Qt::Key_A, 1500 + kRepeatSpreadMs - 1},
              {R, Qt::Key_A, 1700}},
             0},
        Case{"RepeatsAsPresses",
             {{P, Qt::Key_A, 1500}, {P, Qt::Key_A, 1540}, {R, Qt::Key_A, 1560}},
             0},
        Case{"PressedAgainByHand",
             {{R, Qt::Key_A, 1500}, {P, Qt::Key_A, 1500 + kRepeatSpreadMs}, {R, Qt::Key_A, 1700}},
             2},
        // Its release went to another program.
        Case{"PressedAgainAfterAPauseLongerThanAnyRepeatDelay",
             {{P, Qt::Key_A, 1000 + kLongestRepeatPauseMs}, {R, Qt::Key_A, 2600}},
             2},
        Case{"PressedAgainWithoutATime", {{R, Qt::Key_A, 1500}, {P, Qt::Key_A, 0}}, 1},
        Case{"AnotherKey", {{P, Qt::Key_B, 1010}, {R, Qt::Key_B, 1020}}, 2}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The key works in every other window while it is held, and in the window's children it is
// ignored as in the window itself; a key ignored everywhere reaches no window at all.
TEST(HeldKeys, IgnoredInTheWindowAndItsChildrenOrEverywhere) {
    application();
    FollowHeldKeys();
    Counting other, window;
    auto* child = new Counting;
    child->setParent(&window);
    IgnoreKeysHeldWhenShown(&window);
    send(&other, {P, Qt::Key_C, 5000});
    window.show();
    for (quint64 t = 5500; t < 5600; t += 40) {
        for (QWidget* to : {static_cast<QWidget*>(&other), static_cast<QWidget*>(&window),
                            static_cast<QWidget*>(child)}) {
            send(to, {R, Qt::Key_C, t});
            send(to, {P, Qt::Key_C, t});
        }
    }
    EXPECT_EQ(other.reached, 1 + 6);
    EXPECT_EQ(window.reached, 0);
    EXPECT_EQ(child->reached, 0);

    IgnoreKeysHeldNow();
    send(&other, {R, Qt::Key_C, 5640});
    EXPECT_EQ(other.reached, 7);
    send(&other, {P, Qt::Key_C, 6000});
    EXPECT_EQ(other.reached, 8);
}
