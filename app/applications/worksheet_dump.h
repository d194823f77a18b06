// A worksheet as JSON, for the command-line tool and for comparing layouts: its caption, size,
// lower-grid row and every cell that has a text, takes input or offers a combo list.
#pragma once

#include <QByteArray>

#include "worksheet/worksheet.h"

namespace kalv::app {

// {"caption", "rows", "cols", "start_lower_grid", "cells": [{"row", "col", "text", "kind",
// "combo_list", "format", "back_colour"}, ...]} with the cells in row order. The text is as
// the grid shows it; kind is "label" (a shaded cell with text), "protected" (a shaded cell
// without), "combo" or "input"; back_colour is "input", "protected" or "none".
QByteArray WorksheetJson(const Worksheet& ws);

}  // namespace kalv::app
