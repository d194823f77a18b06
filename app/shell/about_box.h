// Help > About: the about box, with a button that tells what this system is.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace kalv::app {

inline const QString kAboutCaption =
    QString(32, u' ') + QStringLiteral("K A L V E N O   F O R   L I N U X");

// The width a window needs for its caption to read whole in the title bar, in pixels.
int CaptionRoom(const QString& caption);

class frmAbout : public QDialog {
    Q_OBJECT

  public:
    explicit frmAbout(QWidget* owner = nullptr);

    QLabel* picIcon = nullptr;
    QLabel* lblVersion = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;

    // Tells what this system is in a message box.
    void StartSysInfo();
};

// What this system is, one fact a line: the distribution, the kernel release, the Qt version
// and the memory.
QString SystemInformation();

// Help > "&About KALVENO".
void mnuHelpAbout_Click();

}  // namespace kalv::app
