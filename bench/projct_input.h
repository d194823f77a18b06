// The input of a PROJCT worksheet as a user types it (a country of 17 age groups to 80+, five
// years a period from 2000 to 2012, fertility and mortality changing), for the benchmarks that
// time a run PROJCT worksheet, the largest the program prints.
#pragma once

#include <QString>
#include <array>
#include <cstddef>

#include "worksheet/worksheet.h"
#include "worksheet/worksheet_model.h"

namespace kalv::bench {

// Selects the cell, types the text and presses Return, so each entry is committed before the next
// cell is selected.
inline void type(app::Worksheet& ws, int row, int col, const QString& text) {
    ws.SS.Select(row, col);
    ws.TypeText(text);
    ws.PressKey(app::kKeyReturn);
}

// Picks a drop-down entry instead of typing it. The cell's editor is opened first, and the item is
// chosen by the index of the matching text in the cell's current combo list.
inline void choose(app::Worksheet& ws, int row, int col, const QString& text) {
    ws.SS.Select(row, col);
    ws.SS.EditCell();
    ws.SS.ChooseComboItem(app::ComboIndexOfText(ws.SS.ComboList(), text));
}

// Fills the worksheet in the order a user would: the title, then the date and period settings in
// column 3, then the age-group tables, then the initial and final values. Each entry goes through
// type() or choose(), one cell at a time.
inline void TypeProjctInput(app::Worksheet& ws) {
    type(ws, 1, 1, QStringLiteral("BENCH COUNTRY PROJECTION"));
    type(ws, 3, 3, QStringLiteral("2000"));
    choose(ws, 4, 3, QStringLiteral("July"));
    type(ws, 5, 3, QStringLiteral("1"));
    type(ws, 6, 3, QStringLiteral("2012"));
    type(ws, 7, 3, QStringLiteral("5"));
    choose(ws, 9, 3, QStringLiteral("80+"));
    type(ws, 10, 3, QStringLiteral("1.05"));
    choose(ws, 11, 3, QStringLiteral("Coale-Demeny West"));
    // The female column (8) gets each male value times 0.98, e.g. 612000 gives 599760.
    const std::array<double, 17> males = {612000, 560000, 515000, 470000, 430000, 390000,
                                          350000, 310000, 270000, 232000, 196000, 162000,
                                          130000, 100000, 73000,  49000,  52000};
    // The same 17-value pattern goes into both sex columns, 7 and 8, on rows 43 to 59.
    const std::array<double, 17> pattern = {6, 4, 3, 8, 16, 18, 14,  10, 7,
                                            5, 4, 3, 2, 1,  1,  0.5, 0.5};
    for (std::size_t g = 0; g < 17; ++g) {
        const int row = static_cast<int>(g);
        type(ws, 5 + row, 7, QString::number(males[g]));
        type(ws, 5 + row, 8, QString::number(males[g] * 0.98));
        type(ws, 43 + row, 7, QString::number(pattern[g]));
        type(ws, 43 + row, 8, QString::number(pattern[g]));
    }
    // The seven fertility values fill rows 30 to 36, identically in columns 7 and 8.
    const char* asfr[] = {"0.120", "0.260", "0.250", "0.200", "0.140", "0.060", "0.010"};
    for (int i = 0; i < 7; ++i) {
        type(ws, 30 + i, 7, QString::fromLatin1(asfr[i]));
        type(ws, 30 + i, 8, QString::fromLatin1(asfr[i]));
    }
    // Paired by position: initial[c] goes to row 8 and final[c] to row 11, both in column 12 + c.
    const char* initial[] = {"5.2", "58", "61.5", "-4000", "-3000"};
    const char* final[] = {"4.14", "64", "68", "-2000", "-1500"};
    for (int c = 0; c < 5; ++c) {
        type(ws, 8, 12 + c, QString::fromLatin1(initial[c]));
        type(ws, 11, 12 + c, QString::fromLatin1(final[c]));
    }
}

}  // namespace kalv::bench
