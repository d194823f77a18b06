#include "common/modal_dialog_recall.h"

#include <xcb/xcb.h>

#include <cstdint>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace kalv::app {

namespace {

// The toolkit takes pointer presses under X11 through XInput 2, whose events come as generic
// events with an event type of their own; 4 is a button press (XI_ButtonPress). No other
// extension the toolkit listens to sends a generic event of that type.
constexpr std::uint16_t kXInputButtonPress = 4;

// Whether the X11 event is the user turning to a window: it gets the focus or a button press.
bool turnsToAWindow(const xcb_generic_event_t& event) {
    switch (event.response_type & ~0x80) {
        case XCB_FOCUS_IN:
        case XCB_BUTTON_PRESS:
            return true;
        case XCB_GE_GENERIC:
            return reinterpret_cast<const xcb_ge_generic_event_t&>(event).event_type ==
                   kXInputButtonPress;
        default:
            return false;
    }
}

// The top-level window a window stands on: its parent's window, if it has a parent.
QWidget* ownerOf(const QWidget& window) {
    return window.parentWidget() ? window.parentWidget()->window() : nullptr;
}

// Shows a minimised window again in the state it had before (normal or maximised).
void unminimise(QWidget& window) {
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
}

}  // namespace

bool RecallMinimisedModalDialog() {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || !dialog->isMinimized()) return false;
    // The window manager may have minimised the windows the dialog stands on with it.
    for (QWidget* owner = ownerOf(*dialog); owner; owner = ownerOf(*owner))
        if (owner->isMinimized()) unminimise(*owner);
    unminimise(*dialog);
    dialog->raise();
    dialog->activateWindow();
    return true;
}

ModalDialogRecall::ModalDialogRecall(QObject* parent) : QObject(parent) {
    // Both filters go with the object: QObject and QAbstractNativeEventFilter remove them.
    qApp->installEventFilter(this);
    qApp->installNativeEventFilter(this);
}

bool ModalDialogRecall::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::WindowActivate:
        // The dialog itself, or a window it stands on, minimised: the window manager may take
        // every window of the program off the screen with the dialog, and then nothing is left
        // to click.
        case QEvent::WindowStateChange:
            recallSoon();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

bool ModalDialogRecall::nativeEventFilter(const QByteArray& eventType, void* message,
                                          qintptr* /*result*/) {
    if (eventType == "xcb_generic_event_t" &&
        turnsToAWindow(*static_cast<const xcb_generic_event_t*>(message)))
        recallSoon();
    return false;
}

void ModalDialogRecall::recallSoon() {
    // Whether the dialog is minimised is asked only then: the window system may tell of the
    // focus moving to another window before it tells that the dialog was minimised.
    if (pending_) return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
        pending_ = false;
        RecallMinimisedModalDialog();
    });
}

void InstallModalDialogRecall() {
    if (qApp->findChild<ModalDialogRecall*>(QString(), Qt::FindDirectChildrenOnly)) return;
    // The application owns it.
    new ModalDialogRecall(qApp);
}

}  // namespace kalv::app
