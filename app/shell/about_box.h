// Help > About: the about box, with a button that starts the system-information tool named in
// the registry's machine part.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace kalv::reg {
enum class Root;
}

namespace kalv::app {

inline const QString kAboutCaption =
    QString(32, u' ') + QStringLiteral("K A L V E N O   F O R   W I N D O W S");

class frmAbout : public QDialog {
    Q_OBJECT

  public:
    explicit frmAbout(QWidget* owner = nullptr);

    QLabel* picIcon = nullptr;
    QLabel* lblVersion = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;

    // Starts the system-information tool, or says that there is none.
    void StartSysInfo();
};

// Reads a text value of the registry. False, and `value` empty, when the key or the value
// cannot be read.
bool GetKeyValue(kalv::reg::Root root, const QString& keyName, const QString& valueName,
                 QString& value);

// How programs are started: true when the program started. Tests replace it (nullptr
// restores the detached process start).
using ProgramStarter = std::function<bool(const QString& program)>;
void SetProgramStarter(ProgramStarter starter);

// Help > "&About KALVENO".
void mnuHelpAbout_Click();

}  // namespace kalv::app
