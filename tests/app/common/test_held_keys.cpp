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

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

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
        Case{"RepeatsAsPresses",
             {{P, Qt::Key_A, 1500}, {P, Qt::Key_A, 1540}, {R, Qt::Key_A, 1560}},
             0},
        // The first repeat 660 ms after the press, an X server's usual delay, as the systems
        // that repeat with presses alone send it.
        Case{"RepeatsAsPressesAfterTheUsualDelay",
             {{P, Qt::Key_A, 1660}, {P, Qt::Key_A, 1700}, {R, Qt::Key_A, 1720}},
             0},
        // Its release went to another program; the user comes back to press it seconds later.
        Case{"PressedAgainAfterAPauseLongerThanAnyRepeatDelay",
             {{P, Qt::Key_A, 4000}, {R, Qt::Key_A, 4100}},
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

namespace {

// How long after a release the next press of the key comes.
struct Gap {
    const char* name;
    quint64 ms;
    bool repeat;  // whether the press is a repeat of the held key, else a press by hand
};

void PrintTo(const Gap& g, std::ostream* out) { *out << g.name; }

class ReleasedAndPressed : public ::testing::TestWithParam<Gap> {};

}  // namespace

// Times as an X server sends them for a key pressed at 1000 ms and held: with its usual delay of
// 660 ms and rate of 25 a second, repeats at 1660 and 1700 ms, each a release and a press, then
// a release at 1740 ms. The press after that release is a repeat when it comes within some tens
// of milliseconds (a loaded server gives the two events different times); pressing a key again
// by hand takes 150 ms and more. A repeat, and the release after it, reach no window the key
// was held for; a press by hand and its release do.
TEST_P(ReleasedAndPressed, IsARepeatOnlyWithinTensOfMilliseconds) {
    application();
    FollowHeldKeys();
    Counting before, window;
    IgnoreKeysHeldWhenShown(&window);
    send(&before, {P, Qt::Key_D, 1000});
    window.show();
    const quint64 pressed = 1740 + GetParam().ms;
    for (const Key& k : {Key{R, Qt::Key_D, 1660}, Key{P, Qt::Key_D, 1660}, Key{R, Qt::Key_D, 1700},
                         Key{P, Qt::Key_D, 1700}, Key{R, Qt::Key_D, 1740},
                         Key{P, Qt::Key_D, pressed}, Key{R, Qt::Key_D, pressed + 100}})
        send(&window, k);
    EXPECT_EQ(window.reached, GetParam().repeat ? 0 : 2);
}

INSTANTIATE_TEST_SUITE_P(HeldKeys, ReleasedAndPressed,
                         ::testing::Values(Gap{"AtTheSameTime", 0, true},
                                           Gap{"OneMillisecondLater", 1, true},
                                           Gap{"TwentyMillisecondsLater", 20, true},
                                           Gap{"FortyMillisecondsLater", 40, true},
                                           Gap{"ByHand150MillisecondsLater", 150, false},
                                           Gap{"ByHand200MillisecondsLater", 200, false},
                                           Gap{"ByHand400MillisecondsLater", 400, false}),
                         [](const ::testing::TestParamInfo<Gap>& info) {
                             return std::string(info.param.name);
                         });
