// The frame that every application template puts around its own layout: a new worksheet
// window sized for the application, its comment slot, caption, labels and description, its
// application and combo codes, the blanked grid and the reset combo state, and, after the
// layout, the worksheet left unchanged with the cursor at row 0, column 1.
//
// Each template file registers its layout (and its combo rebuild) for its application code
// once, at namespace scope, which also binds the Application menu's command to it:
//
//     KALV_APPLICATION_TEMPLATE(LIFTB, 10, LayOutLIFTB, RebuildLIFTB);
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "program/commands.h"
#include "worksheet/worksheet.h"

namespace kalv::app {

class frmSS;

// A template's own layout on the new worksheet, drawn once the frame has set the window up.
using TemplateLayout = void (*)(Worksheet&);
// The application's part of the combo rebuild, for the cell whose content changed.
using ComboRebuild = void (*)(Worksheet&, int row, int col);

struct TemplateRegistration {
    TemplateRegistration(int code, TemplateLayout layout, ComboRebuild rebuild);
};

// nullptr while the application has no template or no rebuild.
TemplateLayout TemplateLayoutOf(int code);
ComboRebuild ComboRebuildOf(int code);

// --- the main window's frame procedures ------------------------------------------------------

// Number of worksheets created since start-up; never decreases.
int WorksheetCount();

// Creates a worksheet window in the main window (a window of its own when there is no main
// window), shows it and sizes its grid; it is then the active worksheet.
frmSS* NewWorksheet(int rows, int cols);
// The grid part of NewWorksheet on any worksheet: the count, the first caption, the grid size,
// the column width of the option and the thin row 0.
void PrepareNewWorksheet(Worksheet& ws, int rows, int cols);
// Blanks every cell's text and gives the corner cell the grid's default back colour.
void ClearWorksheetGrid(Worksheet& ws);
// The display name of a path for captions; "Untitled.KVL" becomes Untitled1, Untitled2 ...
QString GetFileName(const QString& path);

// --- templates ---------------------------------------------------------------------------------

// Build<APP>Worksheet: a new worksheet window of the application in the main window, laid out
// by the frame and the application's template. Returns the new window; nullptr, opening
// nothing, for an application without a template and when all comment slots are taken (the
// slot table tells the user).
frmSS* BuildWorksheet(int code);
// The same worksheet without a window (tools and tests); it gives its comment slot back when
// it is destroyed. nullptr as above.
std::unique_ptr<Worksheet> BuildWorksheetWithoutWindow(int code);

// The menu command of an application's template.
Command BuildCommandOf(int code);

#define KALV_APPLICATION_TEMPLATE(APP, code, layout, rebuild)                                 \
    static const ::kalv::app::TemplateRegistration kalvTemplate_##APP(code, layout, rebuild); \
    KALV_BIND_COMMAND(Build##APP##Worksheet, [] { ::kalv::app::BuildWorksheet(code); })

}  // namespace kalv::app
