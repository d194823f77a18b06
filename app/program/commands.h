// The commands that the main window's menus and toolbar, and its load and timer, run on behalf
// of the other parts of the program. Each part binds its routine to its command once, at
// namespace scope of its own source file:
//
//     KALV_BIND_COMMAND(RunActiveWorksheet, kalv::app::RunActiveWorksheet);
//
// A command that no part has bound does nothing, so every menu item can exist before the
// routine behind it does. Tests may bind and rebind freely with bindCommand.
//
// The same goes for the windows that other parts own but the main window has to close or
// move: their owners record them with setLoadedForm when they load them.
#pragma once

#include <QWidget>
#include <functional>

namespace kalv::app {

// The chart kinds, one row each, in the order of the Chart menu: the command that draws the
// kind from the selected worksheet cells, the kind's item under "Select Chart Type for Icon"
// (name, caption) and its "Display/Update Chart" item of the Chart menu (name, caption). The
// rows make the chart commands below and the table of chart_kinds.h that the menus and the
// toolbar's chart button read, so adding a kind is a row here and its drawing file, which
// binds its routine to the command.
#define KALV_CHART_KINDS(ROW)                                                                     \
    ROW(ShowLineChart, "mnuTSGraphLine", "Line Chart (default)", "mnuTDisplayChart",              \
        "Display/Update Chart - Line")                                                            \
    ROW(ShowBarChart, "mnuTSGraphBar", "Bar Chart", "mnuTGraphBar", "Display/Update Chart - Bar") \
    ROW(ShowLogChart, "mnuTSSGraphLogarithm", "Logarithm", "mnuTGraphLog",                        \
        "Display/Update Chart - Logarithm")                                                       \
    ROW(ShowXYChart, "mnuTSGraphXYGraph", "XY Graph", "mnuTGraphXY",                              \
        "Display/Update Chart - XY Graph")                                                        \
    ROW(ShowXYScatterChart, "mnuTSGraphXYLine", "XY Scatter", "mnuTScatterXY",                    \
        "Display/Update Chart - XY Scatter")                                                      \
    ROW(ShowBoxPlotChart, "mnuTSGraphBoxPlot", "Box Plot", "mnuTGraphBoxPlot",                    \
        "Display/Update Chart - Box Plot")                                                        \
    ROW(ShowPyramidChart, "mnuTSGraphPyramid", "Pyramid", "mnuTGraphPyramid",                     \
        "Display/Update Chart - Pyramid")

#define KALV_CHART_KIND_COMMAND(command, ...) command,

enum class Command {
    // File
    ChooseNewApplication,  // File New, Application Description, toolbar New
    OpenDataFile,          // File Open, the recent files, toolbar Open
    mnuFileClose,
    SaveWorksheet,
    mnuFileSaveAs,
    mnuFileSaveAll,
    mnuSaveOutputdisk,
    mnuFilePageSetup,
    mnuFilePrintPreview,
    PrintWorksheet,
    mnuFilePrint,
    mnuPrSel,
    mnuPrPages,
    PrintDocumentOutput,
    // Edit
    mnuEditRestore,
    mnuEditUndo,
    mnuSelectAll,
    CutFromWorksheet,
    CopyFromWorksheet,
    PasteToWorksheet,
    mnuEditPasteSpecial,
    mnuClearSelection,
    mnuRoundOffSelection,
    mnuOutputSelectAll,
    mnuOutputClipboard,  // also toolbar CopyDoc
    mnufont6,            // 6.75 point, from the Edit or the View menu
    mnuFont8,
    mnuFont9,
    mnuFont10,
    mnuFont11,
    ShowFindDialog,
    // View
    mnuCommentBox,
    mnuDisplayInput,
    mnuViewOptions,
    // Application templates
    BuildBENHRWorksheet,
    BuildBESTFTWorksheet,
    BuildCEBCSWorksheet,
    BuildCENCTWorksheet,
    BuildCOMBINWorksheet,
    BuildCOMPARWorksheet,
    BuildCORMORWorksheet,
    BuildFERTCBWorksheet,
    BuildFERTPFWorksheet,
    BuildICMWorksheet,
    BuildLIFTBWorksheet,
    BuildMATCHWorksheet,
    BuildORPHANWorksheet,
    BuildPRESTOWorksheet,
    BuildPROJCTWorksheet,
    BuildQFIVEWorksheet,
    BuildSTABLEWorksheet,
    BuildTIMSERWorksheet,
    BuildUNABRWorksheet,
    BuildWIDOWWorksheet,
    // Run
    RunActiveWorksheet,
    mnuRunBatch,
    mnuRunBatchMerge,
    // Chart: one command per chart kind
    KALV_CHART_KINDS(KALV_CHART_KIND_COMMAND)
    // Help
    mnuHelpContents,
    mnuHelpUpdates,
    mnuQuickStart,
    mnuDataEntryHelp,
    mnuPDFManual,
    mnuHelpAbout,
    // Load, start-up and timer
    BuildTabOrderTable,
    BuildPrintAreaTable,
    ShowWelcomeScreen,  // start-up's last step
    WelcomeTimerStep,   // timer ticks 1, 2, 4 and 15; the tick is in globals().WelcomeTick
    FindTextString,     // the timer's answer to FindRequestFlag
    Count
};

#undef KALV_CHART_KIND_COMMAND

using CommandRoutine = std::function<void()>;

void bindCommand(Command command, CommandRoutine routine);
bool isBound(Command command);
// The routine bound to the command, empty when none is: what a test that rebinds puts back.
CommandRoutine boundRoutine(Command command);
// Runs the bound routine; nothing when none is bound. Run-time errors pass to the caller.
void runCommand(Command command);

struct CommandBinder {
    CommandBinder(Command command, CommandRoutine routine) {
        bindCommand(command, std::move(routine));
    }
};

// Each binder a name of its own, also where several files are compiled as one (a line number
// would repeat).
#define KALV_BIND_COMMAND_CAT2(a, b) a##b
#define KALV_BIND_COMMAND_CAT(a, b) KALV_BIND_COMMAND_CAT2(a, b)
#define KALV_BIND_COMMAND(command, routine)                        \
    static const ::kalv::app::CommandBinder KALV_BIND_COMMAND_CAT( \
        kalvCommandBinder_, __COUNTER__)(::kalv::app::Command::command, routine)

// Windows of other parts that the main window closes (in its closing and Exit) or keeps
// centred (in its resize).
enum class Form {
    frmSplash2,        // welcome screen
    frmPrintPreview,   // print preview
    frmTGraphDisplay,  // chart window
    frmCommentBox,     // Comment Box
    frmQfiveHelp,      // data-entry help windows
    frmCormorHelp,
    frmTimserHelp,
    frmFindText,           // Find dialog
    frmBackgroundPicture,  // main window children
    frmStartupHelp,
    Count
};

// Records the loaded window of a form; it is forgotten when the widget is destroyed. For a
// child of the main window pass the form's own widget (the one given to addChildWindow).
void setLoadedForm(Form form, QWidget* window);
// The loaded window, nullptr when the form is not loaded.
QWidget* loadedForm(Form form);
// Closes the form's window and deletes it; nothing when it is not loaded.
void unloadForm(Form form);

}  // namespace kalv::app
