// Every application's data-file lines against a table typed by hand from the file layout: a
// hand-made file with a distinct value under every key must put each value into its own cell
// (or combo choice), and a hand-filled worksheet must be written as those same lines.
#include "common/numbers.h"
#include "files_test_support.h"

namespace kalv::app::test {
namespace {

using Member = std::int32_t Worksheet::*;

// One key line: where its value lives in the worksheet.
struct Key {
    // Text is one cell and Code is a worksheet member holding a combo choice. Column and Numbers
    // fill count cells downward from (row, col) with numbers; Numbers items stand in the file with
    // a blank before each. Texts fills count cells downward with labels that are not numbers.
    enum Kind { Text, Code, Column, Numbers, Texts } kind = Text;
    int row = -1, col = -1;  // the cell, or the first cell of a column
    int count = 0;           // cells of a column
    Member member = nullptr;
    std::int32_t code = 0;  // the choice this fixture makes
    // The cell where File Open shows the label of the code. Left at -1 with label null, the read
    // test checks the member alone, as for BESTFT's data type or CENCT's OAG.
    int labelRow = -1, labelCol = -1;
    const char* label = nullptr;  // the label File Open shows for the code
    bool readBack = true;         // false where this fixture's choices make File Open drop it
};

// Aggregate initialisation sets kind, row and col; count, member and code keep their defaults and
// readBack stays true.
Key text(int row, int col) { return {Key::Text, row, col}; }
// A cell that File Open empties for the choices of this fixture (the interval of family 0).
Key dropped(int row, int col) {
    // The same cell as text() but with readBack off: the read test skips it, while the write test
    // still expects its value on the file line.
    Key k{Key::Text, row, col};
    k.readBack = false;
    return k;
}
// row, col and count stay at their defaults. Only the member, the choice and, when given, the
// label cell and text are set.
Key code(Member member, std::int32_t value, int labelRow = -1, int labelCol = -1,
         const char* label = nullptr) {
    Key k{Key::Code};
    k.member = member;
    k.code = value;
    k.labelRow = labelRow;
    k.labelCol = labelCol;
    k.label = label;
    return k;
}
// The three list kinds differ only in kind: each covers rows row to row + count - 1 of column col.
Key column(int row, int col, int count) { return {Key::Column, row, col, count}; }
Key numbers(int row, int col, int count) { return {Key::Numbers, row, col, count}; }
Key texts(int row, int col, int count) { return {Key::Texts, row, col, count}; }

using W = Worksheet;
// The label QFIVE shows for data definition 2, kept here because it is too long for the table
// line.
const char* const kDefinition2 =
    "Number of children ever born, number of children dead and number of women";

// The key lines of each application, in file order, from the layout of the data files.
struct Layout {
    // The application name, used for the file's "Application name=" line, for sheet() and for
    // WriteWorksheetFile.
    const char* app;
    std::vector<Key> keys;
};

// A fresh table is built on each call. The order of each keys vector is the file's line order, so
// moving an entry moves its line.
std::vector<Layout> layouts() {
    return {
        {"ICM", {text(1, 1), numbers(8, 1, 3)}},
        {"BESTFT",
         {text(1, 1), code(&W::ComboVariableSex, 1, 3, 2, "Males"), column(11, 1, 18),
          code(&W::ComboVariableRegion, 0, 4, 2, "User-defined model"), text(5, 2),
          column(11, 2, 18), code(&W::ComboVariableDataType, 1)}},
        {"UNABR", {text(1, 1), column(6, 1, 18)}},
        {"LIFTB",
         {text(1, 1), code(&W::ComboVariableDataType, 3, 4, 2, "l(x)"),
          code(&W::ComboVariableSex, 2, 3, 2, "Females"),
          code(&W::ComboVariableOAG, 80, 5, 2, " 80+"), column(9, 1, 22)}},
        {"MATCH",
         {text(1, 1), code(&W::ComboVariableSex, 1, 3, 2, "Males"),
          code(&W::ComboVariableRegion, 0, 4, 2, "User-defined model"), text(5, 2),
          column(18, 1, 18), text(8, 2), code(&W::ComboVariableDataType, 4, 9, 2, "e(x)"),
          text(10, 2), text(13, 2), text(14, 2), dropped(10, 3)}},
        {"COMPAR",
         {text(1, 1), code(&W::ComboVariableDataType, 3, 4, 2, "l(x)"),
          code(&W::ComboVariableSex, 2, 3, 2, "Females"), column(9, 1, 18)}},
        {"COMBIN",
         {text(1, 1), code(&W::ComboVariableSex, 2, 3, 2, "Females"),
          code(&W::ComboVariableRegion, 3, 4, 2, "Orvanta South Asian"), text(8, 2), text(13, 2),
          text(14, 2), code(&W::ComboVariableE20, 2, 5, 2, "q(15,n)"),
          code(&W::ComboVariableSLX, 2, 6, 2, "q(1) and q(5)"), text(9, 2)}},
        {"CORMOR",
         {text(1, 1), code(&W::ComboVariableSex, 1, 4, 2, "Males"), text(8, 2),
          code(&W::ComboVariableDataType, 2, 9, 2, "q(x,n)"), text(10, 2), text(10, 3)}},
        {"TIMSER",
         {text(1, 1), code(&W::ComboVariableSex, 2, 3, 2, "Females"),
          code(&W::ComboVariableRegion, 0, 4, 2, "User-defined model"), text(5, 2),
          column(18, 1, 18), code(&W::ComboVariableDataType, 4, 9, 2, "e(x)"), text(10, 2),
          dropped(10, 3), texts(5, 7, 100), column(5, 8, 100),
          code(&W::ComboVariableOutputColumn, 8, 12, 2, "e(x)")}},
        {"WIDOW",
         {text(1, 1), code(&W::ComboVariableMonth1, 3, 4, 1, "March"), text(5, 1),
          code(&W::ComboVariableSex, 2, 3, 1, "Female Respondents (for male life table)"),
          text(9, 1), text(10, 1), column(7, 5, 8)}},
        {"ORPHAN",
         {text(1, 1), code(&W::ComboVariableMonth1, 3, 3, 2, "March"), text(4, 2), text(5, 2),
          column(7, 5, 7), column(9, 1, 3)}},
        {"CEBCS",
         {text(1, 1), code(&W::ComboVariableMonth1, 3, 5, 1, "March"), text(6, 1), text(4, 1),
          code(&W::ComboVariableFertilityTabulation, 2, 7, 1, "By Duration of Marriage"),
          column(14, 2, 7), column(14, 3, 7)}},
        {"QFIVE",
         {text(1, 1), code(&W::ComboVariableMonth1, 3, 3, 2, "March"), text(4, 2),
          code(&W::ComboVariableSex, 2, 5, 2, "Females"), text(7, 2), text(6, 2),
          code(&W::ComboVariableDataDefinition, 2, 8, 2, kDefinition2), column(15, 1, 7),
          column(15, 2, 7), column(15, 3, 7)}},
        {"FERTCB",
         {text(1, 1), code(&W::ComboVariableMonth1, 3, 6, 1, "March"), text(7, 1), column(17, 1, 7),
          code(&W::ComboVariableMonth2, 11, 6, 6, "November"), text(7, 6), column(17, 6, 7)}},
        {"FERTPF",
         {text(1, 1), code(&W::ComboVariableMonth1, 3, 6, 1, "March"), text(7, 1), column(17, 1, 7),
          code(&W::ComboVariableFertilityType1, 1, 9, 1, "birth of child"), column(17, 2, 7),
          code(&W::ComboVariableMonth2, 11, 32, 1, "November"), text(33, 1), column(43, 1, 7),
          code(&W::ComboVariableFertilityType2, 2, 35, 1, "enumeration"), column(43, 2, 7)}},
        {"BENHR",
         {text(1, 1), code(&W::ComboVariableOAG, 80, 3, 2, "80+"),
          code(&W::ComboVariableMonth1, 3, 7, 1, "March"), text(8, 1), column(12, 1, 18),
          code(&W::ComboVariableMonth2, 11, 7, 2, "November"), text(8, 2), column(12, 2, 18),
          column(12, 3, 18)}},
        {"STABLE",
         {text(1, 1), code(&W::ComboVariableDataType, 3, 4, 2, "l(x)"),
          code(&W::ComboVariableSex, 2, 3, 2, "Females"), text(5, 2),
          code(&W::ComboVariableOAG, 80, 6, 2, " 80+"), column(9, 1, 22)}},
        {"PRESTO",
         {text(1, 1), code(&W::ComboVariableSex, 1, 3, 2, "Males"),
          code(&W::ComboVariableRegion, 0, 4, 2, "User-defined model"), text(5, 2),
          column(26, 1, 18), text(8, 2), code(&W::ComboVariableDataType, 4, 9, 2, "e(x)"),
          text(10, 2), text(14, 2), text(15, 2), code(&W::ComboVariableOAG, 80, 22, 2, "80+"),
          code(&W::ComboVariableMonth1, 3, 18, 2, "March"), text(19, 2), column(9, 5, 18),
          code(&W::ComboVariableMonth2, 11, 20, 2, "November"), text(21, 2), column(9, 6, 18)}},
        {"CENCT",
         {text(1, 1), code(&W::ComboVariableDataChoice, 2, 5, 5, "Intercensal Deaths"),
          code(&W::ComboVariableSex, 2, 8, 2, "Females"), code(&W::ComboVariableOAG, 80),
          code(&W::ComboVariableMonth1, 3, 14, 1, "March"), text(15, 1), column(20, 1, 18),
          code(&W::ComboVariableMonth2, 11, 14, 2, "November"), text(15, 2), column(20, 2, 18),
          column(20, 3, 18), code(&W::ComboVariableRegion, 0, 8, 6, "User-defined model"),
          text(9, 6), column(20, 6, 18), text(13, 5),
          code(&W::ComboVariableDataType, 4, 14, 5, "e(x)"), text(15, 5)}},
        {"PROJCT",
         {text(1, 1),
          text(3, 3),
          code(&W::ComboVariableMonth1, 3, 4, 3, "March"),
          text(5, 3),
          text(6, 3),
          text(7, 3),
          code(&W::ComboVariableOAG, 80),
          text(10, 3),
          code(&W::ComboVariableRegion, 0, 11, 3, "User-defined model"),
          text(12, 3),
          column(20, 1, 18),
          column(20, 2, 18),
          column(5, 7, 18),
          column(5, 8, 18),
          text(8, 12),
          text(11, 12),
          column(14, 12, 98),
          text(8, 13),
          text(11, 13),
          column(14, 13, 98),
          text(8, 14),
          text(11, 14),
          column(14, 14, 98),
          column(30, 7, 7),
          column(30, 8, 7),
          column(43, 7, 18),
          column(43, 8, 18),
          text(8, 15),
          text(11, 15),
          column(14, 15, 98),
          text(8, 16),
          text(11, 16),
          column(14, 16, 98)}},
    };
}

// The distinct values of line n (6 on): a text "v<n>", or the numbers n * 1000 + k.
QString textOf(int line) { return QStringLiteral("v%1").arg(line); }
QString itemOf(int line, int k) { return QString::number(line * 1000 + k); }
QString labelOf(int line, int k) { return QStringLiteral("L%1").arg(line * 1000 + k); }

// The value part of line n as the file holds it.
QString valueOf(const Key& key, int line) {
    // Only the list kinds fill items; Text and Code return at once.
    QStringList items;
    switch (key.kind) {
        case Key::Text:
            return textOf(line);
        case Key::Code:
            // The file holds the numeric choice, such as 80 for the OAG, never the label shown for
            // it.
            return QString::number(key.code);
        case Key::Column:
            for (int k = 1; k <= key.count; ++k) items << itemOf(line, k);
            break;
        case Key::Numbers:  // numbers in the number text form: a blank before each
            for (int k = 1; k <= key.count; ++k) items << u' ' + itemOf(line, k);
            break;
        case Key::Texts:
            for (int k = 1; k <= key.count; ++k) items << labelOf(line, k);
            break;
    }
    return items.join(u',');
}

// Application names here are plain ASCII, so Latin-1 decoding suffices.
QString nameOf(const Layout& l) { return QString::fromLatin1(l.app); }

// The fixture adds nothing; it uses FilesTest's path, writeLines, open, sheet, fileLines and the
// recorded message boxes.
class DataFileKeysByHand : public FilesTest {};

// All applications run in one test; the scoped trace names the application on every failure.
TEST_F(DataFileKeysByHand, EveryValueOfAHandMadeFileLandsInItsCell) {
    for (const Layout& layout : layouts()) {
        const QString app = nameOf(layout);
        SCOPED_TRACE(layout.app);
        // The same five header lines a saved file starts with, with an empty comment and grid-cell
        // value.
        QStringList lines{QStringLiteral("Version=            KALVENO 4.3"),
                          QStringLiteral("Application name=   ") + app,
                          QStringLiteral("When last updated=  05 March 2024"),
                          QStringLiteral("Comments =          "), QStringLiteral("Grid Cells=")};
        int n = 5;
        for (const Key& key : layout.keys)
            lines << QStringLiteral("Key=                ") + valueOf(key, ++n);
        const QString file = path(app + QStringLiteral("-by-hand.kvl"));
        writeLines(file, lines);
        // Clears the messages of the previous application's open, so that the check below sees
        // only this file's messages.
        boxes.shown.clear();
        frmSS* ws = open(file);
        ASSERT_NE(ws, nullptr);
        // A well-formed file must open without any message box.
        EXPECT_TRUE(boxes.prompts().empty());

        // Walks the keys again from the same start, so each key gets the line number it was
        // written on.
        n = 5;
        for (const Key& key : layout.keys) {
            ++n;
            SCOPED_TRACE("line " + std::to_string(n));
            // The file still holds this value, but the choices made here make File Open empty the
            // cell, so nothing is checked.
            if (!key.readBack) continue;
            switch (key.kind) {
                case Key::Text:
                    EXPECT_EQ(ws->SS.Text(key.row, key.col), textOf(n));
                    break;
                case Key::Code:
                    // Reads the member through its pointer; the code must come back unchanged, and
                    // the label cell must show the text for that code.
                    EXPECT_EQ(ws->*key.member, key.code);
                    if (key.label) {
                        EXPECT_EQ(ws->SS.Text(key.labelRow, key.labelCol),
                                  QString::fromUtf8(key.label));
                    }
                    break;
                case Key::Texts:
                    for (int k = 1; k <= key.count; ++k)
                        EXPECT_EQ(ws->SS.Text(key.row + k - 1, key.col), labelOf(n, k));
                    break;
                // Column and Numbers are both compared by numeric value through Val, so the
                // leading blank of Numbers does not matter. ICM's row 9, column 1 must give 7002.
                default:
                    for (int k = 1; k <= key.count; ++k)
                        EXPECT_EQ(Val(ws->SS.Text(key.row + k - 1, key.col)), n * 1000 + k)
                            << "row " << key.row + k - 1 << " column " << key.col;
            }
        }
    }
}

// Runs the reverse direction: a new worksheet is filled by hand, written with WriteWorksheetFile,
// and each file line is compared with valueOf.
TEST_F(DataFileKeysByHand, AHandFilledWorksheetIsWrittenLineByLine) {
    for (const Layout& layout : layouts()) {
        const QString app = nameOf(layout);
        SCOPED_TRACE(layout.app);
        frmSS* ws = nullptr;
        ASSERT_NO_FATAL_FAILURE(sheet(app, ws));
        // Choices first: they decide how many values a list has.
        for (const Key& key : layout.keys)
            if (key.kind == Key::Code) ws->*key.member = key.code;
        int n = 5;
        for (const Key& key : layout.keys) {
            ++n;
            switch (key.kind) {
                case Key::Text:
                    ws->SS.SetText(key.row, key.col, textOf(n));
                    break;
                // The choice was already set in the first loop.
                case Key::Code:
                    break;
                case Key::Texts:
                    for (int k = 1; k <= key.count; ++k)
                        ws->SS.SetText(key.row + k - 1, key.col, labelOf(n, k));
                    break;
                // Numbers cells also get the plain item text; the expected line has a blank before
                // each item, so the writer must produce that form on its own.
                default:
                    for (int k = 1; k <= key.count; ++k)
                        ws->SS.SetText(key.row + k - 1, key.col, itemOf(n, k));
            }
        }
        const QString file = path(app + QStringLiteral("-written.kvl"));
        // Starts away from 0, so a write that never sets result fails the assertion below.
        int result = 99;
        WriteWorksheetFile(*ws, file, app, result);
        ASSERT_EQ(result, 0);

        const QStringList lines = fileLines(file);
        // Exactly the five header lines plus one line per key, with no line added or missing.
        ASSERT_EQ(lines.size(), 5 + qsizetype(layout.keys.size()));
        n = 5;
        for (const Key& key : layout.keys) {
            ++n;
            // mid(20) drops the key part, and n - 1 turns the 1-based line into a list index.
            // Dropped keys are compared too, since readBack only affects reading.
            EXPECT_EQ(lines[n - 1].mid(20), valueOf(key, n)) << "line " << n;
        }
    }
}

}  // namespace
}  // namespace kalv::app::test
