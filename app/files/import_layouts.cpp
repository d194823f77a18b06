/*
 * Holds the shared helpers of the earlier-version layouts. OldFormatLayoutOf picks an
 * application's layout function by short name. FieldPlacer reads fixed-column fields from the
 * current line of an OldFormatReader and writes them to worksheet cells, skipping cells outside
 * the grid. Two drawing routines, one for MATCH's user-model block and one for WIDOW's headings,
 * stand in for what a combo choice would otherwise have drawn.
 */
#include "files/import_layouts.h"

#include <map>

#include "applications/layout_helpers.h"
#include "applications/match_layout.h"
#include "applications/widow_layout.h"
#include "files/line_parsers.h"

namespace kalv::app {

using namespace layout;

OldFormatLayout OldFormatLayoutOf(const QString& application) {
    // The map is built on the first call and then reused. Lookup is by exact, case-sensitive short
    // name.
    static const std::map<QString, OldFormatLayout> layouts = {
        {QStringLiteral("BENHR"), ImportBENHR},   {QStringLiteral("BESTFT"), ImportBESTFT},
        {QStringLiteral("CEBCS"), ImportCEBCS},   {QStringLiteral("QFIVE"), ImportQFIVE},
        {QStringLiteral("CENCT"), ImportCENCT},   {QStringLiteral("COMBIN"), ImportCOMBIN},
        {QStringLiteral("COMPAR"), ImportCOMPAR}, {QStringLiteral("FERTCB"), ImportFERTCB},
        {QStringLiteral("FERTPF"), ImportFERTPF}, {QStringLiteral("ICM"), ImportICM},
        {QStringLiteral("LIFTB"), ImportLIFTB},   {QStringLiteral("MATCH"), ImportMATCH},
        {QStringLiteral("ORPHAN"), ImportORPHAN}, {QStringLiteral("PRESTO"), ImportPRESTO},
        {QStringLiteral("PROJCT"), ImportPROJCT}, {QStringLiteral("STABLE"), ImportSTABLE},
        {QStringLiteral("UNABR"), ImportUNABR},   {QStringLiteral("WIDOW"), ImportWIDOW},
    };
    const auto it = layouts.find(application);
    return it == layouts.end() ? nullptr : it->second;
}

void SetCellText(Worksheet& ws, int row, int col, const QString& text) {
    // Writes to a negative row or column, or one past the grid's end, are silently dropped, so a
    // layout never fails on a cell the template lacks.
    if (row < 0 || col < 0 || row >= ws.SS.Rows() || col >= ws.SS.Cols()) return;
    ws.SS.SetText(row, col, text);
}

void FieldPlacer::text(int row, int col, int first, int width) {
    setText(row, col, in_.field(first, width));
}

void FieldPlacer::trimmed(int row, int col, int first, int width) {
    setText(row, col, TrimBlanks(in_.field(first, width)));
}

void FieldPlacer::title(int row, int col) { setText(row, col, TrimBlanks(in_.line())); }

// The field is read before the bounds test. This path writes a number rather than text, so it
// repeats SetCellText's test itself.
void FieldPlacer::number(int row, int col, int first, int width) {
    const double v = in_.number(first, width);
    if (row < 0 || col < 0 || row >= ws_.SS.Rows() || col >= ws_.SS.Cols()) return;
    ws_.SS.SetNumber(row, col, v);
}

// Field b, counted from 1, starts where RepeatedFieldStart(b, stride) puts it and lands in row
// firstRow + b - 1. For example, a count of 7 fills rows firstRow to firstRow + 6.
void FieldPlacer::repeated(int count, int width, int stride, int firstRow, int col) {
    for (int b = 1; b <= count; ++b)
        text(firstRow + b - 1, col, RepeatedFieldStart(b, stride), width);
}

// A code of 75 is stored in ComboVariableOAG and shown as "75+".
std::int32_t FieldPlacer::openAgeGroup(int row, int col, int first, int width) {
    const std::int32_t c = in_.code(first, width);
    ws_.ComboVariableOAG = c;
    setText(row, col, QString::number(c) + QLatin1Char('+'));
    return c;
}

// The upper bound is always age + 5, so callers pass the lower bound of a five-year group: an age
// of 10 joins the texts of 10 and 15.
QString AgeGroupLabel(const QString& lead, int age) {
    return lead + StrOf(age) + QStringLiteral(" -") + StrOf(age + 5);
}

// Only the title stays at its fixed row; the values, heading and age column all move `down` rows.
void DrawMatchUserModel(Worksheet& ws, int down) {
    const auto put = [&ws](int row, int col, const QString& text) {
        SetCellText(ws, row, col, text);
    };
    const Cell title = match::kUserModelTitle;
    const CellRange values = match::kUserModelValues, heading = match::kUserModelHeading;
    const int ageRow = match::kUserModelBlock.Row1 + down, ageCol = match::kUserModelBlock.Col1;
    put(title.Row, 0, QStringLiteral("TITLE, user-defined model:"));
    MakeInput(ws, title);
    MakeInput(ws, values.Row1 + down, values.Col1, values.Row2 + down, values.Col2);
    Border(ws, heading.Row1 + down, heading.Col1, heading.Row2 + down, heading.Col2, 1, 1, 1, 1, 0,
           0);
    put(heading.Row1 + down, heading.Col1, QStringLiteral("User defined"));
    put(heading.Row2 + down, heading.Col1, QStringLiteral("     model"));
    Border(ws, ageRow, ageCol, ageRow, ageCol, 0, 1, 0, 1, 0, 0);
    put(ageRow, ageCol, QStringLiteral("Age Group"));
    // The first three labels are written literally because their groups are not five years wide.
    put(ageRow + 1, ageCol, QStringLiteral("     0 -   1"));
    put(ageRow + 2, ageCol, QStringLiteral("     1 -   5"));
    put(ageRow + 3, ageCol, QStringLiteral("     5 - 10"));
    // For a running from 10 to 80 in steps of 5, the row offset (a - 10) / 5 runs from 0 to 14.
    // That puts 15 labels on rows ageRow + 4 to ageRow + 18, giving eighteen groups in all.
    for (int a = 10; a <= 80; a += 5)
        put(ageRow + 4 + (a - 10) / 5, ageCol, AgeGroupLabel(QStringLiteral("  "), a));
}

void DrawWidowRespondents(Worksheet& ws, std::int32_t sex) {
    // Any code other than 1 or 2 leaves the headings as the template drew them.
    if (sex == 1) {
        ws.SS.SetText(widow::kProportionHeading, QStringLiteral("  Proportion"));
        ws.SS.SetText(widow::kRespondentsHeading, QStringLiteral("     Males"));
        ws.SS.SetText(widow::kFirstAgeGroup, QString());
        ws.SS.SetText(widow::kFirstProportion, QString());
        Shade(ws, widow::kFirstProportion);
    } else if (sex == 2) {
        ws.SS.SetText(widow::kProportionHeading, QStringLiteral("  Proportion"));
        ws.SS.SetText(widow::kRespondentsHeading, QStringLiteral("   Females"));
    }
}

}  // namespace kalv::app
