// The tables of each application's worksheet whose first column labels their rows (ages, years,
// periods): the printout keeps a table's figures on the page of their own labels, and repeats
// column 0 beside the rows it labels only. Each application writes its tables beside its layout
// and registers them here under its application code.
#pragma once

#include <span>

#include "worksheet/worksheet_model.h"

namespace kalv::app {

// Registers an application's labelled tables (Col1 of each holds the labels of its rows, Col1 + 1
// to Col2 their figures) under its application code (1 to 20), once, from static storage that
// outlives the program's use of them.
struct LabelledBlocksRegistration {
    LabelledBlocksRegistration(int applicationCode, std::span<const CellRange> blocks);
};

#define KALV_APPLICATION_LABELLED_BLOCKS(APP, applicationCode, blocks)                             \
    static const ::kalv::app::LabelledBlocksRegistration kalvLabelledBlocks_##APP(applicationCode, \
                                                                                  blocks)

// The labelled tables of an application; none for a code that registered none.
std::span<const CellRange> LabelledBlocks(int applicationCode);

}  // namespace kalv::app
