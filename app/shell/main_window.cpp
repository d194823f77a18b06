/*
 * Builds and runs the program's main window: a workspace of child windows with a menu bar, a
 * toolbar and a status bar, where each menu item and toolbar button runs a command through
 * runCommand and turns a thrown error into a message box. A half-second timer polls flags in the
 * shared globals (pop-up Edit menu, Find request, welcome steps, toolbar visibility, recent-file
 * list), so those requests take effect on the next tick rather than where they are raised.
 * Form_Load must follow construction: it reads the screen's twips per pixel, restores the stored
 * position, loads settings and recent files, and only then starts the timer. Resizing recomputes
 * the twip positions of the background picture and the getting-started window, and closing unloads
 * other windows, lets each child cancel, stores the position and quits if this is the registered
 * main window.
 */
#include "shell/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <functional>
#include <iterator>

#include "common/message_box.h"
#include "common/numbers.h"
#include "common/run_error.h"
#include "common/twips.h"
#include "kalv/platform/registry.h"
#include "program/chart_kinds.h"
#include "program/globals.h"
#include "program/settings.h"
#include "shell/toolbar_icons.h"

namespace kalv::app {

// Catches RunError and std::exception from the handler and shows them as a run-time error box, so
// a failing command does not leave through the Qt event loop; exceptions of any other type still
// propagate.
void runUntrapped(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const RunError& e) {
        msgBox(QStringLiteral("Run-time error '%1':\n\n%2").arg(e.number()).arg(e.description()));
    } catch (const std::exception& e) {
        msgBox(QStringLiteral("Run-time error:\n\n%1").arg(QString::fromLocal8Bit(e.what())));
    }
}

// Example at 15 twips per pixel with a 12000 x 9000 twip window: backgroundTop (9000-6050)/2 =
// 1475, backgroundLeft (12000-6150)/2 = 2925, centredTop (9000-7215)/2 = 892.5 which rounds
// half-even to 892, centredLeft 1312.5 to 1312.
CentredPositions centredPositions(double widthTwips, double heightTwips, double twipsPerPixel,
                                  std::int32_t previousBackgroundTop,
                                  std::int32_t previousBackgroundLeft) {
    CentredPositions c;
    // The background picture is 6150 x 6050 twips at 15 twips per pixel.
    const double t = roundHalfEven((heightTwips - twipsPerPixel * 6050 / 15) / 2);
    const double l = roundHalfEven((widthTwips - twipsPerPixel * 6150 / 15) / 2);
    // When the window is not bigger than the picture (a result of 1 or less) the previous
    // background position is kept, whereas the centred positions below are clamped to 1 instead.
    c.backgroundTop = t > 1 ? std::int32_t(t) : previousBackgroundTop;
    c.backgroundLeft = l > 1 ? std::int32_t(l) : previousBackgroundLeft;
    c.centredTop = std::int32_t(std::max(1.0, roundHalfEven((heightTwips - 7215) / 2)));
    c.centredLeft = std::int32_t(std::max(1.0, roundHalfEven((widthTwips - 9375) / 2)));
    return c;
}

// For n 2 and label "a.KVL" this gives "&2 a.KVL"; the ampersand makes the digit the item's access
// key.
QString recentFileCaption(int n, const QString& label) {
    return QStringLiteral("&%1 ").arg(n) + label;
}

namespace {

// Builds the menus in the order the items are added.
class MenuBuilder {
  public:
    // Holds the main window, used as the context object of every connection so they end with it,
    // and the menu the next items are appended to; it owns neither.
    MenuBuilder(frmMain* owner, QMenu* menu) : owner_(owner), menu_(menu) {}

    // The command is captured by value and runs inside runUntrapped, so an error in it becomes a
    // message box instead of an escaping exception.
    QAction* item(const char* name, const QString& caption, Command command,
                  const QKeySequence& shortcut = {}) {
        QAction* a = plain(name, caption, shortcut);
        QObject::connect(a, &QAction::triggered, owner_,
                         [command] { runUntrapped([command] { runCommand(command); }); });
        return a;
    }
    QAction* plain(const char* name, const QString& caption, const QKeySequence& shortcut = {}) {
        QAction* a = menu_->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(shortcut);
        // Without NoRole, Qt on some platforms moves items such as Exit or About into the
        // application menu by guessing from their text.
        a->setMenuRole(QAction::NoRole);
        return a;
    }
    // An item that is created hidden and disabled.
    QAction* hidden(const char* name, const QString& caption, Command command) {
        QAction* a = item(name, caption, command);
        a->setVisible(false);
        a->setEnabled(false);
        return a;
    }
    QAction* hiddenPlain(const char* name, const QString& caption) {
        QAction* a = plain(name, caption);
        a->setVisible(false);
        a->setEnabled(false);
        return a;
    }
    // The submenu and its menu action both get the name, so menu() finds the QMenu and menuItem()
    // finds the action under the same name.
    MenuBuilder submenu(const char* name, const QString& caption) {
        QMenu* sub = menu_->addMenu(caption);
        sub->setObjectName(QString::fromLatin1(name));
        sub->menuAction()->setObjectName(QString::fromLatin1(name));
        return MenuBuilder(owner_, sub);
    }
    void separator() { menu_->addSeparator(); }
    QMenu* menu() const { return menu_; }

  private:
    frmMain* owner_;
    QMenu* menu_;
};

// Named like a submenu, so menu() can find the top menu by name, as Timer1_Timer and
// fillWindowList do.
MenuBuilder topMenu(frmMain* owner, const char* name, const QString& caption) {
    QMenu* m = owner->menuBar()->addMenu(caption);
    m->setObjectName(QString::fromLatin1(name));
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    return MenuBuilder(owner, m);
}

// The File menu: new, open and close, saving, page setup and printing, the four recent files
// (hidden until there are some) and Exit.
void fileMenu(frmMain* owner) {
    MenuBuilder file = topMenu(owner, "mnuFile", QStringLiteral("&File"));
    file.item("mnuNew", QStringLiteral("&New"), Command::ChooseNewApplication,
              QKeySequence(Qt::CTRL | Qt::Key_N));
    file.item("mnuFileOpen", QStringLiteral("&Open..."), Command::OpenDataFile,
              QKeySequence(Qt::CTRL | Qt::Key_O));
    file.item("mnuFileClose", QStringLiteral("&Close"), Command::mnuFileClose);
    file.separator();
    file.item("mnuFileSave", QStringLiteral("&Save Input Data"), Command::SaveWorksheet,
              QKeySequence(Qt::CTRL | Qt::Key_S));
    file.item("mnuFileSaveAs", QStringLiteral("Save Input Data &As..."), Command::mnuFileSaveAs);
    file.hidden("mnuFileSaveAll", QStringLiteral("Save and Close A&ll"), Command::mnuFileSaveAll);
    file.item("mnuSaveOutputdisk", QStringLiteral("Save &Document Output (*.rtf)"),
              Command::mnuSaveOutputdisk);
    file.separator();
    file.item("mnuFilePageSetup", QStringLiteral("Page Set&up..."), Command::mnuFilePageSetup);
    MenuBuilder print = file.submenu("mnuPrintWorksheet", QStringLiteral("&Print Worksheet"));
    print.item("mnuFilePrintPreview", QStringLiteral("Print Pre&view"),
               Command::mnuFilePrintPreview);
    print.item("mnuPrintEconomy", QStringLiteral("Print Worksheet..."), Command::PrintWorksheet);
    print.hidden("mnuFilePrint", QStringLiteral("&Print Entire Worksheet..."),
                 Command::mnuFilePrint);
    print.item("mnuPrSel", QStringLiteral("P&rint Selection..."), Command::mnuPrSel);
    print.item("mnuPrPages", QStringLiteral("Print Selected Pa&ges..."), Command::mnuPrPages);
    file.separator();
    file.item("mnuPrintOutput", QStringLiteral("Prin&t Document Output..."),
              Command::PrintDocumentOutput);
    file.separator();
    // Four recent-file slots named mnuFileList1 to mnuFileList4, created hidden with no caption;
    // Timer1_Timer gives them captions and shows them when the recent list changes.
    for (int n = 1; n <= 4; ++n) {
        // The temporary byte array lasts until the end of this statement, and plain copies the
        // name into a QString before then.
        QAction* a = file.plain(QStringLiteral("mnuFileList%1").arg(n).toLatin1().constData(), {});
        a->setVisible(false);
        QObject::connect(a, &QAction::triggered, owner, [n] {
            runUntrapped([n] {
                // The slot number is stored before OpenDataFile runs, which is how that command
                // knows to open a recent file and which one.
                globals().RecentFileToOpen = n;
                runCommand(Command::OpenDataFile);
            });
        });
    }
    file.separator();
    QAction* exit = file.plain("mnuFileExit", QStringLiteral("E&xit"));
    // Exit calls mnuFileExit_Click directly rather than through runCommand, so it is not wrapped
    // in runUntrapped.
    QObject::connect(exit, &QAction::triggered, owner, [owner] { owner->mnuFileExit_Click(); });
}

// The Edit menu: undo, the worksheet's clipboard and selection items, the document output's
// selection and font size, and Find.
void editMenu(frmMain* owner) {
    MenuBuilder edit = topMenu(owner, "mnuEdit", QStringLiteral(" &Edit"));
    edit.hidden("mnuEditRestore", QStringLiteral("Restore Cell"), Command::mnuEditRestore);
    edit.item("mnuEditUndo", QStringLiteral("&Undo"), Command::mnuEditUndo,
              QKeySequence(Qt::CTRL | Qt::Key_Z));
    edit.separator();
    edit.item("mnuSelectAll", QStringLiteral("&Select All Worksheet Cells"), Command::mnuSelectAll,
              QKeySequence(Qt::CTRL | Qt::Key_A));
    edit.item("mnuEditCut", QStringLiteral("Cu&t from Worksheet"), Command::CutFromWorksheet,
              QKeySequence(Qt::CTRL | Qt::Key_X));
    edit.item("mnuEditCopy", QStringLiteral("&Copy from Worksheet"), Command::CopyFromWorksheet,
              QKeySequence(Qt::CTRL | Qt::Key_C));
    edit.item("mnuEditPaste", QStringLiteral("&Paste to Worksheet"), Command::PasteToWorksheet,
              QKeySequence(Qt::CTRL | Qt::Key_V));
    edit.item("mnuEditPasteSpecial", QStringLiteral("Paste, &Transposed to Worksheet"),
              Command::mnuEditPasteSpecial);
    edit.item("mnuClearSelection", QStringLiteral("C&lear Selection from Worksheet"),
              Command::mnuClearSelection);
    edit.item("mnuRoundOffSelection", QStringLiteral("&Round Off Selected Input Numbers"),
              Command::mnuRoundOffSelection);
    edit.separator();
    edit.item("mnuOutputSelectAll", QStringLiteral("Select All &Document Output"),
              Command::mnuOutputSelectAll);
    edit.item("mnuOutputClipboard", QStringLiteral("Copy from Document &Output"),
              Command::mnuOutputClipboard, QKeySequence(Qt::CTRL | Qt::Key_Insert));
    {
        // Runs the same commands as the View menu's font submenu; the item names differ (suffix v)
        // because menuItem looks items up by name and takes the first match.
        MenuBuilder font = edit.submenu("mnuOutputFontSize",
                                        QStringLiteral("Select Font Size for Document Output"));
        font.item("mnufont6", QStringLiteral("6.75"), Command::mnufont6);
        font.item("mnuFont8", QStringLiteral("8"), Command::mnuFont8);
        font.item("mnuFont9", QStringLiteral("9"), Command::mnuFont9);
        font.item("mnuFont10", QStringLiteral("10"), Command::mnuFont10);
        font.item("mnuFont11", QStringLiteral("11"), Command::mnuFont11);
    }
    edit.separator();
    edit.item("mnuEditFind", QStringLiteral("&Find"), Command::ShowFindDialog,
              QKeySequence(Qt::CTRL | Qt::Key_F));
}

// The View menu: showing the toolbar and the status bar, the comment box, the document output's
// font size and the options.
void viewMenu(frmMain* owner) {
    MenuBuilder view = topMenu(owner, "mnuView", QStringLiteral(" &View"));
    QAction* viewToolbar = view.plain("mnuViewToolbar", QStringLiteral("&Toolbar"));
    viewToolbar->setCheckable(true);
    viewToolbar->setChecked(true);
    QObject::connect(viewToolbar, &QAction::triggered, owner,
                     [owner](bool checked) { owner->toolBar()->setVisible(checked); });
    QAction* viewStatus = view.plain("mnuViewStatusBar", QStringLiteral("Status &Bar"));
    viewStatus->setCheckable(true);
    viewStatus->setChecked(true);
    QObject::connect(viewStatus, &QAction::triggered, owner,
                     [owner](bool checked) { owner->statusBar()->setVisible(checked); });
    view.separator();
    view.item("mnuCommentBox", QStringLiteral("Comment Box"), Command::mnuCommentBox);
    view.hidden("mnuDisplayInput", QStringLiteral("Display Input In Text Format"),
                Command::mnuDisplayInput);
    view.separator();
    {
        MenuBuilder font = view.submenu("mnuViewOutputFontSize",
                                        QStringLiteral("Select Font Size for Document Output"));
        font.item("mnufont6v", QStringLiteral("6.75"), Command::mnufont6);
        font.item("mnuFont8v", QStringLiteral("8"), Command::mnuFont8);
        font.item("mnuFont9v", QStringLiteral("9"), Command::mnuFont9);
        font.item("mnuFont10v", QStringLiteral("10"), Command::mnuFont10);
        font.item("mnuFont11v", QStringLiteral("11"), Command::mnuFont11);
    }
    view.separator();
    view.item("mnuViewOptions", QStringLiteral("&Options..."), Command::mnuViewOptions);
}

// The Application menu: a new worksheet of each application, and the description of them
// all.
void applicationMenu(frmMain* owner) {
    MenuBuilder application = topMenu(owner, "mnuApplication", QStringLiteral(" &Application"));
    struct Template {
        const char* name;
        Command command;
    };
    // Each entry yields an item named "mnu" plus the name (for example mnuBENHR) whose caption is
    // the bare name.
    const Template templates[] = {
        {"BENHR", Command::BuildBENHRWorksheet},   {"BESTFT", Command::BuildBESTFTWorksheet},
        {"CEBCS", Command::BuildCEBCSWorksheet},   {"CENCT", Command::BuildCENCTWorksheet},
        {"CORMOR", Command::BuildCORMORWorksheet}, {"COMBIN", Command::BuildCOMBINWorksheet},
        {"COMPAR", Command::BuildCOMPARWorksheet}, {"FERTCB", Command::BuildFERTCBWorksheet},
        {"FERTPF", Command::BuildFERTPFWorksheet}, {"ICM", Command::BuildICMWorksheet},
        {"LIFTB", Command::BuildLIFTBWorksheet},   {"MATCH", Command::BuildMATCHWorksheet},
        {"ORPHAN", Command::BuildORPHANWorksheet}, {"PRESTO", Command::BuildPRESTOWorksheet},
        {"PROJCT", Command::BuildPROJCTWorksheet}, {"QFIVE", Command::BuildQFIVEWorksheet},
        {"STABLE", Command::BuildSTABLEWorksheet}, {"TIMSER", Command::BuildTIMSERWorksheet},
        {"UNABR", Command::BuildUNABRWorksheet},   {"WIDOW", Command::BuildWIDOWWorksheet},
    };
    for (const Template& t : templates)
        application.item(("mnu" + std::string(t.name)).c_str(), QString::fromLatin1(t.name),
                         t.command);
    application.separator();
    // Description runs the same command as File, New.
    application.item("mnuDescription", QStringLiteral("Description"),
                     Command::ChooseNewApplication);
}

// The Run menu: the active worksheet's run and the two batch runs.
void runMenu(frmMain* owner) {
    MenuBuilder run = topMenu(owner, "mnuRunMain", QStringLiteral(" &Run"));
    run.item("mnuRun", QStringLiteral(" &Calculate Output for Selected Worksheet"),
             Command::RunActiveWorksheet);
    run.item("mnuRunBatch", QStringLiteral(" &Select Data to Create CSV Output Files"),
             Command::mnuRunBatch);
    run.item("mnuRunBatchMerge", QStringLiteral(" &Select Data for Merged Output CSV File"),
             Command::mnuRunBatchMerge);
}

// The Chart menu: the hidden items of the chart types, the chart kind the toolbar's chart button
// draws, and an item per chart kind.
void chartMenu(frmMain* owner) {
    MenuBuilder chart = topMenu(owner, "mnuGraph", QStringLiteral(" &Chart"));
    // These items are created hidden and disabled with no command connected.
    chart.hiddenPlain("mnuGraphType", QStringLiteral("Select Type"));
    chart.hiddenPlain("mnuGraphLine", QStringLiteral("Line Chart (default)"));
    chart.hiddenPlain("mnuGraphBar", QStringLiteral("Bar Chart"));
    chart.hiddenPlain("mnuGraph3DLine", QStringLiteral("3D Line Chart"));
    chart.hiddenPlain("mnuGraph3DBar", QStringLiteral("3D Bar Chart"));
    chart.hiddenPlain("mnuDisplayChart", QStringLiteral("Display/Update Chart - Standard"));
    chart.hiddenPlain("mnuGraphLog", QStringLiteral("Display/Update Chart - Logarithm"));
    chart.hiddenPlain("mnuGraphXY", QStringLiteral("Display/Update Chart - XY Graph"));
    chart.hiddenPlain("mnuScatterXY", QStringLiteral("Display/Update Chart - XY Scatter"));
    chart.hiddenPlain("mnuGraphStretch", QStringLiteral("Display Chart - ln(c-x) re-scaled"));
    {
        MenuBuilder kind =
            chart.submenu("mnuTGraphType", QStringLiteral("Select Chart Type for Icon"));
        // k counts from 1, so ChartKindForIcon holds the position in kChartKinds plus one: the
        // first item stores 1, which chartKind turns back into kChartKinds[0].
        for (int k = 1; k <= int(std::size(kChartKinds)); ++k) {
            const ChartKind& c = kChartKinds[k - 1];
            QAction* a = kind.plain(c.iconItemName, QString::fromLatin1(c.iconItemCaption));
            QObject::connect(a, &QAction::triggered, owner,
                             [k] { globals().ChartKindForIcon = k; });
        }
    }
    for (const ChartKind& c : kChartKinds)
        chart.item(c.menuItemName, QString::fromLatin1(c.menuItemCaption), c.command);
}

// Tiles the shown windows of the workspace that are not minimized: one above the other, each as
// wide as the workspace, or side by side, each as high as it.
void tileSubWindows(QMdiArea* mdi, Qt::Orientation stacking) {
    // Only visible, non-minimised windows are tiled; with none the function returns before
    // dividing by their count.
    const QList<QMdiSubWindow*> shown = mdi->subWindowList();
    QList<QMdiSubWindow*> tiles;
    for (QMdiSubWindow* w : shown)
        if (w->isVisible() && !w->isMinimized()) tiles << w;
    if (tiles.isEmpty()) return;
    const QRect area = mdi->viewport()->rect();
    const int n = int(tiles.size());
    for (int i = 0; i < tiles.size(); ++i) {
        // Restores a maximised or minimised frame first, so the geometry set next is kept as its
        // normal geometry.
        tiles[i]->showNormal();
        if (stacking == Qt::Vertical) {
            // Integer division: three windows in a 700 pixel high area get 233 pixels each,
            // leaving the last pixel row unused.
            const int h = area.height() / n;
            tiles[i]->setGeometry(0, i * h, area.width(), h);
        } else {
            const int w = area.width() / n;
            tiles[i]->setGeometry(i * w, 0, w, area.height());
        }
    }
}

// The Window menu: cascading, tiling and arranging the workspace's windows; the list of the
// windows is filled in each time the menu opens.
void windowMenu(frmMain* owner, const std::function<void()>& arrangeIcons,
                const std::function<void()>& fillWindowList) {
    // Tile Horizontal stacks windows one above the other (Qt::Vertical), Tile Vertical places them
    // side by side.
    QMdiArea* mdi = owner->mdiArea();
    MenuBuilder window = topMenu(owner, "mnuWindow", QStringLiteral(" &Window"));
    QObject::connect(window.plain("mnuWindowCascade", QStringLiteral("&Cascade")),
                     &QAction::triggered, mdi, &QMdiArea::cascadeSubWindows);
    QObject::connect(window.plain("mnuWindowTileHorizontal", QStringLiteral("Tile &Horizontal")),
                     &QAction::triggered, owner, [mdi] { tileSubWindows(mdi, Qt::Vertical); });
    QObject::connect(window.plain("mnuWindowTileVertical", QStringLiteral("Tile &Vertical")),
                     &QAction::triggered, owner, [mdi] { tileSubWindows(mdi, Qt::Horizontal); });
    QObject::connect(window.plain("mnuWindowArrangeIcons", QStringLiteral("&Arrange Icons")),
                     &QAction::triggered, owner, arrangeIcons);
    // The list of child windows is rebuilt each time the menu is about to open, so it never has to
    // track windows opening or closing.
    QObject::connect(window.menu(), &QMenu::aboutToShow, owner, fillWindowList);
}

// The Help menu: the help pages, the manual and About.
void helpMenu(frmMain* owner) {
    MenuBuilder help = topMenu(owner, "mnuHelp", QStringLiteral(" &Help"));
    help.item("mnuHelpContents", QStringLiteral("&Contents (Version 4.0)"),
              Command::mnuHelpContents);
    help.item("mnuHelpUpdates", QStringLiteral("Updates Since Version 4.0"),
              Command::mnuHelpUpdates);
    help.item("mnuQuickStart", QStringLiteral("Getting Started"), Command::mnuQuickStart);
    help.item("mnuDataEntryHelp", QStringLiteral("Data Entry Help"), Command::mnuDataEntryHelp);
    help.separator();
    help.item("mnuPDFManual", QStringLiteral("How to Print Manual"), Command::mnuPDFManual);
    help.separator();
    help.item("mnuHelpAbout", QStringLiteral("&About KALVENO"), Command::mnuHelpAbout);
}

// Runs a command; the action of most toolbar buttons.
template <Command command>
void run() {
    // One instance per command gives a plain function, which fits the function pointer in
    // ToolbarButton.
    runCommand(command);
}

// The chart button draws the chart kind chosen for it; a number without a kind draws nothing.
void drawChartKindForIcon() {
    // chartKind returns null for a number without a kind, so nothing runs until a kind has been
    // picked in the Chart menu.
    if (const ChartKind* kind = chartKind(globals().ChartKindForIcon)) runCommand(kind->command);
}

// One toolbar button: its key (also its caption, and without blanks its object name), its
// picture, its tip and what it does.
struct ToolbarButton {
    // Compared exactly against the key passed to DispatchToolbarButton, so a changed key must
    // match here and in buildToolBar.
    const char* key;
    QIcon (*icon)();
    const char* toolTip;
    // Plain function pointers let the table be constexpr.
    void (*action)();
};

// In the order of the toolbar.
constexpr ToolbarButton kToolbarButtons[] = {
    {"New", newIcon, "Select new application ", run<Command::ChooseNewApplication>},
    {"Open", openIcon, "Open file", run<Command::OpenDataFile>},
    {"Save", saveIcon, "Save input data", run<Command::SaveWorksheet>},
    {"Print", printIcon, "Print worksheet", run<Command::PrintWorksheet>},
    {"PrintDoc", printDocumentIcon, "Print Document Output", run<Command::PrintDocumentOutput>},
    {"Cut", cutIcon, "Cut highlighted worksheet cells, save to clipboard",
     run<Command::CutFromWorksheet>},
    {"Copy", copyIcon, "Copy highlighted worksheet cells to clipboard",
     run<Command::CopyFromWorksheet>},
    {"CopyDoc", copyDocumentIcon, "Copy selection from Document Output to clipboard",
     run<Command::mnuOutputClipboard>},
    {"Paste", pasteIcon, "Paste to worksheet from clipboard", run<Command::PasteToWorksheet>},
    {"Run Application", runIcon, "Run application", run<Command::RunActiveWorksheet>},
    {"Graph Display", chartIcon, "Display chart based on selected worksheet cells",
     drawChartKindForIcon},
    {"Find", findIcon, "Find text in worksheet or document output", run<Command::ShowFindDialog>},
};

// The windows that the main window's closing unloads, in order.
constexpr Form kClosingUnloads[] = {
    Form::frmSplash2,   Form::frmPrintPreview, Form::frmTGraphDisplay, Form::frmCommentBox,
    Form::frmQfiveHelp, Form::frmCormorHelp,   Form::frmTimserHelp,    Form::frmFindText,
};
// The windows that Exit unloads, in order, before the main window.
constexpr Form kExitUnloads[] = {
    Form::frmTGraphDisplay, Form::frmCommentBox, Form::frmQfiveHelp,    Form::frmCormorHelp,
    Form::frmTimserHelp,    Form::frmFindText,   Form::frmPrintPreview, Form::frmSplash2,
};

// A form inside the workspace sits at the origin of its sub-window frame, so the frame is what
// moves; a form that is not loaded (null) is left alone.
void moveChildTo(QWidget* form, double leftTwips, double topTwips, double twipsPerPixel) {
    if (!form) return;
    QWidget* frame =
        qobject_cast<QMdiSubWindow*>(form->parentWidget()) ? form->parentWidget() : form;
    // Twips are turned into pixels with the given ratio, for example 1475 twips at 15 twips per
    // pixel is about 98 pixels.
    frame->move(pixelsFromTwips(leftTwips, twipsPerPixel),
                pixelsFromTwips(topTwips, twipsPerPixel));
}

}  // namespace

// The window deletes itself on close; Timer1 is created here but only started at the end of
// Form_Load.
frmMain::frmMain(QWidget* parent) : ProgramWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kCaption);
    setWindowIcon(programIcon());
    setAttribute(Qt::WA_DeleteOnClose);
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("MDIClient"));
    // The workspace uses the palette's dark brush as its background.
    mdi_->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(mdi_);
    buildMenus();
    buildToolBar();
    buildStatusBar();
    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setInterval(500);
    // Each tick runs inside runUntrapped, so an error in one tick shows a message and the timer
    // keeps running.
    connect(Timer1_, &QTimer::timeout, this, [this] { runUntrapped([this] { Timer1_Timer(); }); });
}

// Clears the shared pointer so code reading globals().MainForm afterwards finds null rather than a
// deleted window.
frmMain::~frmMain() {
    if (globals().MainForm == this) globals().MainForm = nullptr;
}

// The menu bar, one top-level menu after the other.
void frmMain::buildMenus() {
    // The menus appear on the bar in the order these calls add them.
    fileMenu(this);
    editMenu(this);
    viewMenu(this);
    applicationMenu(this);
    runMenu(this);
    chartMenu(this);
    windowMenu(
        this, [this] { arrangeIcons(); }, [this] { fillWindowList(); });
    helpMenu(this);
}

void frmMain::buildToolBar() {
    // The toolbar is fixed in place and uses 16 x 16 icons.
    tbToolBar_ = addToolBar(QStringLiteral("Toolbar"));
    tbToolBar_->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar_->setMovable(false);
    tbToolBar_->setFloatable(false);
    tbToolBar_->setIconSize(QSize(16, 16));
    for (const ToolbarButton& b : kToolbarButtons) {
        const QString key = QString::fromLatin1(b.key);
        QAction* a = tbToolBar_->addAction(b.icon(), key);
        // The key without blanks, so "Graph Display" gives the object name tbGraphDisplay; the
        // full key is kept as the action's data.
        a->setObjectName(QStringLiteral("tb") + QString(key).remove(u' '));
        a->setData(key);
        a->setToolTip(QString::fromLatin1(b.toolTip));
        // The key is captured by value and looked up again on each click by DispatchToolbarButton.
        connect(a, &QAction::triggered, this,
                [this, key] { runUntrapped([this, key] { DispatchToolbarButton(key); }); });
    }
}

void frmMain::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("sbStatusBar"));
    statusText_ = new QLabel(QStringLiteral("Status"), bar);
    statusText_->setObjectName(QStringLiteral("sbStatusBarPanel1"));
    clock_ = new QLabel(bar);
    clock_->setObjectName(QStringLiteral("sbStatusBarPanel2"));
    bar->addWidget(statusText_, 1);
    bar->addPermanentWidget(clock_);
    // Filled once before the timer starts so the clock is not blank during the first second.
    updateClock();
    clockTimer_ = new QTimer(this);
    clockTimer_->setInterval(1000);
    connect(clockTimer_, &QTimer::timeout, this, [this] { updateClock(); });
    clockTimer_->start();
}

void frmMain::updateClock() {
    // The C locale keeps the format independent of the system's language: 14:05 shows as "2:05
    // PM".
    clock_->setText(QLocale::c().toString(QTime::currentTime(), QStringLiteral("h:mm AP")));
}

// Index 1 is the status text; every other index gives the clock.
QLabel* frmMain::statusPanel(int index) const { return index == 1 ? statusText_ : clock_; }

QAction* frmMain::menuItem(const QString& name) const {
    // Searches all menus below the bar and returns the first action with that name, or null when
    // there is none; the callers in this file dereference the result without a check.
    return menuBar()->findChild<QAction*>(name);
}

QMenu* frmMain::menu(const QString& name) const { return menuBar()->findChild<QMenu*>(name); }

void frmMain::Form_Load() {
    Globals& g = globals();
    // Twips per pixel of the screen the window is on.
    const QScreen* screen = this->screen();
    // 96 dots per inch is assumed when the window has no screen; everything that turns twips into
    // pixels later reads this value, so it is set before anything else.
    g.TwipsPerPixel = twipsPerPixelForDpi(screen ? screen->logicalDotsPerInchX() : 96.0);
    // The stored position and size.
    {
        kalv::reg::Registry registry;
        const WindowPosition p = readWindowPosition(registry);
        move(pixelsFromTwips(p.left, g.TwipsPerPixel), pixelsFromTwips(p.top, g.TwipsPerPixel));
        // At least one pixel each way, so a stored zero or negative size still gives a window.
        resize(std::max(1, pixelsFromTwips(p.width, g.TwipsPerPixel)),
               std::max(1, pixelsFromTwips(p.height, g.TwipsPerPixel)));
    }
    // The settings files and recent files.
    LoadFileLocations();
    // LoadFileLocations runs first; its results are read below, where DataFolder prefixes the
    // untitled file name.
    LoadColorSettings();
    LoadOptionSettings();
    LoadRecentFiles();
    // The per-application tables.
    runCommand(Command::BuildTabOrderTable);
    // The two tables are built before the timer starts, so no timer step runs before they exist.
    runCommand(Command::BuildPrintAreaTable);
    // The current input file and the find pointers, then the timer.
    g.CurrentInputFile = g.DataFolder + QStringLiteral("Untitled.KVL");
    // The find pointers start at -1 and 0, so the first Find starts afresh in both the output and
    // the worksheet cells.
    g.FindPointer = -1;
    g.FindPointerPrevious = 0;
    g.FindCellPointer = -1;
    g.FindCellPointerPrevious = 0;
    // Only now do the timer's polls and welcome steps begin.
    Timer1_->start();
}

QMdiSubWindow* frmMain::addChildWindow(QWidget* form) {
    // The workspace wraps the form in a frame that is deleted when it is closed.
    QMdiSubWindow* frame = mdi_->addSubWindow(form);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    return frame;
}

QWidget* frmMain::activeChild() const {
    // The current sub-window stays current while another top-level window (a dialog, the
    // Find window) has the focus.
    QMdiSubWindow* frame = mdi_->currentSubWindow();
    return frame ? frame->widget() : nullptr;
}

void frmMain::DispatchToolbarButton(const QString& key) {
    // Only RunError is caught here, to give toolbar-specific messages; other exceptions pass on to
    // runUntrapped in the button's connection.
    try {
        // Keys compare exactly; a key without a button does nothing.
        const auto button =
            std::find_if(std::begin(kToolbarButtons), std::end(kToolbarButtons),
                         [&key](const ToolbarButton& b) { return key == QLatin1String(b.key); });
        if (button != std::end(kToolbarButtons)) button->action();
    } catch (const RunError& e) {
        // Each of these two error numbers gets its own message; any other RunError gets the
        // general trap message with the error's details.
        if (e.number() == err::ObjectNotSet)
            msgBox(QStringLiteral("Please open worksheet before clicking toolbar"));
        else if (e.number() == err::NotSupported)
            msgBox(QStringLiteral("Some items on toolbar are only for active worksheets."));
        else
            msgBox(trapMessage(QStringLiteral("Error handler was activated when clicking toolbar,"),
                               e));
    }
}

void frmMain::Timer1_Timer() {
    Globals& g = globals();
    // The Edit menu as a pop-up after a right-button release on a worksheet grid.
    if (g.PopupEditMenuFlag) {
        g.PopupEditMenuFlag = false;
        menu(QStringLiteral("mnuEdit"))->popup(QCursor::pos());
    }
    // The Find dialog's request.
    if (g.FindRequestFlag) {
        // Cleared before the search runs, so a search that throws does not repeat on every tick.
        g.FindRequestFlag = false;
        runCommand(Command::FindTextString);
    }
    // The welcome screen's steps.
    ++g.WelcomeTick;
    // At 500 ms a tick, the welcome steps come about 0.5, 1, 2 and 7.5 seconds after Form_Load;
    // after tick 15 no more steps run.
    if (g.WelcomeTick == 1 || g.WelcomeTick == 2 || g.WelcomeTick == 4 || g.WelcomeTick == 15)
        runCommand(Command::WelcomeTimerStep);
    // The toolbar is hidden while a report viewer had the focus last.
    const bool toolbarWanted =
        g.FocusContext != 2 && menuItem(QStringLiteral("mnuViewToolbar"))->isChecked();
    // isVisibleTo ignores whether the main window itself is shown, and setVisible is called only
    // on a change, so a tick does not relay the window each time.
    if (tbToolBar_->isVisibleTo(this) != toolbarWanted) tbToolBar_->setVisible(toolbarWanted);
    // The recent-file items.
    if (g.RecentListChanged) {
        g.RecentListChanged = false;
        for (int n = 1; n <= 4; ++n) {
            QAction* item = menuItem(QStringLiteral("mnuFileList%1").arg(n));
            // Slots are indexed 1 to 4; index 0 of RecentFiles and RecentFileLabels is not read
            // here.
            if (!g.RecentFiles[n].isEmpty()) {
                item->setText(recentFileCaption(n, g.RecentFileLabels[n]));
                item->setVisible(true);
            } else {
                item->setVisible(false);  // keeps its last caption
            }
        }
    }
}

void frmMain::resizeEvent(QResizeEvent* event) {
    // The base class lays out the window first, so frameGeometry below has the new size.
    QMainWindow::resizeEvent(event);
    runUntrapped([this] { Form_Resize(); });
}

void frmMain::Form_Resize() {
    Globals& g = globals();
    // The outer size, frame included, is what the centred positions are measured against.
    const QRect outer = frameGeometry();
    const CentredPositions c = centredPositions(twipsFromPixels(outer.width(), g.TwipsPerPixel),
                                                twipsFromPixels(outer.height(), g.TwipsPerPixel),
                                                g.TwipsPerPixel, g.BackgroundTop, g.BackgroundLeft);
    // The background position is stored even while the picture is not shown, so it is ready when
    // it is.
    g.BackgroundTop = c.backgroundTop;
    g.BackgroundLeft = c.backgroundLeft;
    if (g.BackgroundShown == 1)
        moveChildTo(loadedForm(Form::frmBackgroundPicture), g.BackgroundLeft, g.BackgroundTop,
                    g.TwipsPerPixel);
    g.CentredTop = c.centredTop;
    g.CentredLeft = c.centredLeft;
    // The getting-started window is moved only while the background is shown and that window is
    // open.
    if (g.BackgroundShown == 1 && g.StartupHelpOpen)
        moveChildTo(loadedForm(Form::frmStartupHelp), g.CentredLeft, g.CentredTop, g.TwipsPerPixel);
}

void frmMain::closeEvent(QCloseEvent* event) {
    // QueryUnload: the windows of other parts go first; it never cancels by itself.
    for (Form f : kClosingUnloads) unloadForm(f);
    // Each child's own closing (a worksheet's save-on-close) may still cancel.
    const QList<QMdiSubWindow*> children = mdi_->subWindowList();
    for (QMdiSubWindow* child : children) {
        // A child refusing to close cancels the whole close; children closed before it stay
        // closed.
        if (!child->close()) {
            event->ignore();
            return;
        }
    }
    // Unload: the stored position, unless the window is minimised.
    if (!isMinimized()) {
        const Globals& g = globals();
        // The position of the frame and the size inside it, as the load puts them back, so the
        // window does not grow by its frame from one run to the next.
        WindowPosition p;
        // pos() is the frame's corner and width() and height() are the inside size, the same pair
        // Form_Load passes to move and resize.
        p.left = twipsFromPixels(pos().x(), g.TwipsPerPixel);
        p.top = twipsFromPixels(pos().y(), g.TwipsPerPixel);
        p.width = twipsFromPixels(width(), g.TwipsPerPixel);
        p.height = twipsFromPixels(height(), g.TwipsPerPixel);
        kalv::reg::Registry registry;
        writeWindowPosition(registry, p);
    }
    // The timer stops so no tick runs while the window is being torn down.
    Timer1_->stop();
    event->accept();
    // Only the registered main window ends the application; since the window deletes itself on
    // close, its destructor then clears MainForm.
    if (globals().MainForm == this) QCoreApplication::quit();
}

void frmMain::mnuFileExit_Click() {
    // Exit unloads its own list first, then close() runs closeEvent, which processes the closing
    // list and lets each child cancel.
    for (Form f : kExitUnloads) unloadForm(f);
    close();
}

void frmMain::fillWindowList() {
    QMenu* window = menu(QStringLiteral("mnuWindow"));
    // The previous run's items are taken out of the menu and deleted later, since the menu may
    // still refer to them while it is opening.
    for (QAction* a : windowListItems_) {
        window->removeAction(a);
        a->deleteLater();
    }
    windowListItems_.clear();
    int n = 0;
    for (QMdiSubWindow* child : mdi_->subWindowList()) {
        // Hidden children that are not minimised are left out; the separator is added only before
        // the first listed child.
        if (!child->isVisible() && !child->isMinimized()) continue;
        if (n == 0) windowListItems_ << window->addSeparator();
        ++n;
        // Numbered from 1 with an access key, for example "&1 " followed by the window's title;
        // the current window is checked.
        QAction* a = window->addAction(QStringLiteral("&%1 ").arg(n) + child->windowTitle());
        a->setCheckable(true);
        a->setChecked(child == mdi_->currentSubWindow());
        connect(a, &QAction::triggered, this, [this, child] { mdi_->setActiveSubWindow(child); });
        windowListItems_ << a;
    }
}

// Minimised children go from the left edge in one row, each placed after the previous one's width;
// others keep their place.
void frmMain::arrangeIcons() {
    // Minimised children in a row along the bottom edge of the workspace.
    const QRect area = mdi_->viewport()->rect();
    int x = 0;
    for (QMdiSubWindow* child : mdi_->subWindowList()) {
        if (!child->isMinimized()) continue;
        // Bottom-aligned: each icon's top is the viewport height less its own height.
        child->move(x, area.height() - child->height());
        x += child->width();
    }
}

}  // namespace kalv::app
