// A modal dialog or message box that the user minimised (the window manager may offer a minimise
// button on any window) blocks every other window of the program while it is out of sight, and
// a blocked window takes no click. A window manager may even minimise the windows the dialog
// stands on with it (openbox iconifies a dialog's whole family), leaving the program no window
// on the screen. So a modal dialog that is minimised comes straight back, shown and in front,
// with the windows it stands on; and should one still be minimised, turning to any window of
// the program (activating it, clicking it) brings it back.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

namespace kalv::app {

// Watches the events of the application (which must exist) for its lifetime.
class ModalDialogRecall : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
  public:
    explicit ModalDialogRecall(QObject* parent = nullptr);

    // The toolkit's events: a press, an activation or a change of state (minimised) of any
    // window.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The window system's events, which the toolkit drops for a window a modal dialog blocks
    // before any event filter sees them: under X11 a focus-in or a button press.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    // Brings the dialog back once the events in hand have been handled.
    void recallSoon();
    bool pending_ = false;
};

// Brings back the active modal dialog when it is minimised: the minimised windows it stands on
// come back first, then the dialog itself (in its state but not minimised), in front and active.
// False when no modal dialog is minimised.
bool RecallMinimisedModalDialog();

// Watches the application's events for the application's lifetime; once, however often it is
// called.
void InstallModalDialogRecall();

}  // namespace kalv::app
