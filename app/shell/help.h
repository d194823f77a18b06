// Help: the program's HTML help (a folder of pages shipped as help/KALVENO4 in the program
// folder) shown in a help window at its contents, at the getting-started topic or at the
// data-entry topic of the active worksheet's application; the updates help (help/HelpUpdates);
// the data-entry help windows of QFIVE, CORMOR and TIMSER; and the getting-started window and
// the instructions for printing the manual (help_windows.h).
//
// A help display is asked for with a "file text": the help file, optionally "::/" and a topic,
// optionally ">" and a window type, as in ".../help/KALVENO4::/vBENHR.htm>KALVqs".
#pragma once

#include <QString>
#include <vector>

class QWidget;

namespace kalv::app {

class frmSS;

inline const QString kHelpFolderName = QStringLiteral("help/");
inline const QString kHelpFileName = QStringLiteral("KALVENO4");
inline const QString kUpdatesHelpFileName = QStringLiteral("HelpUpdates");
inline const QString kHelpWindowType = QStringLiteral(">KALVqs");
inline const QString kGettingStartedTopic = QStringLiteral("::/GetStart.htm");
inline const QString kDataEntryTopic = QStringLiteral("::/DataEntryHelp.htm");
// The page a help file opens at when no topic is given.
inline const QString kContentsPage = QStringLiteral("Contents.htm");

// The help file where it is shipped: "help/KALVENO4" in the program folder, else in the
// executable's folder; "" when neither has it.
QString findHelpFile(const QString& programFolder, const QString& executableFolder);
// The program's help-file setting; "" means the program has no help. Found on first use.
QString HelpFileSetting();
void SetHelpFileSetting(const QString& helpFile);
// The updates help beside the help file ("" without a help file).
QString UpdatesHelpFile();

// Where help displays go: the help window, or a test's recorder. A display that cannot be
// shown raises a run-time error whose description the help commands show.
class HelpDisplays {
  public:
    virtual ~HelpDisplays() = default;
    virtual void show(QWidget* owner, const QString& fileText) = 0;
};
HelpDisplays& helpDisplays();
void installHelpDisplays(HelpDisplays* displays);  // nullptr: the help window again

class RecordedHelpDisplays : public HelpDisplays {
  public:
    RecordedHelpDisplays();
    ~RecordedHelpDisplays() override;
    void show(QWidget* owner, const QString& fileText) override;

    struct Display {
        QWidget* owner;
        QString fileText;
    };
    std::vector<Display> shown;

  private:
    HelpDisplays* previous_;
};

// Shows the file text's topic and, when something fails, its description in a message box.
void HtmlHelp(QWidget* owner, const QString& fileText);

// The page a file text names: the help file's folder and the topic's file ("Contents.htm"
// without a topic). Raises 53 when either is missing.
QString helpPagePath(const QString& fileText);

// The application's short name of a worksheet caption: characters 25 to 30, trimmed.
QString applicationNameOfCaption(const QString& caption);

// The Help menu and the worksheet's "Data Entry Help" button.
void mnuHelpContents_Click();
void mnuHelpUpdates_Click();
void mnuQuickStart_Click();
void mnuDataEntryHelp_Click();
void mnuPDFManual_Click();
void cmdDataEntryHelp_Click(frmSS& worksheet);
// From start-up on, the "Data Entry Help" button of every worksheet of the main window runs
// cmdDataEntryHelp_Click.
void connectWorksheetHelpButtons();

}  // namespace kalv::app
