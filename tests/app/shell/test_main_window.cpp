// The main window: menu tree, toolbar, timer duties, resize arithmetic and closing.
#include <gtest/gtest.h>

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <array>

#include "common/message_box.h"
#include "kalv/platform/registry.h"
#include "program/commands.h"
#include "program/globals.h"
#include "shell/main_window.h"
#include "program/settings.h"
#include "shell/startup.h"
#include "shell_test_support.h"

using namespace kalv::app;
using kalv::test::ProgramEnvironment;

namespace {

// The menu tree as lines: name, caption in quotes, shortcut and state; "-" a separator;
// submenu items indented.
void walk(QMenu* menu, int depth, QStringList& out) {
    // Writes one line per action at two spaces per depth level, so the result can be compared line
    // by line with a literal tree; separators carry only the indent and a dash.
    for (QAction* a : menu->actions()) {
        QString line(depth * 2, u' ');
        if (a->isSeparator()) {
            line += u'-';
        } else {
            line += a->objectName() + QStringLiteral(" \"") + a->text() + u'"';
            if (!a->shortcut().isEmpty()) line += u' ' + a->shortcut().toString();
            // A hidden action reports itself disabled; look at it shown.
            const bool visible = a->isVisible();
            // Showing the action only for the moment of the enablement read, then putting the old
            // visibility back, leaves the menu exactly as the walk found it for later tests.
            a->setVisible(true);
            const bool enabled = a->isEnabled();
            a->setVisible(visible);
            // Hidden is written before disabled, so an item that is both reads "hidden disabled",
            // the order the expected tree uses.
            if (!visible) line += QStringLiteral(" hidden");
            if (!enabled) line += QStringLiteral(" disabled");
            // An unchecked checkable action adds nothing; only a checked one gains a word, as the
            // View toggles do.
            if (a->isCheckable()) line += a->isChecked() ? QStringLiteral(" checked") : QString();
        }
        out << line;
        // A submenu's items follow their parent's line one level deeper, so the tree reads in the
        // same order as the menus show.
        if (a->menu()) walk(a->menu(), depth + 1, out);
    }
}

// Top-level menu titles go unindented and their items start at depth 1, giving the two-space
// indent seen in the expected list.
QStringList menuTree(frmMain* main) {
    QStringList out;
    for (QAction* top : main->menuBar()->actions()) {
        out << top->objectName() + QStringLiteral(" \"") + top->text() + u'"';
        walk(top->menu(), 1, out);
    }
    return out;
}

// Records which commands ran.
struct CommandLog {
    // Filled in trigger order, so a test can check both which commands ran and that each ran once.
    std::vector<Command> ran;
    // Replaces every command's routine with one that appends its own number; the routines capture
    // this log, so they must be unbound again before the log goes out of scope.
    void bindAll() {
        for (int c = 0; c < int(Command::Count); ++c)
            bindCommand(Command(c), [this, c] { ran.push_back(Command(c)); });
    }
};

// The commands' routines as they were when it was made, to put back: the routines a test binds
// point at its own locals and must not outlive it.
class SavedCommandBindings {
  public:
    // Takes a snapshot of every command's routine at construction, before any test body rebinds
    // them.
    SavedCommandBindings() {
        for (int c = 0; c < int(Command::Count); ++c)
            saved_[std::size_t(c)] = boundRoutine(Command(c));
    }
    // Putting the routines back a second time here is harmless after the fixture's explicit
    // restore, and covers objects made outside the fixture.
    ~SavedCommandBindings() { restore(); }
    void restore() const {
        for (int c = 0; c < int(Command::Count); ++c)
            bindCommand(Command(c), saved_[std::size_t(c)]);
    }

  private:
    // One slot per command, indexed by the command's number, from 0 up to Command::Count minus
    // one.
    std::array<CommandRoutine, std::size_t(Command::Count)> saved_;
};

struct MainWindowTest : ::testing::Test {
    MainWindowTest() {
        // The application object has to exist before any widget, the main window included, is
        // built.
        kalv::test::application();
        main = Main();
    }
    ~MainWindowTest() override {
        // The explicit restore is needed because member destructors run only after this body, that
        // is after the window is deleted.
        bindings.restore();  // before the window goes, as its closing may run commands
        // The QPointer is null if the window is already gone, as after a test that deletes it
        // itself, and deleting null does nothing.
        delete main.data();
    }
    SavedCommandBindings bindings;
    ProgramEnvironment env;
    RecordedMessageBoxes boxes;
    QPointer<frmMain> main;
};

}  // namespace

TEST_F(MainWindowTest, MenuTreeCaptionsShortcutsAndStates) {
    const QStringList expected = {
        "mnuFile \"&File\"",
        "  mnuNew \"&New\" Ctrl+N",
        "  mnuFileOpen \"&Open...\" Ctrl+O",
        "  mnuFileClose \"&Close\"",
        "  -",
        "  mnuFileSave \"&Save Input Data\" Ctrl+S",
        "  mnuFileSaveAs \"Save Input Data &As...\"",
        "  mnuFileSaveAll \"Save and Close A&ll\" hidden disabled",
        "  mnuSaveOutputdisk \"Save &Document Output (*.rtf)\"",
        "  -",
        "  mnuFilePageSetup \"Page Set&up...\"",
        "  mnuPrintWorksheet \"&Print Worksheet\"",
        "    mnuFilePrintPreview \"Print Pre&view\"",
        "    mnuPrintEconomy \"Print Worksheet...\"",
        "    mnuFilePrint \"&Print Entire Worksheet...\" hidden disabled",
        "    mnuPrSel \"P&rint Selection...\"",
        "    mnuPrPages \"Print Selected Pa&ges...\"",
        "  -",
        "  mnuPrintOutput \"Prin&t Document Output...\"",
        "  -",
        "  mnuFileList1 \"\" hidden",
        "  mnuFileList2 \"\" hidden",
        "  mnuFileList3 \"\" hidden",
        "  mnuFileList4 \"\" hidden",
        "  -",
        "  mnuFileExit \"E&xit\"",
        "mnuEdit \" &Edit\"",
        "  mnuEditRestore \"Restore Cell\" hidden disabled",
        "  mnuEditUndo \"&Undo\" Ctrl+Z",
        "  -",
        "  mnuSelectAll \"&Select All Worksheet Cells\" Ctrl+A",
        "  mnuEditCut \"Cu&t from Worksheet\" Ctrl+X",
        "  mnuEditCopy \"&Copy from Worksheet\" Ctrl+C",
        "  mnuEditPaste \"&Paste to Worksheet\" Ctrl+V",
        "  mnuEditPasteSpecial \"Paste, &Transposed to Worksheet\"",
        "  mnuClearSelection \"C&lear Selection from Worksheet\"",
        "  mnuRoundOffSelection \"&Round Off Selected Input Numbers\"",
        "  -",
        "  mnuOutputSelectAll \"Select All &Document Output\"",
        "  mnuOutputClipboard \"Copy from Document &Output\" Ctrl+Ins",
        "  mnuOutputFontSize \"Select Font Size for Document Output\"",
        "    mnufont6 \"6.75\"",
        "    mnuFont8 \"8\"",
        "    mnuFont9 \"9\"",
        "    mnuFont10 \"10\"",
        "    mnuFont11 \"11\"",
        "  -",
        "  mnuEditFind \"&Find\" Ctrl+F",
        "mnuView \" &View\"",
        "  mnuViewToolbar \"&Toolbar\" checked",
        "  mnuViewStatusBar \"Status &Bar\" checked",
        "  -",
        "  mnuCommentBox \"Comment Box\"",
        "  mnuDisplayInput \"Display Input In Text Format\" hidden disabled",
        "  -",
        "  mnuViewOutputFontSize \"Select Font Size for Document Output\"",
        "    mnufont6v \"6.75\"",
        "    mnuFont8v \"8\"",
        "    mnuFont9v \"9\"",
        "    mnuFont10v \"10\"",
        "    mnuFont11v \"11\"",
        "  -",
        "  mnuViewOptions \"&Options...\"",
        "mnuApplication \" &Application\"",
        "  mnuBENHR \"BENHR\"",
        "  mnuBESTFT \"BESTFT\"",
        "  mnuCEBCS \"CEBCS\"",
        "  mnuCENCT \"CENCT\"",
        "  mnuCORMOR \"CORMOR\"",
        "  mnuCOMBIN \"COMBIN\"",
        "  mnuCOMPAR \"COMPAR\"",
        "  mnuFERTCB \"FERTCB\"",
        "  mnuFERTPF \"FERTPF\"",
        "  mnuICM \"ICM\"",
        "  mnuLIFTB \"LIFTB\"",
        "  mnuMATCH \"MATCH\"",
        "  mnuORPHAN \"ORPHAN\"",
        "  mnuPRESTO \"PRESTO\"",
        "  mnuPROJCT \"PROJCT\"",
        "  mnuQFIVE \"QFIVE\"",
        "  mnuSTABLE \"STABLE\"",
        "  mnuTIMSER \"TIMSER\"",
        "  mnuUNABR \"UNABR\"",
        "  mnuWIDOW \"WIDOW\"",
        "  -",
        "  mnuDescription \"Description\"",
        "mnuRunMain \" &Run\"",
        "  mnuRun \" &Calculate Output for Selected Worksheet\"",
        "  mnuRunBatch \" &Select Data to Create CSV Output Files\"",
        "  mnuRunBatchMerge \" &Select Data for Merged Output CSV File\"",
        "mnuGraph \" &Chart\"",
        "  mnuGraphType \"Select Type\" hidden disabled",
        "  mnuGraphLine \"Line Chart (default)\" hidden disabled",
        "  mnuGraphBar \"Bar Chart\" hidden disabled",
        "  mnuGraph3DLine \"3D Line Chart\" hidden disabled",
        "  mnuGraph3DBar \"3D Bar Chart\" hidden disabled",
        "  mnuDisplayChart \"Display/Update Chart - Standard\" hidden disabled",
        "  mnuGraphLog \"Display/Update Chart - Logarithm\" hidden disabled",
        "  mnuGraphXY \"Display/Update Chart - XY Graph\" hidden disabled",
        "  mnuScatterXY \"Display/Update Chart - XY Scatter\" hidden disabled",
        "  mnuGraphStretch \"Display Chart - ln(c-x) re-scaled\" hidden disabled",
        "  mnuTGraphType \"Select Chart Type for Icon\"",
        "    mnuTSGraphLine \"Line Chart (default)\"",
        "    mnuTSGraphBar \"Bar Chart\"",
        "    mnuTSSGraphLogarithm \"Logarithm\"",
        "    mnuTSGraphXYGraph \"XY Graph\"",
        "    mnuTSGraphXYLine \"XY Scatter\"",
        "    mnuTSGraphBoxPlot \"Box Plot\"",
        "    mnuTSGraphPyramid \"Pyramid\"",
        "  mnuTDisplayChart \"Display/Update Chart - Line\"",
        "  mnuTGraphBar \"Display/Update Chart - Bar\"",
        "  mnuTGraphLog \"Display/Update Chart - Logarithm\"",
        "  mnuTGraphXY \"Display/Update Chart - XY Graph\"",
        "  mnuTScatterXY \"Display/Update Chart - XY Scatter\"",
        "  mnuTGraphBoxPlot \"Display/Update Chart - Box Plot\"",
        "  mnuTGraphPyramid \"Display/Update Chart - Pyramid\"",
        "mnuWindow \" &Window\"",
        "  mnuWindowCascade \"&Cascade\"",
        "  mnuWindowTileHorizontal \"Tile &Horizontal\"",
        "  mnuWindowTileVertical \"Tile &Vertical\"",
        "  mnuWindowArrangeIcons \"&Arrange Icons\"",
        "mnuHelp \" &Help\"",
        "  mnuHelpContents \"&Contents (Version 4.0)\"",
        "  mnuHelpUpdates \"Updates Since Version 4.0\"",
        "  mnuQuickStart \"Getting Started\"",
        "  mnuDataEntryHelp \"Data Entry Help\"",
        "  -",
        "  mnuPDFManual \"How to Print Manual\"",
        "  -",
        "  mnuHelpAbout \"&About KALVENO\"",
    };
    // The size is checked on its own first, so a missing or extra line is reported even when every
    // shared line matches.
    const QStringList got = menuTree(main);
    EXPECT_EQ(got.size(), expected.size());
    // ASSERT stops at the first differing line, since every later line would then be shifted and
    // fail as well.
    for (qsizetype i = 0; i < std::min(got.size(), expected.size()); ++i)
        ASSERT_EQ(got[i], expected[i]) << "line " << i;
    EXPECT_EQ(main->windowTitle(), QStringLiteral(" K A L V E N O    F O R    L I N U X "));
}

TEST_F(MainWindowTest, MenuItemsRunTheirOwnersCommands) {
    // The log is bound before the window is used, so no command's real routine runs while items
    // are triggered.
    CommandLog log;
    log.bindAll();
    const struct {
        const char* item;
        Command command;
    } items[] = {
        {"mnuNew", Command::ChooseNewApplication},
        {"mnuDescription", Command::ChooseNewApplication},
        {"mnuFileOpen", Command::OpenDataFile},
        {"mnuPrintEconomy", Command::PrintWorksheet},
        {"mnuOutputClipboard", Command::mnuOutputClipboard},
        {"mnufont6v", Command::mnufont6},
        {"mnuFont11", Command::mnuFont11},
        {"mnuCORMOR", Command::BuildCORMORWorksheet},
        {"mnuRun", Command::RunActiveWorksheet},
        {"mnuTGraphBoxPlot", Command::ShowBoxPlotChart},
        {"mnuHelpAbout", Command::mnuHelpAbout},
    };
    // Clearing the log before each trigger checks that one item runs exactly one command.
    for (const auto& i : items) {
        log.ran.clear();
        // The View font items, such as mnufont6v, run the same commands as their Edit twins, and
        // both the New and Description items choose a new application.
        main->menuItem(QString::fromLatin1(i.item))->trigger();
        EXPECT_EQ(log.ran, std::vector<Command>{i.command}) << i.item;
    }
    // A run-time error that a command does not trap is shown, and the program goes on.
    bindCommand(Command::RunActiveWorksheet, [] { raiseError(err::ObjectNotSet); });
    main->menuItem(QStringLiteral("mnuRun"))->trigger();
    // The untrapped error ends in exactly one message box, and the test's later steps still run,
    // showing the program carries on.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt,
              QStringLiteral("Run-time error '91':\n\nObject variable or With block variable not "
                             "set"));
}

// The table lists the toolbar buttons left to right, each with the key kept in its data, its
// tooltip and the command it dispatches.
TEST_F(MainWindowTest, ToolbarButtonsTipsAndDispatch) {
    const QList<QAction*> buttons = main->toolBar()->actions();
    const struct {
        const char* key;
        const char* tip;
        Command command;
    } table[] = {
        {"New", "Select new application ", Command::ChooseNewApplication},
        {"Open", "Open file", Command::OpenDataFile},
        {"Save", "Save input data", Command::SaveWorksheet},
        {"Print", "Print worksheet", Command::PrintWorksheet},
        {"PrintDoc", "Print Document Output", Command::PrintDocumentOutput},
        {"Cut", "Cut highlighted worksheet cells, save to clipboard", Command::CutFromWorksheet},
        {"Copy", "Copy highlighted worksheet cells to clipboard", Command::CopyFromWorksheet},
        {"CopyDoc", "Copy selection from Document Output to clipboard",
         Command::mnuOutputClipboard},
        {"Paste", "Paste to worksheet from clipboard", Command::PasteToWorksheet},
        {"Run Application", "Run application", Command::RunActiveWorksheet},
        {"Graph Display", "Display chart based on selected worksheet cells",
         Command::ShowLineChart},
        {"Find", "Find text in worksheet or document output", Command::ShowFindDialog},
    };
    // Counts must match before the index loop, or a short button list would be read past its end.
    ASSERT_EQ(buttons.size(), std::size(table));
    CommandLog log;
    log.bindAll();
    for (std::size_t i = 0; i < std::size(table); ++i) {
        EXPECT_EQ(buttons[qsizetype(i)]->data().toString(), QString::fromLatin1(table[i].key));
        EXPECT_EQ(buttons[qsizetype(i)]->toolTip(), QString::fromLatin1(table[i].tip));
        // Every button is expected to have a loaded icon, not an empty one.
        EXPECT_FALSE(buttons[qsizetype(i)]->icon().isNull());
        log.ran.clear();
        buttons[qsizetype(i)]->trigger();
        EXPECT_EQ(log.ran, std::vector<Command>{table[i].command}) << table[i].key;
    }
    // Keys compare exactly.
    log.ran.clear();
    // Keys are matched exactly: lowercase "new" and the shortened "Run" both find no button, so
    // the log stays empty.
    main->DispatchToolbarButton(QStringLiteral("new"));
    main->DispatchToolbarButton(QStringLiteral("Run"));
    EXPECT_TRUE(log.ran.empty());
}

TEST_F(MainWindowTest, ChartButtonDrawsTheChartKindChosenForIt) {
    CommandLog log;
    log.bindAll();
    const struct {
        int kind;
        std::vector<Command> ran;
    } cases[] = {
        {1, {Command::ShowLineChart}},
        {2, {Command::ShowBarChart}},
        {3, {Command::ShowLogChart}},
        {4, {Command::ShowXYChart}},
        {5, {Command::ShowXYScatterChart}},
        {6, {Command::ShowBoxPlotChart}},
        {7, {Command::ShowPyramidChart}},
        {0, {}},
        {8, {}},
    };
    // Kinds 1 to 7 each pick one chart command; 0 and 8 lie outside that range and the button then
    // runs nothing.
    for (const auto& c : cases) {
        // The kind is read from globals at each click, so changing it between clicks is enough to
        // change the chart.
        globals().ChartKindForIcon = c.kind;
        log.ran.clear();
        main->DispatchToolbarButton(QStringLiteral("Graph Display"));
        EXPECT_EQ(log.ran, c.ran) << c.kind;
    }
    // The icon-type menu items only set the kind and draw nothing: Box Plot gives 6 and Logarithm
    // gives 3, matching their places in the table above.
    main->menuItem(QStringLiteral("mnuTSGraphBoxPlot"))->trigger();
    EXPECT_EQ(globals().ChartKindForIcon, 6);
    main->menuItem(QStringLiteral("mnuTSSGraphLogarithm"))->trigger();
    EXPECT_EQ(globals().ChartKindForIcon, 3);
}

TEST_F(MainWindowTest, ToolbarTrapsErrorsOfItsCommands) {
    const struct {
        int error;
        const char* message;
    } cases[] = {
        {91, "Please open worksheet before clicking toolbar"},
        {438, "Some items on toolbar are only for active worksheets."},
        {53,
         "Error handler was activated when clicking toolbar,\nerror number is 53 and error "
         "message is:\nFile not found"},
    };
    // Errors 91 and 438 get fixed wording; any other number, as 53 here, gets a general message
    // holding the number and the error's text.
    for (const auto& c : cases) {
        boxes.shown.clear();
        // Rebinding inside the loop gives each case its own error number, captured from the
        // current table entry.
        bindCommand(Command::PasteToWorksheet, [&] { raiseError(c.error); });
        main->DispatchToolbarButton(QStringLiteral("Paste"));
        ASSERT_EQ(boxes.shown.size(), 1u) << c.error;
        EXPECT_EQ(boxes.shown[0].prompt, QString::fromLatin1(c.message));
        // Each trapped error shows a box with only an OK button.
        EXPECT_EQ(boxes.shown[0].buttons, Buttons::OK);
    }
}

TEST_F(MainWindowTest, TimerServesEachRequestOnce) {
    CommandLog log;
    log.bindAll();
    std::vector<int> welcomeTicks;
    // Records the tick count each time the welcome step runs, to show on which ticks the timer
    // calls it.
    bindCommand(Command::WelcomeTimerStep, [&] { welcomeTicks.push_back(globals().WelcomeTick); });
    Globals& g = globals();

    // The Edit menu pops up after a right-button release on a grid, once.
    QMenu* edit = main->menu(QStringLiteral("mnuEdit"));
    // The flag is the request; the timer serves it and clears it, so the popup comes once.
    g.PopupEditMenuFlag = true;
    main->Timer1_Timer();
    EXPECT_FALSE(g.PopupEditMenuFlag);
    EXPECT_TRUE(edit->isVisible());
    edit->hide();
    // With the flag already cleared a second tick leaves the hidden menu hidden.
    main->Timer1_Timer();
    EXPECT_FALSE(edit->isVisible());

    g.FindRequestFlag = true;
    main->Timer1_Timer();
    // Two ticks for one request still run the find command once, since the first tick clears the
    // flag.
    main->Timer1_Timer();
    EXPECT_EQ(std::count(log.ran.begin(), log.ran.end(), Command::FindTextString), 1);
    EXPECT_FALSE(g.FindRequestFlag);

    // After the four ticks above, sixteen more make twenty in all; the welcome step ran only on
    // ticks 1, 2, 4 and 15 of them, and the counter stands at 20.
    for (int i = 0; i < 16; ++i) main->Timer1_Timer();
    EXPECT_EQ(welcomeTicks, (std::vector<int>{1, 2, 4, 15}));
    EXPECT_EQ(g.WelcomeTick, 20);
}

TEST_F(MainWindowTest, ToolbarHidesWhileAReportViewerHadTheFocus) {
    Globals& g = globals();
    QToolBar* bar = main->toolBar();
    QAction* viewToolbar = main->menuItem(QStringLiteral("mnuViewToolbar"));
    const struct {
        int focusContext;
        bool checked;
        bool visible;
    } cases[] = {{2, true, false},  {1, true, true},   {0, true, true},
                 {1, false, false}, {2, false, false}, {1, true, true}};
    for (const auto& c : cases) {
        g.FocusContext = c.focusContext;
        // Triggering only when the state differs sets the checked state without toggling it twice.
        if (viewToolbar->isChecked() != c.checked) viewToolbar->trigger();
        // The timer applies both the focus context and the check state, so visibility is read
        // after a tick.
        main->Timer1_Timer();
        // isVisibleTo(main) asks whether the bar would show within the window, whether or not the
        // window itself is on screen.
        EXPECT_EQ(bar->isVisibleTo(main), c.visible) << c.focusContext << " " << c.checked;
    }
    // The View toggles act at once.
    viewToolbar->trigger();
    EXPECT_FALSE(bar->isVisibleTo(main));
    QAction* viewStatus = main->menuItem(QStringLiteral("mnuViewStatusBar"));
    viewStatus->trigger();
    EXPECT_FALSE(viewStatus->isChecked());
    EXPECT_FALSE(main->statusBar()->isVisibleTo(main));
    viewStatus->trigger();
    EXPECT_TRUE(main->statusBar()->isVisibleTo(main));
    // The status bar has a panel 1 reading "Status" and a panel 2 whose text holds a colon.
    EXPECT_EQ(main->statusPanel(1)->text(), QStringLiteral("Status"));
    EXPECT_TRUE(main->statusPanel(2)->text().contains(u':'));
}

TEST_F(MainWindowTest, RecentFileItemsFollowTheList) {
    Globals& g = globals();
    CommandLog log;
    int openedEntry = -1;
    // The routine reads which entry the open command was asked to use, so the test can see the
    // recent item passed its own number.
    bindCommand(Command::OpenDataFile, [&] { openedEntry = globals().RecentFileToOpen; });
    auto item = [&](int n) { return main->menuItem(QStringLiteral("mnuFileList%1").arg(n)); };
    for (int n = 1; n <= 3; ++n) {
        // The recent list is used from index 1; entry 4 is left empty on purpose.
        g.RecentFiles[n] = QStringLiteral("/d/%1.kvl").arg(n);
        g.RecentFileLabels[n] = QStringLiteral("label %1").arg(n);
    }
    // Items are rebuilt only when this flag is set, and the timer clears it after rebuilding.
    g.RecentListChanged = true;
    main->Timer1_Timer();
    EXPECT_FALSE(g.RecentListChanged);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_TRUE(item(n)->isVisible());
        // The caption is an ampersand, the entry number and its label, so entry 1 reads "&1 label
        // 1" with 1 as the access key.
        EXPECT_EQ(item(n)->text(), QStringLiteral("&%1 label %1").arg(n));
    }
    EXPECT_FALSE(item(4)->isVisible());
    // An entry that becomes empty hides its item, which keeps its caption.
    g.RecentFiles[2].clear();
    g.RecentListChanged = true;
    main->Timer1_Timer();
    EXPECT_FALSE(item(2)->isVisible());
    EXPECT_EQ(item(2)->text(), QStringLiteral("&2 label 2"));
    item(3)->trigger();
    // Triggering the third item sets the entry to open to 3 before the open command runs.
    EXPECT_EQ(openedEntry, 3);
}

// A plain test with no fixture: the arithmetic needs no window.
TEST(MainWindowResize, CentredPositions) {
    const struct {
        double width, height, twipsPerPixel;
        std::int32_t prevTop, prevLeft;
        CentredPositions expected;
    } cases[] = {
        {12000, 9000, 15, 0, 0, {1475, 2925, 892, 1312}},  // 892.5 and 1312.5 go to even
        {12000, 7217, 15, 0, 0, {584, 2925, 1, 1312}},
        {12000, 7219, 15, 0, 0, {584, 2925, 2, 1312}},
        {9375, 7000, 15, 0, 0, {475, 1612, 1, 1}},
        {6000, 6000, 15, 77, 66, {77, 66, 1, 1}},  // no room: the background keeps its place
        {6153, 6053, 15, 9, 9, {2, 2, 1, 1}},      // 1.5 goes to 2
        {6151, 6051, 15, 9, 9, {9, 9, 1, 1}},      // 0.5 goes to 0
        {12000, 9000, 12, 0, 0, {2080, 3540, 892, 1312}},
    };
    for (const auto& c : cases) {
        const CentredPositions p =
            centredPositions(c.width, c.height, c.twipsPerPixel, c.prevTop, c.prevLeft);
        EXPECT_EQ(p.backgroundTop, c.expected.backgroundTop) << c.width << "x" << c.height;
        EXPECT_EQ(p.backgroundLeft, c.expected.backgroundLeft) << c.width << "x" << c.height;
        EXPECT_EQ(p.centredTop, c.expected.centredTop) << c.width << "x" << c.height;
        EXPECT_EQ(p.centredLeft, c.expected.centredLeft) << c.width << "x" << c.height;
    }
}

TEST_F(MainWindowTest, ChildWindowsAndTheActiveOne) {
    // With no child windows open there is no active child.
    EXPECT_EQ(main->activeChild(), nullptr);
    auto* first = new QLabel(QStringLiteral("first"));
    first->setWindowTitle(QStringLiteral("first"));
    auto* second = new QWidget;
    main->addChildWindow(first)->show();
    // The returned frame is the sub-window that wraps the widget; activation and moving act on the
    // frame, not the child.
    QMdiSubWindow* frame = main->addChildWindow(second);
    frame->show();
    main->mdiArea()->setActiveSubWindow(frame);
    EXPECT_EQ(main->activeChild(), second);
    // activeChildAs returns null when the active child is not of the asked type, here a plain
    // widget asked for as a label.
    EXPECT_EQ(main->activeChildAs<QLabel>(), nullptr);
    main->mdiArea()->setActiveSubWindow(main->mdiArea()->subWindowList().front());
    EXPECT_EQ(main->activeChildAs<QLabel>(), first);
    // The Window menu lists the children, the active one checked.
    second->setWindowTitle(QStringLiteral("second"));
    QMenu* window = main->menu(QStringLiteral("mnuWindow"));
    emit window->aboutToShow();
    QStringList listed;
    for (QAction* a : window->actions())
        if (a->isCheckable()) listed << a->text() + (a->isChecked() ? "*" : "");
    // Children are listed in the order they were added, numbered from 1 with an access key, and
    // only the active one is checked.
    EXPECT_EQ(listed, (QStringList{"&1 first*", "&2 second"}));
    emit window->aboutToShow();  // built afresh, not appended
    // Four arrange items, one separator and one entry per child: seven, the same after the second
    // rebuild.
    EXPECT_EQ(window->actions().size(), 4 + 1 + 2);
    // A centred child moves with the window once the background is shown.
    globals().BackgroundShown = 1;
    // Registering the second child as the startup help form makes it the child that is centred on
    // resize.
    setLoadedForm(Form::frmStartupHelp, second);
    main->Form_Resize();
    const double tpp = globals().TwipsPerPixel;
    // The centred positions are in twips; dividing by the twips-per-pixel value and rounding gives
    // the frame's pixel position.
    EXPECT_EQ(frame->pos(),
              QPoint(qRound(globals().CentredLeft / tpp), qRound(globals().CentredTop / tpp)));
}

namespace {

// A window that notes its name in a shared list when it is closed.
class NotingWindow : public QWidget {
  public:
    // The log is only pointed to, not owned, and must outlive the window's close.
    NotingWindow(QString name, QStringList* log) : name_(std::move(name)), log_(log) {}

  protected:
    void closeEvent(QCloseEvent* e) override {
        *log_ << name_;
        // The base handler accepts the event, so the window does close after noting its name.
        QWidget::closeEvent(e);
    }

  private:
    QString name_;
    QStringList* log_;
};

// A child that refuses to close, as a worksheet whose save question was cancelled.
class RefusingChild : public QWidget {
  protected:
    // Ignoring the event is what makes the main window's close fail in the test below.
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

// Registers eight noting windows as loaded forms, in a fixed order, and returns their names in
// that order.
QStringList loadAllForms(QStringList* log) {
    const std::pair<Form, const char*> forms[] = {
        {Form::frmSplash2, "frmSplash2"},
        {Form::frmPrintPreview, "frmPrintPreview"},
        {Form::frmTGraphDisplay, "frmTGraphDisplay"},
        {Form::frmCommentBox, "frmCommentBox"},
        {Form::frmQfiveHelp, "frmQfiveHelp"},
        {Form::frmCormorHelp, "frmCormorHelp"},
        {Form::frmTimserHelp, "frmTimserHelp"},
        {Form::frmFindText, "frmFindText"},
    };
    QStringList names;
    for (const auto& [form, name] : forms) {
        // The forms are made without a parent, so closing or unloading them is the only thing that
        // ends them during the test.
        setLoadedForm(form, new NotingWindow(QString::fromLatin1(name), log));
        names << QString::fromLatin1(name);
    }
    return names;
}

// Reads the stored left position straight from the settings store; no value means the window has
// stored no position.
std::optional<std::string> storedLeft(const ProgramEnvironment& env) {
    kalv::reg::Registry registry(env.registryPath.toStdString());
    return registry.getValue(kalv::reg::Root::CurrentUser, kSettingsKey, "MainLeft");
}

}  // namespace

TEST_F(MainWindowTest, ClosingUnloadsTheOtherWindowsInOrderAndStoresThePosition) {
    QStringList log;
    loadAllForms(&log);
    // The window must be shown normally, not minimised, for its position to be stored on close.
    main->showNormal();
    main->setGeometry(100, 50, 640, 480);
    const QPoint origin = main->pos();
    // close returning true means the close was accepted and the unloading ran.
    ASSERT_TRUE(main->close());
    // Closing unloads the forms in this order, which differs from the order the Exit command uses.
    EXPECT_EQ(log,
              (QStringList{"frmSplash2", "frmPrintPreview", "frmTGraphDisplay", "frmCommentBox",
                           "frmQfiveHelp", "frmCormorHelp", "frmTimserHelp", "frmFindText"}));
    // After closing no form slot is left filled, not only the eight that were loaded here.
    for (int f = 0; f < int(Form::Count); ++f) EXPECT_EQ(loadedForm(Form(f)), nullptr);
    kalv::reg::Registry registry(env.registryPath.toStdString());
    const WindowPosition p = readWindowPosition(registry);
    // Each stored value is the pixel value times 15, so a 640 pixel width is stored as 9600.
    EXPECT_EQ(p.left, origin.x() * 15);
    EXPECT_EQ(p.top, origin.y() * 15);
    EXPECT_EQ(p.width, 640 * 15);
    EXPECT_EQ(p.height, 480 * 15);
}

TEST_F(MainWindowTest, ExitUnloadsInItsOwnOrder) {
    QStringList log;
    loadAllForms(&log);
    // Exit unloads the graph display first and the print preview and splash forms last, then hides
    // the main window.
    main->mnuFileExit_Click();
    EXPECT_EQ(log,
              (QStringList{"frmTGraphDisplay", "frmCommentBox", "frmQfiveHelp", "frmCormorHelp",
                           "frmTimserHelp", "frmFindText", "frmPrintPreview", "frmSplash2"}));
    EXPECT_FALSE(main->isVisible());
}

TEST_F(MainWindowTest, ClosingWhileMinimisedLeavesTheStoredPosition) {
    main->showMinimized();
    ASSERT_TRUE(main->isMinimized());
    ASSERT_TRUE(main->close());
    // A minimised window's geometry is not its normal one, so closing stores no position at all.
    EXPECT_FALSE(storedLeft(env).has_value());
}

TEST_F(MainWindowTest, AChildThatRefusesToCloseKeepsTheWindowOpen) {
    main->addChildWindow(new QLabel(QStringLiteral("closes")))->show();
    main->addChildWindow(new RefusingChild)->show();
    // One refusing child cancels the whole close: the window stays visible and nothing is stored,
    // so the position is written only once every child has agreed.
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(storedLeft(env).has_value());
}

TEST_F(MainWindowTest, LoadTakesTheStoredPosition) {
    // The window made by the fixture is removed so a new one can read the position written next.
    delete main.data();
    kalv::reg::Registry registry(env.registryPath.toStdString());
    // Of the stored values, 9000 and 7500 divided by 15 give the 600 by 500 pixel size checked
    // below.
    writeWindowPosition(registry, {1500, 3000, 9000, 7500});
    main = Main();
    main->showNormal();
    // Only the size is checked; the shown position may still be moved by the window system.
    EXPECT_EQ(main->geometry().size(), QSize(600, 500));
}

// Pictures of the main window with a child window and of two of its menus, saved for a person
// to look at: the child must show where the window lays it out, and each menu with the recent
// file among its items, every item inside the menu's picture.
TEST_F(MainWindowTest, Screenshot) {
    Globals& g = globals();
    g.RecentFiles[1] = QStringLiteral("/home/ana/data/projects/benhr.kvl");
    g.RecentFileLabels[1] = RecentFileLabel(g.RecentFiles[1]);
    g.RecentListChanged = true;
    // One timer tick turns the recent list into a visible File menu item before the picture is
    // taken.
    main->Timer1_Timer();
    main->showNormal();
    main->resize(900, 560);
    auto* child = new QLabel(QStringLiteral("  a child window"));
    child->setWindowTitle(QStringLiteral("Selected application is BENHR  (Untitled.KVL)"));
    child->setAutoFillBackground(true);
    main->addChildWindow(child)->resize(420, 220);
    // The sub-window frame is the child's parent; showing it is what puts the child in the area.
    child->parentWidget()->show();
    // Pending layout and paint events are run so the grab shows the finished layout.
    QApplication::processEvents();
    const QString folder = QStringLiteral(KALV_BIN_DIR "/../screenshots/");
    QDir().mkpath(folder);
    const QImage window = main->grab().toImage();
    EXPECT_TRUE(window.save(folder + QStringLiteral("main_window.png")));
    // The child's rectangle in window coordinates must lie within the picture before a copy of it
    // is compared.
    const QRect childArea(child->mapTo(main.data(), QPoint(0, 0)), child->size());
    ASSERT_TRUE(window.rect().contains(childArea));
    // Both images are brought to one pixel format, since QImage equality also compares formats.
    EXPECT_EQ(window.copy(childArea), child->grab().toImage().convertToFormat(window.format()))
        << "the child window is not shown where the main window lays it out";

    for (const char* name : {"mnuFile", "mnuGraph"}) {
        QMenu* menu = main->menu(QString::fromLatin1(name));
        ASSERT_NE(menu, nullptr) << name;
        // Popping the menu up lays it out, so its geometry and item rectangles are real when
        // grabbed.
        menu->popup(QPoint(0, 0));
        const QImage picture = menu->grab().toImage();
        EXPECT_TRUE(picture.save(folder + QStringLiteral("main_window_%1_menu.png")
                                              .arg(QString::fromLatin1(name).mid(3).toLower())));
        int shown = 0;
        for (QAction* action : menu->actions()) {
            if (!action->isVisible()) continue;
            ++shown;
            EXPECT_TRUE(picture.rect().contains(menu->actionGeometry(action)))
                << name << ": " << action->text().toStdString();
        }
        // More than three visible items guards against a menu that is nearly empty yet still
        // passes the geometry checks.
        EXPECT_GT(shown, 3) << name;
        // Each menu is hidden again so the next popup is not drawn over it.
        menu->hide();
    }
    QStringList fileItems;
    for (QAction* action : main->menu(QStringLiteral("mnuFile"))->actions())
        if (action->isVisible()) fileItems << action->text();
    // The recent file's label must appear among the visible File items' captions, which also carry
    // the number prefix.
    EXPECT_TRUE(fileItems.join(u'\n').contains(g.RecentFileLabels[1]))
        << fileItems.join(u'|').toStdString();
}
