#include "shell/about_box.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/message_box.h"
#include "common/run_error.h"
#include "kalv/platform/registry.h"
#include "program/commands.h"
#include "program/globals.h"
#include "shell/main_window.h"
#include "shell/pictures.h"

namespace kalv::app {

KALV_BIND_COMMAND(mnuHelpAbout, mnuHelpAbout_Click);

namespace {

// The registry's machine part.
constexpr kalv::reg::Root kLocalMachine = kalv::reg::Root::ClassesRoot;

ProgramStarter& starter() {
    static ProgramStarter s;
    return s;
}

bool startProgram(const QString& program) {
    if (starter()) return starter()(program);
    return QProcess::startDetached(program, {});
}

}  // namespace

bool GetKeyValue(kalv::reg::Root root, const QString& keyName, const QString& valueName,
                 QString& value) {
    value.clear();
    kalv::reg::Registry registry;
    const auto text = registry.getValue(root, keyName.toStdString(), valueName.toStdString());
    if (!text) return false;
    // A value ends at its first NUL character.
    value = QString::fromStdString(*text).section(QChar(u'\0'), 0, 0);
    return true;
}

void SetProgramStarter(ProgramStarter s) { starter() = std::move(s); }

frmAbout::frmAbout(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(kAboutCaption);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    picIcon = new QLabel(this);
    picIcon->setPixmap(logoPicture(64));
    top->addWidget(picIcon, 0, Qt::AlignTop);
    auto* name =
        new QLabel(QStringLiteral("KALVENO\nSoftware Package for Mortality Measurement"), this);
    top->addWidget(name, 1);
    layout->addLayout(top);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    lblVersion = new QLabel(QStringLiteral("KALVENO for Windows, Version 4.3."), this);
    QFont italic = lblVersion->font();
    italic.setItalic(true);
    lblVersion->setFont(italic);
    layout->addWidget(lblVersion);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setAutoDefault(false);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { StartSysInfo(); });
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
}

void frmAbout::StartSysInfo() {
    const QString unavailable = QStringLiteral(
        "System Information Is Unavailable At This Time    (Note: Windows 95 does "
        "not support system information)");
    try {
        QString path;
        if (GetKeyValue(kLocalMachine, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                        QStringLiteral("PATH"), path)) {
            if (!startProgram(path)) throw RunError(err::FileNotFound);
            return;
        }
        if (GetKeyValue(kLocalMachine, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                        QStringLiteral("MSINFO"), path)) {
            const QString program = path + QStringLiteral("/MSINFO32.EXE");
            if (QFileInfo::exists(program)) {
                if (!startProgram(program)) throw RunError(err::FileNotFound);
                return;
            }
        }
        msgBox(unavailable, Buttons::OK);
    } catch (const std::exception&) {
        msgBox(unavailable, Buttons::OK);
    }
}

void mnuHelpAbout_Click() {
    frmAbout about(globals().MainForm);
    about.exec();
}

}  // namespace kalv::app
