// The welcome screen shown at start, whose elements appear on the main window's timer ticks 1,
// 2 and 4 and which closes on a key, a click or tick 15; its first closing shows the background
// picture behind the main window's children and, unless switched off, the getting-started
// window.
#pragma once

#include <QWidget>
#include <array>

class QLabel;

namespace kalv::app {

// Positions (top, left) in twips from the welcome screen's inner size.
struct WelcomeLayout {
    struct Place {
        int top = 0, left = 0;
        bool operator==(const Place&) const = default;
    };
    int frameWidth = 1, frameHeight = 1;
    Place Label1, Label3, Shape1, Label7, Image1, Label9, Label8;
    std::array<Place, 5> lower;  // Label2, Label4, Label5, Label6, Label10
};
WelcomeLayout welcomeLayout(int innerWidthTwips, int innerHeightTwips);

class frmSplash2 : public QWidget {
    Q_OBJECT

  public:
    frmSplash2();

    QWidget* Frame1 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr,
           *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr,
           *Label9 = nullptr, *Label10 = nullptr;
    QLabel* Image1 = nullptr;
    QWidget* Shape1 = nullptr;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    double twipsPerPixel_ = 15.0;
};

// Start-up's last step: shows the welcome screen without waiting.
void ShowWelcomeScreen();
// The main window's timer on ticks 1, 2, 4 and 15 (globals().WelcomeTick).
void WelcomeTimerStep();
// Closes the welcome screen if it is shown, with the first closing's actions.
void CloseWelcomeScreen();
// The loaded welcome screen, nullptr once closed.
frmSplash2* welcomeScreen();

}  // namespace kalv::app
