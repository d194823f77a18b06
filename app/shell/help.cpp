/*
 * Finds the program's HTML help folder, keeps it as the help-file setting, and routes every help
 * command to a help display. Commands build a file text, check through helpAvailable that a help
 * file exists, and pass the text to HtmlHelp. HtmlHelp hands it to whichever HelpDisplays is
 * installed and turns any failure into a message box. The default display keeps one help window
 * per help file, and helpPagePath resolves the text to a page or raises FileNotFound.
 */
#include "shell/help.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QUrl>
#include <map>
#include <optional>

#include "common/message_box.h"
#include "common/run_error.h"
#include "program/commands.h"
#include "program/folders.h"
#include "program/getting_started_window.h"
#include "program/globals.h"
#include "shell/help_windows.h"
#include "shell/main_window.h"
#include "worksheet/frm_ss.h"

namespace kalv::app {

KALV_BIND_COMMAND(mnuHelpContents, mnuHelpContents_Click);
KALV_BIND_COMMAND(mnuHelpUpdates, mnuHelpUpdates_Click);
KALV_BIND_COMMAND(mnuQuickStart, mnuQuickStart_Click);
KALV_BIND_COMMAND(mnuDataEntryHelp, mnuDataEntryHelp_Click);
KALV_BIND_COMMAND(mnuPDFManual, mnuPDFManual_Click);

namespace {

// An empty optional means the search has not run yet; an empty string inside means it ran and
// found no help, so the search runs only once.
std::optional<QString>& helpFileSetting() {
    static std::optional<QString> setting;
    return setting;
}

// The help window of one help file: its contents page on the left, the topic on the right.
// It belongs to no other window, so it stays open after the command that opened it.
class HelpWindow : public QWidget {
  public:
    explicit HelpWindow(const QString& helpFile) : QWidget(nullptr, Qt::Window) {
        setAttribute(Qt::WA_DeleteOnClose);
        setObjectName(QStringLiteral("HelpWindow"));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* splitter = new QSplitter(this);
        contents_ = new QTextBrowser(splitter);
        contents_->setObjectName(QStringLiteral("HelpContents"));
        contents_->setOpenLinks(false);
        topic_ = new QTextBrowser(splitter);
        topic_->setObjectName(QStringLiteral("HelpTopic"));
        topic_->setOpenExternalLinks(true);
        splitter->addWidget(contents_);
        splitter->addWidget(topic_);
        splitter->setStretchFactor(1, 3);
        layout->addWidget(splitter);
        // The left pane always starts at the help file's contents page, and its links are not
        // followed there but opened in the right pane.
        contents_->setSource(QUrl::fromLocalFile(helpFile + u'/' + kContentsPage));
        connect(contents_, &QTextBrowser::anchorClicked, topic_,
                [this](const QUrl& url) { topic_->setSource(url); });
        connect(topic_, &QTextBrowser::sourceChanged, this,
                [this] { setWindowTitle(topic_->documentTitle()); });
        resize(820, 560);
    }
    void showTopic(const QString& page) { topic_->setSource(QUrl::fromLocalFile(page)); }

  private:
    QTextBrowser* contents_;
    QTextBrowser* topic_;
};

class HelpWindowDisplays : public HelpDisplays {
  public:
    void show(QWidget* /*owner*/, const QString& fileText) override {
        const QString page = helpPagePath(fileText);
        // The window is keyed by the help file alone, without topic or window type, so every topic
        // of one file goes to the same window. The page is resolved first, so a missing page
        // raises before any window is made.
        const QString file = fileText.section(QStringLiteral("::"), 0, 0).section(u'>', 0, 0);
        QPointer<HelpWindow>& window = windows_[file];
        // The pointer turns null once the window closes and deletes itself, and a new window is
        // made on the next request.
        if (!window) window = new HelpWindow(file);
        window->showTopic(page);
        window->show();
        window->raise();
        window->activateWindow();
    }

  private:
    std::map<QString, QPointer<HelpWindow>> windows_;
};

HelpDisplays* installed = nullptr;

// The help-file test of every help command: without help, a message titled with the caption.
bool helpAvailable(const QString& title) {
    // Reading the setting runs the help-file search the first time.
    if (!HelpFileSetting().isEmpty()) return true;
    msgBox(QStringLiteral("Unable to display Help Contents. There is no Help associated with this "
                          "project."),
           Buttons::OK, Icon::Information, title);
    return false;
}

QString mainCaption() { return globals().MainForm ? globals().MainForm->windowTitle() : QString(); }

// The data-entry help of an application: its own window for QFIVE, CORMOR and TIMSER, the
// help file's topic for the others.
void showDataEntryHelp(QWidget* owner, const QString& name, const QString& topic) {
    if (name == u"QFIVE" || name == u"CORMOR" || name == u"TIMSER") {
        ShowDataEntryHelpWindow(name);
        return;
    }
    // A topic such as "::/vX.htm" gives the help file, then "::/vX.htm", then the window type.
    HtmlHelp(owner, HelpFileSetting() + topic + kHelpWindowType);
}

}  // namespace

QString findHelpFile(const QString& programFolder, const QString& executableFolder) {
    for (const QString& folder : {programFolder, executableFolder}) {
        if (folder.isEmpty()) continue;
        // The folders are tried in order, and a folder counts only if its contents page is a file,
        // so an empty or partial help folder is passed over.
        const QString file = withTrailingSlash(folder) + kHelpFolderName + kHelpFileName;
        if (QFileInfo(file + u'/' + kContentsPage).isFile()) return file;
    }
    return {};
}

QString HelpFileSetting() {
    if (!helpFileSetting())
        helpFileSetting() = findHelpFile(globals().ProgramFolder, executableFolder());
    return *helpFileSetting();
}

void SetHelpFileSetting(const QString& helpFile) { helpFileSetting() = helpFile; }

QString UpdatesHelpFile() {
    const QString file = HelpFileSetting();
    if (file.isEmpty()) return {};
    // The updates help is the sibling of the help file in its parent folder: for "D/h" it is
    // "D/HelpUpdates".
    return QFileInfo(file).path() + u'/' + kUpdatesHelpFileName;
}

HelpDisplays& helpDisplays() {
    static HelpWindowDisplays windows;
    return installed ? *installed : windows;
}

void installHelpDisplays(HelpDisplays* displays) { installed = displays; }

// The recorder installs itself on construction and restores whatever was installed before on
// destruction, so nested recorders unwind in order.
RecordedHelpDisplays::RecordedHelpDisplays() : previous_(installed) { installed = this; }
RecordedHelpDisplays::~RecordedHelpDisplays() { installed = previous_; }
void RecordedHelpDisplays::show(QWidget* owner, const QString& fileText) {
    shown.push_back({owner, fileText});
}

QString helpPagePath(const QString& fileText) {
    // Trace: "F::/t.htm>W" loses ">W" and splits into file "F" and topic "/t.htm". Leading slashes
    // are dropped, which gives the page "F/t.htm". Without "::" the topic is empty and becomes the
    // contents page.
    const QString withoutWindow = fileText.section(u'>', 0, 0);
    const QString file = withoutWindow.section(QStringLiteral("::"), 0, 0);
    QString topic = withoutWindow.section(QStringLiteral("::"), 1);
    while (topic.startsWith(u'/')) topic.remove(0, 1);
    if (topic.isEmpty()) topic = kContentsPage;
    if (file.isEmpty() || !QFileInfo(file).isDir())
        throw RunError(err::FileNotFound, QStringLiteral("File not found: ") + file);
    const QString page = file + u'/' + topic;
    if (!QFileInfo(page).isFile())
        throw RunError(err::FileNotFound, QStringLiteral("File not found: ") + page);
    return page;
}

void HtmlHelp(QWidget* owner, const QString& fileText) {
    // Whatever goes wrong is shown and ends the command; nothing is retried.
    try {
        helpDisplays().show(owner, fileText);
    } catch (const RunError& e) {
        msgBox(e.description());
    } catch (const std::exception& e) {
        msgBox(QString::fromLocal8Bit(e.what()));
    }
}

// "Selected application is" fills indexes 0 to 22 and a space follows it, so "Selected application
// is QFIVE" gives "QFIVE"; a shorter caption gives a shorter or empty name.
QString applicationNameOfCaption(const QString& caption) { return caption.mid(24, 6).trimmed(); }

void mnuHelpContents_Click() {
    if (!helpAvailable(mainCaption())) return;
    HtmlHelp(globals().MainForm, HelpFileSetting());
}

void mnuHelpUpdates_Click() {
    if (!helpAvailable(mainCaption())) return;
    // When the updates folder does not exist, helpPagePath raises and HtmlHelp shows the error.
    HtmlHelp(globals().MainForm, UpdatesHelpFile());
}

void mnuQuickStart_Click() {
    CloseGettingStartedWindow();
    if (!helpAvailable(mainCaption())) return;
    HtmlHelp(globals().MainForm, HelpFileSetting() + kGettingStartedTopic + kHelpWindowType);
}

void mnuDataEntryHelp_Click() {
    CloseGettingStartedWindow();
    QString name, lead;
    if (const ProgramWindow* main = globals().MainForm) {
        if (const QWidget* child = main->activeChild()) {
            const QString caption = child->windowTitle();
            name = applicationNameOfCaption(caption);
            lead = caption.left(23).trimmed();
        }
    }
    QString topic;
    // Only a caption that starts with this lead names an application; for any other child window,
    // or none, the general data-entry topic is shown.
    if (lead != u"Selected application is") {
        name.clear();
        topic = kDataEntryTopic;
    } else {
        topic = QStringLiteral("::/v") + name + QStringLiteral(".htm");
    }
    if (!helpAvailable(mainCaption())) return;
    showDataEntryHelp(globals().MainForm, name, topic);
}

void cmdDataEntryHelp_Click(frmSS& worksheet) {
    const QString name = applicationNameOfCaption(worksheet.Caption.Get());
    // Here the message is titled with the worksheet's own caption, and the worksheet owns the
    // display.
    if (!helpAvailable(worksheet.Caption.Get())) return;
    showDataEntryHelp(&worksheet, name, QStringLiteral("::/v") + name + QStringLiteral(".htm"));
}

void mnuPDFManual_Click() {
    frmPrintManual dialog(globals().MainForm);
    dialog.exec();
}

void connectWorksheetHelpButtons() {
    ProgramWindow* main = globals().MainForm;
    if (!main) return;
    // A worksheet's button is served from the first time its window becomes active, which a
    // click on the button itself does first.
    auto connectButton = [](QMdiSubWindow* frame) {
        auto* worksheet = frame ? qobject_cast<frmSS*>(frame->widget()) : nullptr;
        if (!worksheet || !worksheet->cmdDataEntryHelp ||
            worksheet->cmdDataEntryHelp->property("kalvHelpConnected").toBool())
            return;
        // The property marks the button as connected, because the activation signal fires at every
        // activation and would otherwise connect the handler again each time.
        worksheet->cmdDataEntryHelp->setProperty("kalvHelpConnected", true);
        QObject::connect(
            worksheet->cmdDataEntryHelp, &QPushButton::clicked, worksheet,
            [worksheet] { runUntrapped([worksheet] { cmdDataEntryHelp_Click(*worksheet); }); });
    };
    QObject::connect(main->mdiArea(), &QMdiArea::subWindowActivated, main, connectButton);
    // Worksheets already open are connected at once; later ones are connected when first
    // activated.
    for (QMdiSubWindow* frame : main->mdiArea()->subWindowList()) connectButton(frame);
}

}  // namespace kalv::app
