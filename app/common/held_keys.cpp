#include "common/held_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace kalv::app {

namespace {

// Holds are numbered in the order they begin; 0 is a hold that began before the keys were
// followed. A window, or the whole program, ignores the holds below a number.
class HeldKeys : public QObject {
  public:
    HeldKeys() : QObject(qApp) { qApp->installEventFilter(this); }

    void ignoreEverywhere() { everywhereBelow_ = nextHold_; }
    void ignoreIn(QWidget* window) {
        std::erase_if(windows_, [window](const auto& w) { return !w.first || w.first == window; });
        windows_.emplace_back(window, nextHold_);
    }

  protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease &&
            type != QEvent::ShortcutOverride)
            return false;
        // An event is seen once for each window and widget it goes to, which changes nothing:
        // the press carries on the hold it began, the release stays the release of its hold. A
        // shortcut override comes before the press it stands for and is only looked at.
        const quint64 hold = holdOf(*static_cast<const QKeyEvent*>(event),
                                    /*record=*/type != QEvent::ShortcutOverride);
        if (!ignores(receiver, hold)) return false;
        // Accepted, it goes to no parent, and an accepted shortcut override to no shortcut.
        event->accept();
        return true;
    }

  private:
    struct Key {
        quint64 hold = 0;
        bool down = false;
        quint64 lastTime = 0;
    };

    // The hold the event belongs to.
    quint64 holdOf(const QKeyEvent& event, bool record) {
        // The same key by its place on the keyboard, when the system tells it.
        const std::pair<quint32, int> id{event.nativeScanCode(),
                                         event.nativeScanCode() ? 0 : event.key()};
        const auto found = keys_.find(id);
        Key key = found != keys_.end() ? found->second : Key{};
        const bool seen = found != keys_.end();
        const bool press = event.type() != QEvent::KeyRelease;
        const quint64 time = event.timestamp();
        // A release, or a press marked as a repeat, belongs to the hold there is.
        bool carriesOn = true;
        if (press && !event.isAutoRepeat()) {
            const qint64 since = qint64(time - key.lastTime);
            const qint64 within = key.down ? kLongestRepeatPauseMs : kRepeatSpreadMs;
            carriesOn = seen && time != 0 && since >= 0 && since < within;
        }
        if (press && !carriesOn) key.hold = nextHold_;
        if (record) {
            if (press && !carriesOn) ++nextHold_;
            key.down = press || event.isAutoRepeat();
            key.lastTime = time;
            keys_[id] = key;
        }
        return key.hold;
    }

    bool ignores(QObject* receiver, quint64 hold) const {
        if (hold < everywhereBelow_) return true;
        if (!receiver->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(receiver);
        return std::any_of(windows_.begin(), windows_.end(), [&](const auto& w) {
            return w.first && hold < w.second &&
                   (w.first == widget || w.first->isAncestorOf(widget));
        });
    }

    std::map<std::pair<quint32, int>, Key> keys_;
    quint64 nextHold_ = 1;
    quint64 everywhereBelow_ = 0;
    std::vector<std::pair<QPointer<QWidget>, quint64>> windows_;
};

HeldKeys& heldKeys() {
    static QPointer<HeldKeys> keys;
    if (!keys) keys = new HeldKeys;
    return *keys;
}

}  // namespace

void FollowHeldKeys() { heldKeys(); }

void IgnoreKeysHeldNow() { heldKeys().ignoreEverywhere(); }

void IgnoreKeysHeldWhenShown(QWidget* window) {
    class OnShow : public QObject {
      public:
        using QObject::QObject;

      protected:
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Show) heldKeys().ignoreIn(static_cast<QWidget*>(watched));
            return false;
        }
    };
    window->installEventFilter(new OnShow(window));
}

}  // namespace kalv::app
