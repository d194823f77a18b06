// The worksheet print commands: Print Preview, Print Worksheet, Print Selection and Print
// Selected Pages. Each lays the active worksheet out as the program's print document: the
// caption as page header, the input file, its date and the comment, the grid limited to a
// rectangle, and the source line. Whatever happens while the document is built, the worksheet
// is left as it was: every row and column shown, its scroll position and every cell colour
// back (protection rests on the colour).
#pragma once

#include <QString>
#include <vector>

#include "common/run_error.h"
#include "worksheet/worksheet_model.h"

namespace kalv::app {

class PrintDocument;
class Worksheet;

struct GridSnapshot;

// The worksheet's grid as it prints, copied at once: the whole grid as it stands, or the cells
// of a rectangle (every row and column outside it hidden for the moment of the copy), without
// shading while the option to print without shading is on. The worksheet is left as it was.
GridSnapshot PrintedGrid(Worksheet& ws);
GridSnapshot PrintedGrid(Worksheet& ws, const CellRange& rectangle);

// Lays the worksheet out as a new document around a copy of its grid.
void BuildWorksheetDocument(PrintDocument& vp, const Worksheet& ws, const GridSnapshot& grid);

// The grid limited to a rectangle for one rendering: every row and column outside it hidden
// and the rectangle's corner scrolled to the top left. The view comes back when it ends.
class LimitedGrid {
  public:
    LimitedGrid(WorksheetModel& grid, const CellRange& rectangle);
    ~LimitedGrid();
    LimitedGrid(const LimitedGrid&) = delete;
    LimitedGrid& operator=(const LimitedGrid&) = delete;

  private:
    void PutViewBack();
    WorksheetModel& grid_;
    int topRow_, leftCol_;
};

// The cells of rows 1 and below without their shading for one rendering, while the option to
// print without shading is on; StripBackColor and RestoreBackColor, the colours coming back
// when it ends.
class StrippedBackColors {
  public:
    explicit StrippedBackColors(WorksheetModel& grid);
    ~StrippedBackColors();
    StrippedBackColors(const StrippedBackColors&) = delete;
    StrippedBackColors& operator=(const StrippedBackColors&) = delete;

  private:
    void StripBackColor();
    void RestoreBackColor();
    WorksheetModel& grid_;
    std::vector<Colour> SavedBackColors;
};

// The four commands on a worksheet (the menu commands run them on the active one).
void PrintPreviewOf(Worksheet& ws);
void PrintWorksheetOf(Worksheet& ws);
void PrintSelectionOf(Worksheet& ws);
void PrintSelectedPagesOf(Worksheet& ws);

// The message of the print commands' trap.
QString PrintingTrapMessage(const RunError& error);

}  // namespace kalv::app
