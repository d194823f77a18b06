/*
 * A modal options dialog with three tabs for cell colours, file locations and general choices. Its
 * controls write straight into the program-wide globals, and Form_Load first keeps a snapshot in
 * saved_ that reject() copies back when the dialog is left without OK. The drive list and the
 * folder list follow whichever of the two folder boxes is active; CheckFolderPath moves both lists
 * to a typed path and turns any failure into a message and a status through folderCheckFailure. OK
 * checks the program folder and both paths, then writes the settings and accepts. After the dialog
 * closes, mnuViewOptions_Click recolours every open worksheet from the old colours to the new ones
 * and rescales the active worksheet's columns.
 */
#include "shell/options_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <sys/stat.h>

#include "common/colour.h"
#include "common/message_box.h"
#include "common/numbers.h"
#include "common/run_error.h"
#include "program/commands.h"
#include "program/folders.h"
#include "program/getting_started_window.h"
#include "program/globals.h"
#include "shell/main_window.h"
#include "program/settings.h"
#include "worksheet/frm_ss.h"

namespace kalv::app {

KALV_BIND_COMMAND(mnuViewOptions, mnuViewOptions_Click);

namespace {

// The leading newline puts this sentence on its own line under each folder-check message it is
// appended to.
const QString kPathDefaultLine =
    QStringLiteral("\nThe path will be set to the current default value.");

// A number box's text as a whole number: its leading number, halves to even, 0 when there is
// none; a number beyond the 32-bit range is taken as the range's end.
std::int32_t wholeNumberOf(const QString& text) {
    // Val can throw RunError; the catch turns that into a huge value with the text's sign, so the
    // clamps below give the matching end of the 32-bit range.
    double v = 0;
    try {
        v = Val(text);
    } catch (const RunError&) {
        v = text.trimmed().startsWith(u'-') ? -1e300 : 1e300;
    }
    // Halves go to the even neighbour: "2.5" gives 2 and "3.5" gives 4.
    v = roundHalfEven(v);
    // The clamps come before the cast because converting a double outside the int32 range is
    // undefined behaviour.
    if (v > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(v);
}

// The colour goes in as the button's background through a style sheet rule, written as the #rrggbb
// name of the QColor that toQColor gives.
void showColourOn(QPushButton* button, std::int32_t colour) {
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid "
                                         "#606060; }")
                              .arg(toQColor(colour).name()));
}

// The label is parented to the page; for bold, the label's own font is copied, changed and set
// back.
QLabel* label(const QString& text, QWidget* parent, bool bold = false) {
    auto* l = new QLabel(text, parent);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

}  // namespace

// --- folder checks -------------------------------------------------------------------------

FolderCheckFailure folderCheckFailure(const RunError& e, const QString& path) {
    // Only the first character of the path stands in the "Drive" messages, so "/mnt/x" with
    // FileNotFound reads "Drive /: not found…".
    const QString first = path.left(1);
    switch (e.number()) {
        // Each case gives a nonzero status from 1 to 5. CheckFolderPath treats 0 as success, so
        // any status here marks the path as failed.
        case err::FileNotFound:
            return {2, QStringLiteral("Drive ") + first +
                           QStringLiteral(": not found. Please select another drive letter.") +
                           kPathDefaultLine};
        case err::DeviceUnavailable:
            return {3, QStringLiteral("Drive ") + first +
                           QStringLiteral(": is not available.  If it is a removable disk, check "
                                          "if it is empty.") +
                           kPathDefaultLine};
        case err::PathNotFound:
            return {4, QStringLiteral("The selected path was not found.  The path was set to ") +
                           path + kPathDefaultLine};
        // This error comes from a blank path (CheckFolderPath throws it) or from a path that does
        // not start with '/' (setPath and volumeOf throw it).
        case err::InvalidPropertyValue:
            if (path.isEmpty())
                return {5, QStringLiteral("The path entry was set to blank.  The path will be set "
                                          "to the current default value.")};
            return {5, QStringLiteral("Invalid property value.  The path will be set to the "
                                      "current default value.")};
        // Any other error gets status 1 and the general trap message, plus the path and the
        // default-value line.
        default:
            return {1, trapMessage(QStringLiteral("Error handler was activated while selecting "
                                                  "drive letter and path,"),
                                   e) +
                           QStringLiteral("\nValue of path is ") + path + kPathDefaultLine};
    }
}

FolderListBox::FolderListBox(QWidget* parent) : QListWidget(parent) {
    // Each item keeps its full path under Qt::UserRole. Activating one rebuilds the list around
    // that folder, and pathChosen is emitted only if that succeeded, so a failed folder never
    // reaches the folder box.
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        try {
            setPath(item->data(Qt::UserRole).toString());
        } catch (const RunError& e) {
            msgBox(e.description());
            return;
        }
        emit pathChosen();
    });
}

void FolderListBox::setPath(const QString& path) {
    // Both checks throw before clear(), so a rejected path leaves path_ and the shown rows as they
    // were. CheckFolderPath relies on this when it falls back to path().
    if (!path.startsWith(u'/')) throw RunError(err::InvalidPropertyValue);
    const QFileInfo info(path);
    if (!info.isDir()) throw RunError(err::PathNotFound);
    path_ = QDir::cleanPath(info.absoluteFilePath());
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirIcon);
    // The chain is "/" and then one row per component, indented two spaces per level: "/usr/lib"
    // gives "/", "  usr" and "    lib", and the subfolders of lib follow at six spaces.
    QStringList parts = path_.split(u'/', Qt::SkipEmptyParts);
    QString at = QStringLiteral("/");
    auto* rootItem = new QListWidgetItem(open, QStringLiteral("/"), this);
    rootItem->setData(Qt::UserRole, at);
    int depth = 1;
    for (const QString& part : parts) {
        at = withTrailingSlash(at) + part;
        auto* item = new QListWidgetItem(open, QString(depth * 2, u' ') + part, this);
        item->setData(Qt::UserRole, at);
        ++depth;
    }
    // The current row is set to the folder itself, the last row of the chain, before its
    // subfolders are appended beneath it.
    setCurrentRow(count() - 1);
    const QStringList subfolders =
        QDir(path_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& sub : subfolders) {
        auto* item = new QListWidgetItem(closed, QString(depth * 2, u' ') + sub, this);
        item->setData(Qt::UserRole, withTrailingSlash(path_) + sub);
    }
}

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent) {
    // One entry per distinct root of a valid, ready volume, sorted. activated fires only on a
    // user's choice, so setting the index from code does not emit driveChosen.
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath()))
            roots << volume.rootPath();
    roots.sort();
    addItems(roots);
    connect(this, &QComboBox::activated, this, [this] { emit driveChosen(); });
}

namespace {

// The topmost folder from an existing folder upwards that lies on the folder's own file system
// (the same device): where that file system is mounted.
QString ownFileSystemRoot(const QString& folder) {
    // If the folder itself cannot be stat'ed, it is returned unchanged as its own root.
    struct stat own {};
    if (::stat(QFile::encodeName(folder).constData(), &own) != 0) return folder;
    QString root = folder;
    // The walk climbs while the parent has the same st_dev. If /srv/data is mounted on its own and
    // the folder is /srv/data/x, the walk stops at /srv/data because /srv is on another device.
    while (root != u"/") {
        const QString parent = QFileInfo(root).absolutePath();
        struct stat above {};
        if (::stat(QFile::encodeName(parent).constData(), &above) != 0 ||
            above.st_dev != own.st_dev)
            break;
        root = parent;
    }
    return root;
}

}  // namespace

QString DriveListBox::volumeRoot(const QString& folder, const QStorageInfo& entry) {
    // A root that is not a mount point (a chroot-style environment) leaves the mount list
    // without an entry for the folder; the folder's own file system is there all the same.
    if (entry.rootPath().isEmpty()) return ownFileSystemRoot(folder);
    // A mount-list entry that is not valid or not ready counts as an unavailable device, as with
    // an empty removable drive.
    if (!entry.isValid() || !entry.isReady()) throw RunError(err::DeviceUnavailable);
    return entry.rootPath();
}

QString DriveListBox::volumeOf(const QString& path) {
    // A relative path is rejected here as an invalid value, so folderCheckFailure gives status 5
    // for it.
    if (!path.startsWith(u'/')) throw RunError(err::InvalidPropertyValue);
    QString existing = QDir::cleanPath(path);
    // The path climbs to its nearest existing folder, so a folder not yet made still names a
    // volume: "/mnt/usb/new/sub" with no "new" climbs to "/mnt/usb". "/" always ends the climb.
    while (!QFileInfo(existing).isDir() && existing != u"/")
        existing = QFileInfo(existing).absolutePath();
    return volumeRoot(existing, QStorageInfo(existing));
}

void DriveListBox::setDrive(const QString& path) {
    const QString root = volumeOf(path);
    // The blocker keeps listeners from hearing of this change made from code.
    const QSignalBlocker quiet(this);
    int index = findText(root);
    // A root missing from the list, such as one mounted after construction or found by the stat
    // walk, is appended and selected.
    if (index < 0) {
        addItem(root);
        index = count() - 1;
    }
    setCurrentIndex(index);
}

// --- the dialog ----------------------------------------------------------------------------

frmOptions::frmOptions(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(kCaption);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    tbsOptions = new QTabWidget(this);
    tbsOptions->setObjectName(QStringLiteral("tbsOptions"));
    layout->addWidget(tbsOptions);

    // Select Colors.
    {
        auto* page = new QWidget;
        auto* grid = new QGridLayout(page);
        grid->addWidget(label(QStringLiteral("Click on box below to change color"), page, true), 0,
                        0, 1, 3);
        // Command1 shows the protected-cell colour and Command2 the input-cell colour; showColours
        // repaints both.
        Command1 = new QPushButton(page);
        Command2 = new QPushButton(page);
        int row = 1;
        for (auto [button, text] :
             {std::pair{Command1, QStringLiteral("Background color for protected cells")},
              std::pair{Command2, QStringLiteral("Background color for input data cells")}}) {
            button->setFixedSize(64, 26);
            grid->addWidget(button, row, 0);
            grid->addWidget(label(text, page), row, 1, 1, 2);
            ++row;
        }
        grid->setRowMinimumHeight(row++, 12);
        grid->addWidget(label(QStringLiteral("Pre-defined color theme"), page, true), row++, 0, 1,
                        3);
        // The theme swatches show each theme's protected colour. In the grid they run low, medium,
        // default and high, which does not follow the Command numbering.
        Command4 = new QPushButton(page);
        Command3 = new QPushButton(page);
        Command5 = new QPushButton(page);
        Command6 = new QPushButton(page);
        const Globals& g = globals();
        for (auto [button, text, colour] :
             {std::tuple{Command4, QStringLiteral("Low contrast"), g.ThemeColorLow},
              std::tuple{Command3, QStringLiteral("Medium contrast"), g.ThemeColorMedium},
              std::tuple{Command5, QStringLiteral("Default colors"), g.ThemeColorDefault},
              std::tuple{Command6, QStringLiteral("High contrast"), g.ThemeColorHigh}}) {
            button->setFixedSize(32, 18);
            showColourOn(button, colour);
            grid->addWidget(button, row, 0, Qt::AlignRight);
            grid->addWidget(label(text, page), row, 1, 1, 2);
            ++row;
        }
        grid->setRowStretch(row, 1);
        grid->setColumnStretch(2, 1);
        tbsOptions->addTab(page, QStringLiteral("Select &Colors"));
    }
    // File Locations.
    {
        auto* page = new QWidget;
        auto* box = new QVBoxLayout(page);
        box->addWidget(label(QStringLiteral("Directories below indicate where files are located"),
                             page, true));
        box->addWidget(
            label(QStringLiteral("A blank entry indicates the current default directory"), page));
        box->addWidget(label(QStringLiteral("Default  KALVENO 4  location"), page));
        Text1 = new QLineEdit(page);
        box->addWidget(Text1);
        box->addWidget(label(QStringLiteral("Default location for input data files"), page));
        Text2 = new QLineEdit(page);
        box->addWidget(Text2);
        // Both lists serve whichever folder box is active, so a folder chosen here goes into Text1
        // or Text2 according to ActiveFolderBox.
        cboDriveSelect = new DriveListBox(page);
        box->addWidget(cboDriveSelect);
        DirDefaultFiles = new FolderListBox(page);
        DirDefaultFiles->setMinimumHeight(110);
        box->addWidget(DirDefaultFiles, 1);
        tbsOptions->addTab(page, QStringLiteral("&File Locations"));
    }
    // General Choices.
    {
        auto* page = new QWidget;
        auto* box = new QVBoxLayout(page);
        box->addWidget(label(QStringLiteral("Choose default settings below"), page, true));
        chkSSMaximize = new QCheckBox(QStringLiteral("Maximize worksheets when opening"), page);
        chkInfMaximize = new QCheckBox(
            QStringLiteral("Maximize form containing application descriptions"), page);
        chkOutputMaximize =
            new QCheckBox(QStringLiteral("Maximize form displaying print preview"), page);
        chkPrintWithoutShading =
            new QCheckBox(QStringLiteral("Print worksheet without background shaded"), page);
        chkNotDisplayHelpForm =
            new QCheckBox(QStringLiteral("Do not show help file when KALVENO starts"), page);
        for (QCheckBox* c : {chkSSMaximize, chkInfMaximize, chkOutputMaximize,
                             chkPrintWithoutShading, chkNotDisplayHelpForm})
            box->addWidget(c);
        auto* numbers = new QGridLayout;
        txtScaleColumnWidth = new QLineEdit(page);
        txtPctShowDocOutput = new QLineEdit(page);
        for (QLineEdit* e : {txtScaleColumnWidth, txtPctShowDocOutput}) e->setFixedWidth(56);
        numbers->addWidget(txtScaleColumnWidth, 0, 0);
        numbers->addWidget(label(QStringLiteral("Scale worksheet column width (percentage)"), page),
                           0, 1);
        numbers->addWidget(txtPctShowDocOutput, 1, 0);
        numbers->addWidget(
            label(QStringLiteral("Percent of screen showing document style output"), page), 1, 1);
        // The two ranges match the clamps that cmdOK_Click applies before saving: 75 to 250 for
        // the scale and 15 to 100 for the percentage.
        auto* note = label(QStringLiteral("Valid range:   75% to 250% 15% to 100%"), page);
        note->setWordWrap(true);
        note->setFixedWidth(90);
        numbers->addWidget(note, 0, 2, 2, 1);
        box->addSpacing(8);
        box->addLayout(numbers);
        box->addStretch(1);
        tbsOptions->addTab(page, QStringLiteral("&General Choices"));
    }
    auto* buttons = new QHBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Neither button becomes the default for Return. In the folder boxes, eventFilter takes Return
    // for a path check instead.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    // Live editing: every control writes its setting at once.
    Globals& g = globals();
    // The picker writes into the global colour itself; showColours then shows the result on both
    // buttons.
    connect(Command1, &QPushButton::clicked, this, [this, &g] {
        PickCellColor(g.ProtectedCellColor);
        showColours();
    });
    connect(Command2, &QPushButton::clicked, this, [this, &g] {
        PickCellColor(g.InputCellColor);
        showColours();
    });
    // Each theme sets the protected colour from its own swatch, and the input colour is always
    // ThemeInputColor, whichever theme is chosen.
    connect(Command4, &QPushButton::clicked, this, [this, &g] { applyTheme(g.ThemeColorLow); });
    connect(Command3, &QPushButton::clicked, this, [this, &g] { applyTheme(g.ThemeColorMedium); });
    connect(Command5, &QPushButton::clicked, this, [this, &g] { applyTheme(g.ThemeColorDefault); });
    connect(Command6, &QPushButton::clicked, this, [this, &g] { applyTheme(g.ThemeColorHigh); });
    // The choices are kept as the integers 1 and 0, not as booleans.
    connect(chkSSMaximize, &QCheckBox::clicked, this,
            [&g](bool on) { g.MaximizeWorksheets = on ? 1 : 0; });
    connect(chkInfMaximize, &QCheckBox::clicked, this,
            [&g](bool on) { g.MaximizeDescriptions = on ? 1 : 0; });
    connect(chkOutputMaximize, &QCheckBox::clicked, this,
            [&g](bool on) { g.MaximizeOutput = on ? 1 : 0; });
    connect(chkPrintWithoutShading, &QCheckBox::clicked, this,
            [&g](bool on) { g.PrintWithoutShading = on ? 1 : 0; });
    connect(chkNotDisplayHelpForm, &QCheckBox::clicked, this,
            [&g](bool on) { g.NoStartupHelp = on ? 1 : 0; });
    // textChanged also fires for setText from code, so Form_Load's setText writes the same numbers
    // back into the globals after the snapshot is taken.
    connect(txtScaleColumnWidth, &QLineEdit::textChanged, this,
            [&g](const QString& t) { g.ColumnWidthScale = wholeNumberOf(t); });
    connect(txtPctShowDocOutput, &QLineEdit::textChanged, this,
            [&g](const QString& t) { g.PctShowDocOutput = wholeNumberOf(t); });
    // The raw text is stored as typed; cmdOK_Click adds the trailing slash.
    connect(Text1, &QLineEdit::textChanged, this, [&g](const QString& t) { g.ProgramFolder = t; });
    connect(Text2, &QLineEdit::textChanged, this, [&g](const QString& t) { g.DataFolder = t; });
    // These three handlers go through runUntrapped; Cancel only calls reject().
    connect(cboDriveSelect, &DriveListBox::driveChosen, this,
            [this] { runUntrapped([this] { cboDriveSelect_Change(); }); });
    connect(DirDefaultFiles, &FolderListBox::pathChosen, this,
            [this] { runUntrapped([this] { DirDefaultFiles_Change(); }); });
    connect(cmdOK, &QPushButton::clicked, this,
            [this] { runUntrapped([this] { cmdOK_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // The filter lets the folder boxes react to focus, Return and the Up and Down keys.
    for (QLineEdit* box : {Text1, Text2}) box->installEventFilter(this);
    // Like a new folder list, the lists start at the current folder.
    try {
        cboDriveSelect->setDrive(QDir::currentPath());
        DirDefaultFiles->setPath(QDir::currentPath());
    } catch (const RunError&) {
        // The current folder is gone; the lists stay empty until a folder is found.
    }
    // The size is fixed at the layout's hint, but never smaller than 500 by 440.
    setFixedSize(sizeHint().expandedTo(QSize(500, 440)));

    // Form_Load runs last, so every control and connection it uses already exists.
    Form_Load();
}

void frmOptions::Form_Load() {
    const Globals& g = globals();
    // The snapshot is taken before any setText below, whose textChanged handlers write into the
    // same globals.
    saved_ = {g.ProtectedCellColor, g.InputCellColor,      g.ProgramFolder,
              g.DataFolder,         g.MaximizeWorksheets,  g.MaximizeDescriptions,
              g.MaximizeOutput,     g.PrintWithoutShading, g.NoStartupHelp,
              g.ColumnWidthScale,   g.PctShowDocOutput};
    showColours();
    chkSSMaximize->setChecked(saved_.maximizeWorksheets != 0);
    chkInfMaximize->setChecked(saved_.maximizeDescriptions != 0);
    chkOutputMaximize->setChecked(saved_.maximizeOutput != 0);
    chkPrintWithoutShading->setChecked(saved_.printWithoutShading != 0);
    chkNotDisplayHelpForm->setChecked(saved_.noStartupHelp != 0);
    txtScaleColumnWidth->setText(QString::number(saved_.scale));
    txtPctShowDocOutput->setText(QString::number(saved_.percent));
    Text1->setText(saved_.programFolder);
    Text2->setText(saved_.dataFolder);
    // Text1 starts as the active box, with the normal base colour, while Text2 is dimmed with
    // Midlight.
    ActiveFolderBox = 1;
    QPalette active = Text1->palette(), other = Text2->palette();
    active.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
    other.setColor(QPalette::Base, QApplication::palette().color(QPalette::Midlight));
    Text1->setPalette(active);
    Text2->setPalette(other);
    // The program folder is checked when the dialog opens, so a bad stored folder is reported at
    // once and FolderCheckStatus records the result.
    PathUnderCheck = Text1->text();
    CheckFolderPath(FolderCheckStatus);
}

void frmOptions::showColours() {
    const Globals& g = globals();
    showColourOn(Command1, g.ProtectedCellColor);
    showColourOn(Command2, g.InputCellColor);
}

void frmOptions::applyTheme(std::int32_t protectedColour) {
    Globals& g = globals();
    // Only the two cell colours change; the theme values themselves are left as they are.
    g.ProtectedCellColor = protectedColour;
    g.InputCellColor = g.ThemeInputColor;
    showColours();
}

void frmOptions::PickCellColor(std::int32_t& colour) {
    try {
        QColorDialog dialog(toQColor(colour), this);
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        // The colour changes only on Accepted, so cancelling the picker leaves it as it was.
        if (dialog.exec() == QDialog::Accepted) colour = fromQColor(dialog.selectedColor());
    } catch (const RunError& e) {
        // A cancelled dialog reported as an error is taken silently; any other error shows the
        // trap message and leaves the colour unchanged.
        if (e.number() == err::DialogCancelled) return;
        msgBox(trapMessage(QStringLiteral("Error handler was activated by Color Dialog Box,"), e));
    }
}

void frmOptions::CheckFolderPath(std::int16_t& status) {
    // Status 0 means both lists moved to the path. The result is also copied into
    // FolderCheckStatus, even when a different status variable was passed in.
    PathUnderCheck = PathUnderCheck.trimmed();
    status = 0;
    try {
        if (PathUnderCheck.isEmpty()) throw RunError(err::InvalidPropertyValue);
        cboDriveSelect->setDrive(PathUnderCheck);
        DirDefaultFiles->setPath(PathUnderCheck);
    } catch (const RunError& e) {
        const FolderCheckFailure failure = folderCheckFailure(e, PathUnderCheck);
        msgBox(failure.message);
        status = failure.status;
        // The folder list keeps the last folder that was found; the box takes it.
        activeFolderBox()->setText(DirDefaultFiles->path());
    }
    FolderCheckStatus = status;
}

void frmOptions::FolderBox_GotFocus(int box) {
    // Any value other than 2 is taken as box 1.
    ActiveFolderBox = std::int16_t(box == 2 ? 2 : 1);
    QLineEdit* active = activeFolderBox();
    QLineEdit* other = ActiveFolderBox == 2 ? Text1 : Text2;
    QPalette a = active->palette(), o = other->palette();
    a.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
    o.setColor(QPalette::Base, QApplication::palette().color(QPalette::Midlight));
    active->setPalette(a);
    other->setPalette(o);
    // Each time a box gains focus, the lists move to its path, and a bad path is reported.
    PathUnderCheck = active->text();
    CheckFolderPath(FolderCheckStatus);
}

void frmOptions::cboDriveSelect_Change() {
    try {
        // The folder list jumps to the root of the volume now selected. On success, nothing more
        // is done.
        DirDefaultFiles->setPath(cboDriveSelect->drive());
        return;
    } catch (const RunError& e) {
        if (e.number() == err::FileNotFound)
            msgBox(QStringLiteral("Drive not found. It will be restored to its previous value."));
        else if (e.number() == err::DeviceUnavailable)
            msgBox(
                QStringLiteral("The selected drive is not available.  If it is a removable "
                               "disk, check if it is empty.\nIt will be restored to its "
                               "previous value."));
        else
            msgBox(trapMessage(QStringLiteral("Error handler was activated while selecting drive "
                                              "letter,"),
                               e) +
                   QStringLiteral("\nThe drive will be keep its previous value."));
    }
    // After a failure, the drive list goes back to the volume of the active box's path.
    try {
        cboDriveSelect->setDrive(activeFolderBox()->text());
    } catch (const RunError&) {
        // The box names no folder either; the list shows what it showed.
    }
}

void frmOptions::DirDefaultFiles_Change() {
    // The trailing slash keeps the box in the form cmdOK_Click saves. textChanged then writes the
    // chosen folder into the matching global.
    activeFolderBox()->setText(withTrailingSlash(DirDefaultFiles->path()));
}

// The steps run in order: add trailing slashes, find the program file, check the program folder
// and then, only if it passed, the data folder, and check the colours; after that, save, clamp,
// reset the input file and accept. Any failure returns with the dialog still open and every edit
// kept.
void frmOptions::cmdOK_Click() {
    Globals& g = globals();
    bool openingProgramFile = false;
    try {
        g.ProgramFolder = withTrailingSlash(g.ProgramFolder);
        g.DataFolder = withTrailingSlash(g.DataFolder);
        // The flag is set only around checkProgramFolder, so FileNotFound or PathNotFound thrown
        // there is reported as a missing program file and not as a general error.
        openingProgramFile = true;
        checkProgramFolder(g.ProgramFolder);
        openingProgramFile = false;
        std::int16_t status = 0;
        PathUnderCheck = g.ProgramFolder;
        CheckFolderPath(status);
        if (status == 0) {
            PathUnderCheck = g.DataFolder;
            CheckFolderPath(status);
        }
        if (status != 0) {
            msgBox(
                QStringLiteral("Changes made to settings were not saved on disk.  Please correct "
                               "error(s) before saving.\nOnce corrected, select OK to save "
                               "changes or select cancel to resore previous settings."));
            return;
        }
        // RepaintWorksheet tells protected cells from input cells only by colour, so two equal
        // colours could not be told apart.
        if (g.ProtectedCellColor == g.InputCellColor) {
            msgBox(
                QStringLiteral("Error:  The color of the protected cells can not be the same "
                               "color as the input data cells."));
            return;
        }
        WriteColorSettings();
        // Out-of-range values are pulled in before saving: 300 becomes 250, and a blank scale box,
        // read as 0, becomes 75.
        g.ColumnWidthScale = std::clamp(g.ColumnWidthScale, 75, 250);
        g.PctShowDocOutput = std::clamp(g.PctShowDocOutput, 15, 100);
        WriteOptionSettings();
        WriteFileLocations();
        // The next new file is named Untitled.KVL in the chosen data folder.
        g.CurrentInputFile = g.DataFolder + QStringLiteral("Untitled.KVL");
        accept();
    } catch (const RunError& e) {
        if (openingProgramFile &&
            (e.number() == err::FileNotFound || e.number() == err::PathNotFound))
            msgBox(
                QStringLiteral("KALVENO4 was not found is the specified location.\nPlease "
                               "indicate proper location before saving changes or press cancel "
                               "to restore previous settings"));
        else
            msgBox(trapMessage(
                QStringLiteral("Error handler was activated while saving new option settings,"), e,
                true));
    }
}

void frmOptions::cmdCancel_Click() { reject(); }

void frmOptions::reject() {
    // Whichever way the dialog is left without OK, nothing of it stays.
    Globals& g = globals();
    // All eleven snapshot fields go back; the theme colours and CurrentInputFile are not in the
    // snapshot, and the dialog sets CurrentInputFile only on the OK path.
    g.ProtectedCellColor = saved_.protectedColour;
    g.InputCellColor = saved_.inputColour;
    g.ProgramFolder = saved_.programFolder;
    g.DataFolder = saved_.dataFolder;
    g.MaximizeWorksheets = saved_.maximizeWorksheets;
    g.MaximizeDescriptions = saved_.maximizeDescriptions;
    g.MaximizeOutput = saved_.maximizeOutput;
    g.PrintWithoutShading = saved_.printWithoutShading;
    g.NoStartupHelp = saved_.noStartupHelp;
    g.ColumnWidthScale = saved_.scale;
    g.PctShowDocOutput = saved_.percent;
    // Overriding reject() also covers Escape and the title-bar close, since QDialog routes both
    // through reject().
    QDialog::reject();
}

bool frmOptions::eventFilter(QObject* watched, QEvent* event) {
    // Box 0 means the event is not for a folder box and goes straight to the default filter.
    const int box = watched == Text1 ? 1 : watched == Text2 ? 2 : 0;
    if (box != 0) {
        if (event->type() == QEvent::FocusIn) {
            // Focus coming back from a message box or another window is not a new choice.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                runUntrapped([this, box] { FolderBox_GotFocus(box); });
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Return checks the box's current text and is consumed, so the dialog never sees
                // it.
                runUntrapped([this, watched] {
                    PathUnderCheck = static_cast<QLineEdit*>(watched)->text();
                    CheckFolderPath(FolderCheckStatus);
                });
                return true;
            }
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                (box == 1 ? Text2 : Text1)->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- after the dialog ----------------------------------------------------------------------

void RepaintWorksheet(Worksheet& ws, std::int32_t oldProtected, std::int32_t oldInput,
                      std::int32_t newProtected, std::int32_t newInput) {
    // Each cell is compared with the old colours only, so swapping the two colours works: a red
    // protected cell becomes blue and a blue input cell becomes red, with no cell changed twice.
    // Cells of any other colour stay as they are.
    WorksheetModel& grid = ws.SS;
    for (int r = 0; r < grid.Rows(); ++r) {
        for (int c = 0; c < grid.Cols(); ++c) {
            const Colour back = grid.CellBackColor(r, c);
            if (back == oldProtected)
                grid.SetCellBackColor(r, c, newProtected);
            else if (back == oldInput)
                grid.SetCellBackColor(r, c, newInput);
        }
    }
}

void RescaleWorksheetColumns(Worksheet& ws, std::int32_t oldScale, std::int32_t newScale) {
    // An unchanged scale needs no work, and an old scale of 0 would divide by zero.
    if (oldScale == newScale || oldScale == 0) return;
    WorksheetModel& grid = ws.SS;
    // Each width is scaled by new/old: going from 100 to 125 turns a width of 1000 into 1250.
    for (int c = 0; c < grid.Cols(); ++c)
        grid.SetColWidth(c, CLng(double(grid.ColWidth(c)) * newScale / oldScale));
    // Moving the current row away and back repaints the grid.
    const int row = grid.Row();
    // The row moved to is one above when the row is past 3 and one below otherwise, so row 2 goes
    // to 3 and back. It is skipped when that row does not exist.
    const int away = row > 3 ? row - 1 : row + 1;
    if (away >= 0 && away < grid.Rows()) {
        grid.SetRow(away);
        grid.SetRow(row);
    }
}

void mnuViewOptions_Click() {
    Globals& g = globals();
    // The old values are read before the dialog opens because the dialog writes the globals while
    // it is open.
    const std::int32_t oldProtected = g.ProtectedCellColor;
    const std::int32_t oldInput = g.InputCellColor;
    const std::int32_t oldScale = g.ColumnWidthScale;
    CloseGettingStartedWindow();
    {
        // The block destroys the dialog before the worksheets are repainted.
        frmOptions dialog(g.MainForm);
        dialog.exec();
    }
    if (!g.MainForm) return;
    // Every open worksheet takes the new colours: a worksheet left in the old ones would have
    // its shaded cells editable, since only the current protected colour protects.
    for (QMdiSubWindow* frame : g.MainForm->mdiArea()->subWindowList())
        if (auto* ws = qobject_cast<frmSS*>(frame->widget()))
            RepaintWorksheet(*ws, oldProtected, oldInput, g.ProtectedCellColor, g.InputCellColor);
    // Only the active worksheet has its columns rescaled.
    if (auto* active = g.MainForm->activeChildAs<frmSS>())
        RescaleWorksheetColumns(*active, oldScale, g.ColumnWidthScale);
}

}  // namespace kalv::app
