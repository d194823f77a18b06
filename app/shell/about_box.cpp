/*
 * Builds the Help > About dialog and the text its System Info button shows. mnuHelpAbout_Click
 * makes a modal frmAbout over the main form and waits in exec. The constructor lays out the logo,
 * name, version and two buttons, then fixes the size so the caption fits in the title bar.
 * SystemInformation gathers the distribution, kernel, Qt version and memory into lines, which
 * StartSysInfo shows in a message box.
 */
#include "shell/about_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>
#include <algorithm>
#include <unistd.h>

#include "common/message_box.h"
#include "program/commands.h"
#include "program/globals.h"
#include "shell/main_window.h"
#include "shell/pictures.h"

namespace kalv::app {

KALV_BIND_COMMAND(mnuHelpAbout, mnuHelpAbout_Click);

namespace {

// The distribution's name as /etc/os-release gives it, else the system's product name.
QString distributionName() {
    const QString pretty = QSysInfo::prettyProductName();
    return pretty.isEmpty() ? QSysInfo::productType() : pretty;
}

// The machine's memory in whole megabytes; 0 when the system does not tell.
long long memoryMegabytes() {
    const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf returns -1 when it cannot tell; a count that is not positive gives 0 rather than a
    // negative or zero product.
    if (pages <= 0 || pageSize <= 0) return 0;
    // Widened before multiplying, so 4,194,304 pages of 4096 bytes (17,179,869,184 bytes) cannot
    // overflow a 32-bit long; divided by 1,048,576 that gives 16384.
    return static_cast<long long>(pages) * pageSize / (1024 * 1024);
}

}  // namespace

QString SystemInformation() {
    return QStringLiteral("Distribution: ") + distributionName() +
           QStringLiteral("\nKernel release: ") + QSysInfo::kernelVersion() +
           QStringLiteral("\nQt version: ") + QString::fromLatin1(qVersion()) +
           QStringLiteral("\nMemory: ") + QString::number(memoryMegabytes()) +
           QStringLiteral(" MB");
}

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
    lblVersion = new QLabel(QStringLiteral("KALVENO for Linux, Version 4.3."), this);
    QFont italic = lblVersion->font();
    italic.setItalic(true);
    lblVersion->setFont(italic);
    layout->addWidget(lblVersion);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    // Without this, System Info would become the default button while it had the focus, and Enter
    // would open the message box instead of closing the dialog.
    cmdSysInfo->setAutoDefault(false);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { StartSysInfo(); });
    // The width is the larger of 420 and CaptionRoom's figure. Expanding with a height of 0 leaves
    // the layout's hinted height as it is, and the fixed size stops the user from resizing.
    setFixedSize(sizeHint().expandedTo(QSize(std::max(420, CaptionRoom(kAboutCaption)), 0)));
}

int CaptionRoom(const QString& caption) {
    // The window manager's title type is not known here: the program's own, bold, with room
    // for the icon and three buttons beside it.
    constexpr int kTitleBarButtons = 120;
    QFont title = QApplication::font();
    title.setBold(true);
    return QFontMetrics(title).horizontalAdvance(caption) + kTitleBarButtons;
}

void frmAbout::StartSysInfo() { msgBox(SystemInformation(), Buttons::OK); }

void mnuHelpAbout_Click() {
    // The dialog lives on the stack, so it is destroyed once exec returns after OK or the close
    // button.
    frmAbout about(globals().MainForm);
    about.exec();
}

}  // namespace kalv::app
