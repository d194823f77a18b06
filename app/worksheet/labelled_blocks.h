// The tables of each application's worksheet whose first column labels their rows (ages, years,
// periods): the printout keeps a table's figures on the page of their own labels, repeats a
// table's labels and column headings on every page that holds more of its figures, and prints
// a label column beside the rows it labels only. Each application writes its tables beside its
// layout and registers them here under its application code.
#pragma once

#include <span>

#include "worksheet/worksheet_model.h"

namespace kalv::app {

// A table whose first columns label its rows: in `cells`, the first `labelColumns` columns from
// Col1 hold the labels of its rows (a group's label beside the labels of its rows, say), the
// columns after them up to Col2 their figures; its first `headingRows` rows head its columns
// (the headings of the label columns and the table's caption among them), and the rows below
// are the rows its labels label.
// A title over some of a table's columns (a family of models, the estimates of one kind): the
// text of cell `text` heads the columns `firstCol` to `lastCol` of its row.
struct ColumnsTitle {
    Cell text;
    int firstCol = 0, lastCol = 0;
};

struct LabelledTable {
    CellRange cells;
    int headingRows = 1;
    int labelColumns = 1;
    // The titles in its heading rows that head more columns than their letters cover.
    std::span<const ColumnsTitle> titles = {};
};

// Registers an application's labelled tables under its application code (1 to 20), once, from
// static storage that outlives the program's use of them.
struct LabelledTablesRegistration {
    LabelledTablesRegistration(int applicationCode, std::span<const LabelledTable> tables);
};

#define KALV_APPLICATION_LABELLED_TABLES(APP, applicationCode, tables)                             \
    static const ::kalv::app::LabelledTablesRegistration kalvLabelledTables_##APP(applicationCode, \
                                                                                  tables)

// The labelled tables of an application; none for a code that registered none.
std::span<const LabelledTable> LabelledTables(int applicationCode);

}  // namespace kalv::app
