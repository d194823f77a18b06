#include "print/worksheet_printing.h"

#include "common/message_box.h"
#include "edit/edit_command.h"
#include "print/frm_print_preview.h"
#include "print/frm_select_pages.h"
#include "print/grid_snapshot.h"
#include "print/pdf_proposal.h"
#include "print/print_area.h"
#include "print/print_document.h"
#include "program/commands.h"
#include "program/globals.h"
#include "program/program_window.h"
#include "worksheet/labelled_blocks.h"
#include "worksheet/worksheet.h"

namespace kalv::app {

namespace {

// Runs a worksheet print command on the active worksheet, after closing the getting-started
// window; nothing without an active child window.
void onActiveWorksheet(void (*command)(Worksheet&)) {
    const EditTarget target = StartEditCommand();
    if (!target.childOpen) return;
    Worksheet* ws = nullptr;
    RunUnderTrap([&] { ws = &target.ws(); }, PrintingTrapMessage);
    if (ws) command(*ws);
}

// Runs a command's steps under the print commands' trap.
void underPrintingTrap(const std::function<void()>& steps) {
    RunUnderTrap(steps, PrintingTrapMessage);
}

// Prints the ended document, every page, when it has any.
void printWholeDocument(PrintDocument& vp) {
    vp.DocName = kPrintDocumentName;
    if (vp.PageCount() > 0) vp.PrintDoc();
}

// The steps that Print Worksheet and Print Selection share once the current cell is set:
// the grid of the rectangle, the printer dialog proposing `proposedPdf`, the document and its
// printing. The grid is copied before the dialog, so the worksheet behind the dialog does not
// change.
void printRectangle(Worksheet& ws, const CellRange& rectangle, const QString& proposedPdf) {
    PrintDocument& vp = VP();
    HidePrintPreview();
    const GridSnapshot grid = PrintedGrid(ws, rectangle);
    if (!vp.PrintDialog(0, globals().MainForm, proposedPdf)) return;
    BuildWorksheetDocument(vp, ws, grid);
    printWholeDocument(vp);
}

void previewSteps(Worksheet& ws);
void selectedPagesSteps(Worksheet& ws);

const CommandBinder bindPreview(Command::mnuFilePrintPreview,
                                [] { onActiveWorksheet(PrintPreviewOf); });
const CommandBinder bindWorksheet(Command::PrintWorksheet,
                                  [] { onActiveWorksheet(PrintWorksheetOf); });
const CommandBinder bindSelection(Command::mnuPrSel, [] { onActiveWorksheet(PrintSelectionOf); });
const CommandBinder bindPages(Command::mnuPrPages, [] { onActiveWorksheet(PrintSelectedPagesOf); });

}  // namespace

QString PrintingTrapMessage(const RunError& error) {
    if (error.number() == err::DialogCancelled)
        return QStringLiteral("Cancel was pressed.  Input file was not changed");
    return GeneralTrapMessage(QStringLiteral("Error handler was activated while printing,"), error);
}

// --- the grid for the rendering --------------------------------------------------------------

LimitedGrid::LimitedGrid(WorksheetModel& grid, const CellRange& r)
    : grid_(grid), topRow_(grid.TopRow()), leftCol_(grid.LeftCol()) {
    const int lastRow = grid.Rows() - 1, lastCol = grid.Cols() - 1;
    try {
        for (int row = 0; row < r.Row1; ++row) grid.SetRowHidden(row, true);
        grid.SetTopRow(r.Row1);
        for (int row = r.Row2 + 1; row <= lastRow; ++row) grid.SetRowHidden(row, true);
        for (int col = 0; col < r.Col1; ++col) grid.SetColHidden(col, true);
        grid.SetLeftCol(r.Col1);
        for (int col = r.Col2 + 1; col <= lastCol; ++col) grid.SetColHidden(col, true);
    } catch (...) {
        PutViewBack();
        throw;
    }
}

LimitedGrid::~LimitedGrid() { PutViewBack(); }

// Every row and column shown, and the first visible row and column as before.
void LimitedGrid::PutViewBack() {
    grid_.SetRowHidden(-1, false);
    grid_.SetColHidden(-1, false);
    grid_.SetTopRow(topRow_);
    grid_.SetLeftCol(leftCol_);
}

StrippedBackColors::StrippedBackColors(WorksheetModel& grid) : grid_(grid) { StripBackColor(); }

StrippedBackColors::~StrippedBackColors() { RestoreBackColor(); }

// Keeps the back colours of rows 1 and below, row by row, and clears them.
void StrippedBackColors::StripBackColor() {
    SavedBackColors.clear();
    if (grid_.Rows() <= 1 || grid_.Cols() == 0) return;
    SavedBackColors.reserve(static_cast<std::size_t>(grid_.Rows() - 1) *
                            static_cast<std::size_t>(grid_.Cols()));
    for (int row = 1; row < grid_.Rows(); ++row)
        for (int col = 0; col < grid_.Cols(); ++col)
            SavedBackColors.push_back(grid_.CellBackColor(row, col));
    grid_.SetCellBackColor(1, 0, grid_.Rows() - 1, grid_.Cols() - 1, 0);
}

// Gives every cell of rows 1 and below its kept colour back, in the same order.
void StrippedBackColors::RestoreBackColor() {
    std::size_t k = 0;
    for (int row = 1; row < grid_.Rows(); ++row)
        for (int col = 0; col < grid_.Cols() && k < SavedBackColors.size(); ++col)
            grid_.SetCellBackColor(row, col, SavedBackColors[k++]);
}

// --- the document ------------------------------------------------------------------------

GridSnapshot PrintedGrid(Worksheet& ws) {
    if (globals().PrintWithoutShading == 1) {
        const StrippedBackColors stripped(ws.SS);
        return SnapshotOf(ws.SS, LabelledTables(ws.TabIndex));
    }
    return SnapshotOf(ws.SS, LabelledTables(ws.TabIndex));
}

GridSnapshot PrintedGrid(Worksheet& ws, const CellRange& rectangle) {
    const LimitedGrid limited(ws.SS, rectangle);
    return PrintedGrid(ws);
}

void BuildWorksheetDocument(PrintDocument& vp, const Worksheet& ws, const GridSnapshot& grid) {
    const Globals& g = globals();
    vp.StartDoc();
    vp.PdfFile = ProposedPdf(&ws);
    vp.SetFontSize(8);
    vp.SetHeaderFontSize(12);
    vp.SetHeader(ws.Caption.Get());
    vp.Paragraph(QStringLiteral("From file: ") + ws.lblInputString.Get());
    vp.Paragraph(QStringLiteral("Date: ") + ws.lblFileDate.Get());
    vp.Paragraph(QStringLiteral("Comments: ") + entry(g.CommentTexts, ws.FormCommentIndex));
    // The source line under the grid's last rows, never alone on a page.
    vp.RenderGrid(grid, 1);
    vp.SetFontSize(8);
    vp.Paragraph(kSourceCitation);
    vp.EndDoc();
}

// --- the commands ----------------------------------------------------------------------------

void PrintPreviewOf(Worksheet& ws) {
    underPrintingTrap([&] { previewSteps(ws); });
}

void PrintWorksheetOf(Worksheet& ws) {
    underPrintingTrap([&] {
        ws.SS.SetRow(0);
        ws.SS.SetCol(0);
        printRectangle(ws, PrintArea(ws), ProposedPdf(&ws));
    });
}

void PrintSelectionOf(Worksheet& ws) {
    underPrintingTrap([&] {
        printRectangle(ws, ws.SS.Selection(), ProposedPdf(&ws, QStringLiteral("selection")));
    });
}

void PrintSelectedPagesOf(Worksheet& ws) {
    underPrintingTrap([&] { selectedPagesSteps(ws); });
}

// --- the steps of Print Preview and Print Selected Pages --------------------------------------

namespace {

void previewSteps(Worksheet& ws) {
    ws.SS.SetRow(0);
    ws.SS.SetCol(0);
    frmPrintPreview& preview = PrintPreviewWindow();
    preview.setWindowState(globals().MaximizeOutput == 1 ? Qt::WindowMaximized : Qt::WindowNoState);
    preview.ShowInFront();
    preview.VP.SetZoom(100);
    BuildWorksheetDocument(preview.VP, ws, PrintedGrid(ws, PrintArea(ws)));
    preview.ShowInFront();
}

void selectedPagesSteps(Worksheet& ws) {
    ws.SS.SetRow(0);
    ws.SS.SetCol(0);
    PrintDocument& vp = VP();
    HidePrintPreview();
    BuildWorksheetDocument(vp, ws, PrintedGrid(ws));
    if (vp.PageCount() <= 0) {
        msgBox(QStringLiteral("There are no pages available for printing"));
        return;
    }
    if (!AskPageRange(vp.PageCount(), 1, vp.PageCount(), globals().MainForm)) return;
    vp.DocName = kPrintDocumentName;
    vp.PrintDoc(false, globals().FirstPageToPrint, globals().LastPageToPrint, globals().MainForm);
}

}  // namespace

}  // namespace kalv::app
