// What a reader needs beside each printed figure of every application's run worksheet, written
// from the worksheet's layout (the template and the run's output) and not read from the
// program's own declarations, so that a table the program declares wrongly fails the printing
// tests: the block the figure belongs to, the column of its row labels, and the texts that
// name the block or its columns (the section caption, the table's title, the title of the
// family or group of columns, the column headings).
#pragma once

#include <string>
#include <vector>

#include "worksheet/worksheet_model.h"

namespace kalv::app::test {

// A text that heads some of a block's columns (col1 to col2): every page that holds a figure of
// those columns holds it, in the figure's line or above. Or a text that names the whole block:
// every page that holds figures of the block together with figures of another block that the
// text does not name holds it.
struct Heading {
    std::string text;
    int col1 = -1;  // -1: every column of the block
    int col2 = -1;
};
inline Heading on(int col, std::string text) { return {std::move(text), col, col}; }
inline Heading over(int col1, int col2, std::string text) { return {std::move(text), col1, col2}; }

// Figures of one block, labelled by the texts of `labelCol` in their rows; the labels of its
// first and last row as the worksheet shows them (blanks between words single). Where a
// second column labels the same rows (ages beside age groups), a line may show either.
struct PrintedBlock {
    CellRange figures;
    int labelCol;
    const char* firstLabel;
    const char* lastLabel;
    std::vector<Heading> headings;
    int otherLabelCol = -1;
};

// The headings of columns first, first + 1, ... in order.
inline std::vector<Heading> columnHeadings(int first, std::initializer_list<const char*> texts) {
    std::vector<Heading> h;
    for (const char* t : texts) h.push_back(on(first++, t));
    return h;
}
inline std::vector<Heading> operator+(std::vector<Heading> a, const std::vector<Heading>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The nine model families of a table whose first family column is `first`, under the titles
// of their two groups.
inline std::vector<Heading> familyHeadings(int first, const char* orvanta, const char* coale) {
    return std::vector<Heading>{over(first, first + 4, orvanta),
                                over(first + 5, first + 8, coale)} +
           columnHeadings(first, {"Latin Am.", "Chilean", "So. Asian", "Far East", "General",
                                  "West", "North", "East", "South"});
}

// The two family tables (life expectancies and their model-family columns) of the widowhood
// and orphanhood worksheets: a table whose first column is `c`, its age groups in rows
// `first` to `last` of the upper half and eleven rows lower in the lower half.
inline std::vector<PrintedBlock> familyTables(int c, int first, int last, const char* title,
                                              const char* upper, const char* lower,
                                              const char* firstAge, const char* lastAge) {
    const auto headings = [&](const char* caption) {
        return std::vector<Heading>{{title}, {caption}, on(c + 2, "Decimal"), {"Respondent"}} +
               familyHeadings(c + 3, "Orvanta Models", "Coale-Demeny Models");
    };
    return {{{first, c + 1, last, c + 11}, c, firstAge, lastAge, headings(upper)},
            {{first + 11, c + 1, last + 11, c + 11}, c, firstAge, lastAge, headings(lower)}};
}

inline std::vector<PrintedBlock> operator+(std::vector<PrintedBlock> a,
                                           const std::vector<PrintedBlock>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace kalv::app::test
