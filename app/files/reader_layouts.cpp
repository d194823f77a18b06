// What File Open draws while it reads a worksheet, where a choice in the worksheet would have
// drawn it: the data blocks of the chosen data type, the user-defined model blocks, the age
// labels of the open age group, and the labels that depend on COMBIN's, WIDOW's and QFIVE's
// choices. File Open fills the worksheet with its combo handling off, so the readers draw these
// themselves.
#include <algorithm>
#include <utility>

#include "applications/benhr_layout.h"
#include "applications/bestft_layout.h"
#include "applications/cenct_layout.h"
#include "applications/combin_layout.h"
#include "applications/layout_helpers.h"
#include "applications/life_table_input.h"
#include "applications/match_layout.h"
#include "applications/presto_layout.h"
#include "applications/projct_layout.h"
#include "applications/projection_periods.h"
#include "applications/qfive_layout.h"
#include "applications/timser_layout.h"
#include "applications/unabr_layout.h"
#include "common/numbers.h"
#include "files/import_layouts.h"
#include "files/open_data_file.h"
#include "program/globals.h"

namespace kalv::app {

namespace {

using namespace layout;

// Builds a five-year group label from its lower bound: the lead, StrOf(a), " -" and StrOf(a + 5),
// so a = 60 spans 60 to 65.
QString group(int a, const QString& lead) {
    return lead + StrOf(a) + QStringLiteral(" -") + StrOf(a + 5);
}

// Column `col` from row 0 group label "     0 -   1" on, for the user-defined model blocks.
void userModelAgeLabels(Worksheet& ws, int headingRow, int col, const QString& lead0) {
    Border(ws, headingRow, col, headingRow, col, 0, 1, 0, 1, 0, 0);
    ws.SS.SetText(headingRow, col, QStringLiteral("Age Group"));
    ws.SS.SetText(headingRow + 1, col, lead0 + QStringLiteral("0 -   1"));
    ws.SS.SetText(headingRow + 2, col, lead0 + QStringLiteral("1 -   5"));
    ws.SS.SetText(headingRow + 3, col, lead0 + QStringLiteral("5 - 10"));
    // The 15 groups from 10 - 15 to 80 - 85 take rows headingRow + 4 to headingRow + 18; for
    // example, a = 25 lands on headingRow + 7.
    for (int a = 10; a <= 80; a += 5)
        ws.SS.SetText(headingRow + 4 + (a - 10) / 5, col, group(a, QStringLiteral("  ")));
}

// The boxed "User defined" / "     model" heading over rows `top` and `top` + 1.
void userModelHeading(Worksheet& ws, int top, int col) {
    Border(ws, top, col, top + 1, col, 1, 1, 1, 1, 0, 0);
    ws.SS.SetText(top, col, QStringLiteral("User defined"));
    ws.SS.SetText(top + 1, col, QStringLiteral("     model"));
}

// Draws the title line of the user-defined model. It draws nothing unless ComboVariableRegion is
// 0, the same test every user-model block in this file makes, so any other region leaves the title
// cells as they were.
void userModelTitle(Worksheet& ws, int row, int labelCol, int col, const QString& title) {
    if (ws.ComboVariableRegion != 0) return;
    ws.SS.SetText(row, labelCol, QStringLiteral("TITLE, user-defined model:"));
    MakeInput(ws, row, col);
    ws.SS.SetText(row, col, title);
}

// MATCH and TIMSER: the user-defined model's block with its headings.
void matchUserModel(Worksheet& ws, const KeyLineRead& read) {
    if (ws.ComboVariableRegion != 0) return;
    const CellRange values = match::kUserModelValues;
    MakeInput(ws, values);
    userModelHeading(ws, match::kUserModelHeading.Row1, match::kUserModelHeading.Col1);
    const Globals& g = globals();
    // KeyNumbers holds the list line's values from index 1, read.count of them. A value of 0 is
    // not written, so its cell keeps whatever it held.
    for (int k = 1; k <= read.count; ++k) {
        const double v = g.KeyNumbers[std::size_t(k)];
        if (v != 0) ws.SS.SetNumber(values.Row1 + k - 1, values.Col1, v);
    }
    userModelAgeLabels(ws, match::kUserModelBlock.Row1, match::kUserModelBlock.Col1,
                       QStringLiteral("     "));
}

// Clears firstRow..lastRow and writes groups from 60 up to the open age, then overwrites the last
// row written with the open label. With an open age of 75 and firstRow 21, rows 21 to 24 get 60,
// 65 and 70, and then "75+" replaces the 75 group at row 24. An open age below 60 writes no group
// and puts the open label on emptyRowBefore.
void openAgeLabels(Worksheet& ws, int col, int firstRow, int lastRow, int emptyRowBefore,
                   const QString& lead, const QString& openLead) {
    // A ComboVariableOAG of -1 is drawn as an open age of 85.
    const int open = ws.ComboVariableOAG == -1 ? 85 : ws.ComboVariableOAG;
    for (int r = firstRow; r <= lastRow; ++r) ws.SS.SetText(r, col, QString());
    int row = emptyRowBefore;
    for (int a = 60; a <= open; a += 5) {
        row = firstRow + (a - 60) / 5;
        if (row > lastRow) break;
        ws.SS.SetText(row, col, group(a, lead));
    }
    ws.SS.SetText(row, col, openLead + StrOf(open) + QStringLiteral("+"));
}

void drawBESTFT(Worksheet& ws, const KeyLineRead& read) {
    using namespace bestft;
    const Globals& g = globals();
    if (read.line == 10) {
        userModelTitle(ws, kUserModelTitle.Row, kUserModelTitleLabel.Col, kUserModelTitle.Col,
                       read.text);
    } else if (read.line == 11 && ws.ComboVariableRegion == 0) {
        MakeInput(ws, kUserModel);
        userModelHeading(ws, kUserModelHeading.Row1, kUserModelHeading.Col1);
        // Only as many values as the block has rows are written; extra values on the line are
        // dropped. Unlike MATCH, zeros are written too.
        const int groups = kUserModel.Row2 - kUserModel.Row1 + 1;
        for (int k = 1; k <= std::min(read.count, groups); ++k)
            ws.SS.SetNumber(kUserModel.Row1 - 1 + k, kUserModel.Col1, g.KeyNumbers[std::size_t(k)]);
    } else if (read.line == 12) {
        const std::int32_t type = ws.ComboVariableDataType;
        // The data type is shown only for regions 10 to 18 with a chosen type (not -1). Any other
        // case clears and shades the cell and falls back to the q(x,n) heading.
        if (ws.ComboVariableRegion >= 10 && ws.ComboVariableRegion <= 18 && type != -1) {
            ws.SS.SetText(kDataTypeLabel, QStringLiteral("Selected data type:"));
            MakeInput(ws, kDataType);
            ws.SS.SetText(kDataType, entry(g.QOrMNames, type));
            if (type == 0) ws.SS.SetText(kObservedHeading, QStringLiteral("     q(x,n)"));
            if (type == 1) ws.SS.SetText(kObservedHeading, QStringLiteral("     m(x,n)"));
        } else {
            ws.SS.SetText(kDataTypeLabel, QString());
            ws.SS.SetText(kDataType, QString());
            Shade(ws, kDataType);
            ws.SS.SetText(kObservedHeading, QStringLiteral("     q(x,n)"));
        }
    }
}

// The interval cell of MATCH, TIMSER and CORMOR: an input only where the matched column is
// given over an age interval.
void intervalRule(Worksheet& ws, const QString& interval, bool byInterval) {
    // The value read is written first and is kept only when byInterval holds; otherwise the cell
    // is emptied and shaded.
    const Cell cell = match::kInterval;
    ws.SS.SetText(cell, interval);
    if (byInterval) {
        ws.SS.SetText(match::kAgeLabel, QStringLiteral("at ages (x,n):"));
        MakeInput(ws, cell);
    } else {
        ws.SS.SetText(match::kAgeLabel, QStringLiteral("at age x:"));
        ws.SS.SetText(cell, QString());
        Shade(ws, cell);
    }
}

// True only for ComboVariableRegion 10 or more with ComboVariableDataType at most 2. For example,
// region 12 with type 3 shades the interval cell.
bool newFamilyByInterval(const Worksheet& ws) {
    return ws.ComboVariableRegion >= 10 && ws.ComboVariableDataType <= 2;
}

void drawMATCH(Worksheet& ws, const KeyLineRead& read) {
    if (read.line == 9) {
        const Cell title = match::kUserModelTitle;
        userModelTitle(ws, title.Row, 0, title.Col, read.text);
    } else if (read.line == 10) {
        matchUserModel(ws, read);
    } else if (read.line == 16) {
        intervalRule(ws, read.text, newFamilyByInterval(ws));
    }
}

// CORMOR's rule tests only the data type, not the region.
void drawCORMOR(Worksheet& ws, const KeyLineRead& read) {
    if (read.line == 11) intervalRule(ws, read.text, ws.ComboVariableDataType <= 2);
}

// UNABR writes its values up to the last one that is not 0, zeros before it included.
void drawUNABR(Worksheet& ws, const KeyLineRead& read) {
    if (read.line != 7) return;
    const Globals& g = globals();
    // When all 18 values are 0, n stays read.count, so the line's zeros are written as read.
    int n = read.count;
    // Scans down from 18 for the last value that is not 0. With nonzero values at 1 to 5 and at 9,
    // n becomes 9 and rows Row1 to Row1 + 8 are written, the zeros at 6 to 8 included.
    for (int k = 18; k >= 1; --k) {
        if (g.KeyNumbers[std::size_t(k)] != 0) {
            n = k;
            break;
        }
    }
    const CellRange observed = unabr::kObserved;
    for (int k = 1; k <= std::min(n, 18); ++k) {
        const int row = observed.Row1 + k - 1;
        // Rows past the sheet's end are skipped.
        if (row < ws.SS.Rows()) ws.SS.SetNumber(row, observed.Col1, g.KeyNumbers[std::size_t(k)]);
    }
}

// PROJCT's open age group in column 6: the base population's and the migration pattern's.
void projctOpenAge(Worksheet& ws) {
    // Open ages below 65 leave the age column as the layout drew it.
    const std::int32_t o = ws.ComboVariableOAG;
    if (o < 65) return;
    const QString label = QStringLiteral("      ") + QString::number(o) + QStringLiteral("+");
    using namespace projct;
    for (const auto& [first, last] :
         {std::pair{kFirstBaseRow, kLastBaseRow}, {kFirstMigrationRow, kLastMigrationRow}}) {
        // The open group's row is its age divided by 5, counted from the block's first row; o = 80
        // gives first + 16. Rows below it in the block are cleared.
        const int r = CLng(o / 5.0 + first);
        for (int row = r; row <= last; ++row) ws.SS.SetText(row, kAgeGroupColumn, QString());
        if (r < ws.SS.Rows()) ws.SS.SetText(r, kAgeGroupColumn, label);
    }
}

void drawTIMSER(Worksheet& ws, const KeyLineRead& read) {
    if (read.line == 9) {
        const Cell title = timser::kUserModelTitle;
        userModelTitle(ws, title.Row, 0, title.Col, read.text);
    } else if (read.line == 10) {
        matchUserModel(ws, read);
    } else if (read.line == 13) {
        intervalRule(ws, read.text, newFamilyByInterval(ws));
    } else if (read.line == 16) {
        ws.SS.SetNumber(timser::kDataPoints, 100);
    }
}

void drawCOMBIN(Worksheet& ws, const KeyLineRead& read) {
    using namespace combin;
    if (read.line == 12) {
        WriteAdultLabels(ws, ws.ComboVariableE20 == 1);
    } else if (read.line == 13) {
        WriteEarlyAgeLabels(ws, ws.ComboVariableSLX == 1);
    } else if (read.line == 14 && ws.ComboVariableE20 == 2) {
        ws.SS.SetText(kInterval, read.text);
        MakeInput(ws, kInterval);
    }
}

void drawWIDOW(Worksheet& ws, const KeyLineRead& read) {
    if (read.line == 12) DrawWidowRespondents(ws, ws.ComboVariableSex);
}

// Writes rows 10 to 13 of columns 1 to 3 from ComboVariableDataDefinition. Each call sets all four
// rows, so headings left by an earlier definition are replaced. Codes 4 and 5 mark column 3 as not
// used, and any code outside 1 to 5 puts a request for a valid definition over columns 1 and 2.
void qfiveHeadings(Worksheet& ws) {
    const std::int32_t code = ws.ComboVariableDataDefinition;
    auto column = [&ws](int col, const char* r10, const char* r11, const char* r12,
                        const char* r13) {
        ws.SS.SetText(10, col, QString::fromLatin1(r10));
        ws.SS.SetText(11, col, QString::fromLatin1(r11));
        ws.SS.SetText(12, col, QString::fromLatin1(r12));
        ws.SS.SetText(13, col, QString::fromLatin1(r13));
    };
    if (code == 4 || code == 5)
        column(3, "", "    Column", "       not", "     used");
    else
        column(3, "", "    Number", "       of", "    Women");
    switch (code) {
        case 1:
            column(1, "", "  Number of", "    Children", "  Ever Born");
            column(2, "", "  Number of", "    Children", "   Surviving");
            break;
        case 2:
            column(1, "", "  Number of", "    Children", "  Ever Born");
            column(2, "", "  Number of", "    Children", "     Dead");
            break;
        case 3:
            column(1, "", "  Number of", "    Children", "  Surviving");
            column(2, "", "  Number of", "    Children", "     Dead");
            break;
        case 4:
            column(1, "   Average", "  Number of", "    Children", "  Ever Born");
            column(2, "  Proportion", "        of", "    Children", "     Dead");
            break;
        case 5:
            column(1, "   Average", "  Number of", "    Children", "  Ever Born");
            column(2, "   Average", "  Number of", "   Children", "  Surviving");
            break;
        default:
            column(1, "      Invalid", "       Data", "   Definition", "     Above");
            column(2, "     Please", "     Select", "      Valid", "   Definition");
    }
}

void drawQFIVE(Worksheet& ws, const KeyLineRead& read) {
    if (read.line < 13 || read.line > 15) return;
    // The three columns hold their values rounded to 7 decimals.
    const Globals& g = globals();
    const CellRange data = qfive::kData;
    const int col = data.Col1 + read.line - 13;
    for (int k = 1; k <= read.count; ++k) {
        const double v = g.KeyNumbers[std::size_t(k)];
        if (v != 0) ws.SS.SetNumber(data.Row1 + k - 1, col, roundHalfEven(v, 7));
    }
    // Headings follow the third column's line, once every data column has been read.
    if (read.line == 15) qfiveHeadings(ws);
}

void drawPRESTO(Worksheet& ws, const KeyLineRead& read) {
    if (read.line == 9) {
        const Cell title = presto::kUserModelTitle;
        userModelTitle(ws, title.Row, 0, title.Col, read.text);
    } else if (read.line == 10 && ws.ComboVariableRegion == 0) {
        MakeInput(ws, presto::kUserModelValues);
        userModelHeading(ws, presto::kUserModelHeading.Row1, presto::kUserModelHeading.Col1);
        userModelAgeLabels(ws, presto::kUserModelAgeHeading.Row, presto::kUserModelAgeHeading.Col,
                           QStringLiteral("     "));
    } else if (read.line == 16) {
        // PRESTO's open age labels fill rows 21 to 27; row 20 takes the label when the open age is
        // below 60.
        openAgeLabels(ws, presto::kAgeGroupColumn, 21, 27, 20, QStringLiteral("  "),
                      QStringLiteral("    "));
    }
}

void drawCENCT(Worksheet& ws, const KeyLineRead& read) {
    using namespace cenct;
    if (read.line == 9) {
        openAgeLabels(ws, kOpenAgeLabels.Col1, kOpenAgeLabels.Row1, kOpenAgeLabels.Row2,
                      kOpenAgeLabels.Row1 - 1, QStringLiteral("   "), QStringLiteral("     "));
    } else if (read.line == 18) {
        userModelTitle(ws, kUserModelTitle.Row, kUserModelTitleLabel.Col, kUserModelTitle.Col,
                       read.text);
    } else if (read.line == 19 && ws.ComboVariableRegion == 0) {
        // The title and its label were drawn with the title's line.
        MakeInput(ws, kUserModel);
        const CellRange& h = kUserModelHeading;
        // The heading here spans two columns, age group and model, unlike the single boxed heading
        // the other applications share.
        Border(ws, h.Row1, h.Col1, h.Row2, h.Col2, 1, 1, 1, 1, 1, 0);
        ws.SS.SetText(h.Row1, h.Col1, QStringLiteral("       Age"));
        ws.SS.SetText(h.Row2, h.Col1, QStringLiteral("     Group"));
        ws.SS.SetText(h.Row1, h.Col2, QStringLiteral("User defined"));
        ws.SS.SetText(h.Row2, h.Col2, QStringLiteral("     model"));
        WriteUserModelAgeGroups(ws);
    }
}

void drawBENHR(Worksheet& ws, const KeyLineRead& read) {
    const CellRange& labels = benhr::kOpenAgeLabels;
    if (read.line == 7)
        openAgeLabels(ws, labels.Col1, labels.Row1, labels.Row2, labels.Row1 - 1,
                      QStringLiteral("  "), QStringLiteral("    "));
}

// PROJCT's period labels of column 11 from the base and end years.
void projctPeriods(Worksheet& ws) {
    const std::int32_t b = CLng(Val(ws.SS.Text(projct::kBaseYear)));
    const std::int32_t e = CLng(Val(ws.SS.Text(projct::kEndYear)));
    if (b == 0 || e == 0 || e - b < 1) return;
    WriteProjectionPeriodLabels(ws, b, e);
}

}  // namespace

void DrawAfterKeyLine(Worksheet& ws, const QString& application, const KeyLineRead& read) {
    if (application == QStringLiteral("STABLE") || application == QStringLiteral("LIFTB")) {
        if (read.line == 7) ChooseLifeTableDataType(ws, ws.ComboVariableDataType);
    } else if (application == QStringLiteral("COMPAR")) {
        if (read.line == 7) ChooseComparisonDataType(ws, ws.ComboVariableDataType);
    } else if (application == QStringLiteral("BESTFT")) {
        drawBESTFT(ws, read);
    } else if (application == QStringLiteral("MATCH")) {
        drawMATCH(ws, read);
    } else if (application == QStringLiteral("TIMSER")) {
        drawTIMSER(ws, read);
    } else if (application == QStringLiteral("COMBIN")) {
        drawCOMBIN(ws, read);
    } else if (application == QStringLiteral("WIDOW")) {
        drawWIDOW(ws, read);
    } else if (application == QStringLiteral("QFIVE")) {
        drawQFIVE(ws, read);
    } else if (application == QStringLiteral("PRESTO")) {
        drawPRESTO(ws, read);
    } else if (application == QStringLiteral("CENCT")) {
        drawCENCT(ws, read);
    } else if (application == QStringLiteral("BENHR")) {
        drawBENHR(ws, read);
    } else if (application == QStringLiteral("CORMOR")) {
        drawCORMOR(ws, read);
    } else if (application == QStringLiteral("UNABR")) {
        drawUNABR(ws, read);
    } else if (application == QStringLiteral("PROJCT")) {
        if (read.line == 12) projctOpenAge(ws);
    }
}

void DrawAfterKeyLines(Worksheet& ws, const QString& application) {
    if (application == QStringLiteral("PROJCT")) projctPeriods(ws);
}

}  // namespace kalv::app
