#include "applications/template_frame.h"

#include <array>
#include <cmath>

#include "applications/catalogue.h"
#include "applications/layout_helpers.h"
#include "applications/match_results.h"
#include "common/file_dates.h"
#include "worksheet/open_files.h"
#include "program/globals.h"
#include "worksheet/frm_ss.h"

namespace kalv::app {

namespace {

struct Registered {
    TemplateLayout layout = nullptr;
    ComboRebuild rebuild = nullptr;
};

std::array<Registered, kApplicationCount + 1>& registry() {
    static std::array<Registered, kApplicationCount + 1> r;
    return r;
}

int& worksheetCount() {
    static int count = 0;
    return count;
}

// Whole twips, halves to the even neighbour.
int wholeTwips(double v) { return static_cast<int>(std::nearbyint(v)); }

// The new worksheet's own comment slot. With all 50 slots taken the worksheet is not
// opened (the slot table says so to the user), so no two worksheets share a comment.
bool takeCommentSlot() {
    Globals& g = globals();
    AssignCommentSlot(g.CurrentCommentIndex);
    return g.FileListStatus == 0;
}

// A worksheet of a tool or a test: nothing closes it but its owner, so it gives its comment
// slot back when it goes.
class WorksheetWithoutWindow final : public Worksheet {
  public:
    ~WorksheetWithoutWindow() override {
        if (FormCommentIndex >= 1 && FormCommentIndex <= kCommentSlots)
            globals().CommentSlotUsed[static_cast<std::size_t>(FormCommentIndex)] = false;
    }
};

// The rest of the frame once the window and its comment slot exist, with the application's own
// layout.
void layOut(Worksheet& ws, int code, TemplateLayout layout) {
    const TemplateFrameValues& v = FrameValues(code);
    Globals& g = globals();
    // The comment slot is the worksheet's, its saved comment empty.
    ws.FormCommentIndex = g.CurrentCommentIndex;
    ws.FormCommentSave.clear();
    // Caption, file labels and description; the file name is used once.
    ws.Caption.Set(v.captionLiteral + GetFileName(g.CurrentInputFile) + QStringLiteral(")"));
    ws.lblFileDate.Set(DateLabel(Today()));
    ws.lblAppDesc.Set(v.description);
    ws.lblInputString.Set(g.CurrentInputFile);
    g.CurrentInputFile = g.DataFolder + QStringLiteral("Untitled.KVL");
    // The combo code is in force before any cell is written.
    ws.ComboCode = v.comboCode;
    ws.TabIndex = v.code;
    // An empty grid and output text; the window state and the application's selections unset.
    ClearWorksheetGrid(ws);
    ws.DocStyleOutput.Text.Set(QString());
    g.PendingWindowState = -1;
    for (std::int32_t Worksheet::*member : v.resetMembers) ws.*member = -1;
    // The upper grid, protected across every column, and where the lower grid starts.
    ws.StartLowerGrid = v.startLowerGrid;
    layout::Shade(ws, 1, 0, v.protectedLastRow, v.cols - 1);
    // The application's own layout.
    layout(ws);
    // The cursor parked at the top, the worksheet unedited.
    ws.SS.SetRow(0);
    ws.SS.SetCol(1);
    ws.EditFlag = false;
}

}  // namespace

TemplateRegistration::TemplateRegistration(int code, TemplateLayout layout, ComboRebuild rebuild) {
    if (code < 1 || code > kApplicationCount) return;
    registry()[code] = {layout, rebuild};
}

TemplateLayout TemplateLayoutOf(int code) {
    if (code < 1 || code > kApplicationCount) return nullptr;
    return registry()[code].layout;
}

ComboRebuild ComboRebuildOf(int code) {
    if (code < 1 || code > kApplicationCount) return nullptr;
    return registry()[code].rebuild;
}

int WorksheetCount() { return worksheetCount(); }

void PrepareNewWorksheet(Worksheet& ws, int rows, int cols) {
    // A worksheet starts without run results, also where an earlier one stood in memory.
    DiscardMatchResults(&ws);
    ++worksheetCount();
    ws.Caption.Set(QStringLiteral("KALVENO 4.3    Data entry screen ") +
                   QString::number(worksheetCount()));
    ws.SS.SetRows(rows);
    ws.SS.SetCols(cols);
    int w = wholeTwips(globals().ColumnWidthScale * 1020.0 / 100.0);
    if (w < 765) w = 765;
    if (w > 2550) w = 2550;
    ws.SS.SetColWidth(-1, w);
    ws.SS.SetRowHeight(0, 90);
}

frmSS* NewWorksheet(int rows, int cols) {
    frmSS* form = OpenWorksheetWindow();
    const Worksheet* sheet = form;
    QObject::connect(form, &QObject::destroyed, [sheet] { DiscardMatchResults(sheet); });
    PrepareNewWorksheet(*form, rows, cols);
    return form;
}

void ClearWorksheetGrid(Worksheet& ws) {
    // An empty cell is left alone: writing it empty again changes nothing (an empty text is
    // never a number) and tells no one.
    for (int r = 0; r < ws.SS.Rows(); ++r) {
        for (int c = 0; c < ws.SS.Cols(); ++c)
            if (!ws.SS.Text(r, c).isEmpty()) ws.SS.SetText(r, c, QString());
    }
    if (ws.SS.Rows() > 0 && ws.SS.Cols() > 0) ws.SS.SetCellBackColor(0, 0, 0);
}

QString GetFileName(const QString& path) {
    if (path.size() <= 2) return {};
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0) return path.mid(2);
    const QString tail = path.mid(slash + 1);
    if (tail == QStringLiteral("Untitled.KVL")) {
        Globals& g = globals();
        ++g.UntitledCounter;
        return QStringLiteral("Untitled") + QString::number(g.UntitledCounter);
    }
    return tail;
}

frmSS* BuildWorksheet(int code) {
    const TemplateLayout layout = TemplateLayoutOf(code);
    if (!layout) return nullptr;
    unloadForm(Form::frmStartupHelp);
    if (!takeCommentSlot()) return nullptr;
    const TemplateFrameValues& v = FrameValues(code);
    frmSS* form = NewWorksheet(v.rows, v.cols);
    layOut(*form, code, layout);
    return form;
}

std::unique_ptr<Worksheet> BuildWorksheetWithoutWindow(int code) {
    const TemplateLayout layout = TemplateLayoutOf(code);
    if (!layout) return nullptr;
    if (!takeCommentSlot()) return nullptr;
    const TemplateFrameValues& v = FrameValues(code);
    auto ws = std::make_unique<WorksheetWithoutWindow>();
    PrepareNewWorksheet(*ws, v.rows, v.cols);
    layOut(*ws, code, layout);
    return ws;
}

Command BuildCommandOf(int code) {
    static constexpr std::array<Command, kApplicationCount + 1> commands{
        Command::Count,
        Command::BuildBENHRWorksheet,
        Command::BuildBESTFTWorksheet,
        Command::BuildCEBCSWorksheet,
        Command::BuildCENCTWorksheet,
        Command::BuildCOMBINWorksheet,
        Command::BuildCOMPARWorksheet,
        Command::BuildFERTCBWorksheet,
        Command::BuildFERTPFWorksheet,
        Command::BuildICMWorksheet,
        Command::BuildLIFTBWorksheet,
        Command::BuildMATCHWorksheet,
        Command::BuildORPHANWorksheet,
        Command::BuildPRESTOWorksheet,
        Command::BuildPROJCTWorksheet,
        Command::BuildSTABLEWorksheet,
        Command::BuildUNABRWorksheet,
        Command::BuildWIDOWWorksheet,
        Command::BuildQFIVEWorksheet,
        Command::BuildCORMORWorksheet,
        Command::BuildTIMSERWorksheet,
    };
    if (code < 1 || code > kApplicationCount) return Command::Count;
    return commands[code];
}

}  // namespace kalv::app
