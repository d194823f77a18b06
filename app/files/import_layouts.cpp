#include "files/import_layouts.h"

#include <map>

#include "applications/layout_helpers.h"
#include "files/line_parsers.h"

namespace kalv::app {

using namespace layout;

OldFormatLayout OldFormatLayoutOf(const QString& application) {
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

void FieldPlacer::number(int row, int col, int first, int width) {
    const double v = in_.number(first, width);
    if (row < 0 || col < 0 || row >= ws_.SS.Rows() || col >= ws_.SS.Cols()) return;
    ws_.SS.SetNumber(row, col, v);
}

void FieldPlacer::repeated(int count, int width, int stride, int firstRow, int col) {
    for (int b = 1; b <= count; ++b)
        text(firstRow + b - 1, col, RepeatedFieldStart(b, stride), width);
}

std::int32_t FieldPlacer::openAgeGroup(int row, int col, int first, int width) {
    const std::int32_t c = in_.code(first, width);
    ws_.ComboVariableOAG = c;
    setText(row, col, QString::number(c) + QLatin1Char('+'));
    return c;
}

QString AgeGroupLabel(const QString& lead, int age) {
    return lead + StrOf(age) + QStringLiteral(" -") + StrOf(age + 5);
}

void DrawMatchUserModel(Worksheet& ws, int down) {
    const auto put = [&ws](int row, int col, const QString& text) {
        SetCellText(ws, row, col, text);
    };
    put(5, 0, QStringLiteral("TITLE, user-defined model:"));
    MakeInput(ws, 5, 2);
    MakeInput(ws, 18 + down, 1, 35 + down, 1);
    Border(ws, 16 + down, 1, 17 + down, 1, 1, 1, 1, 1, 0, 0);
    put(16 + down, 1, QStringLiteral("User defined"));
    put(17 + down, 1, QStringLiteral("     model"));
    Border(ws, 17 + down, 0, 17 + down, 0, 0, 1, 0, 1, 0, 0);
    put(17 + down, 0, QStringLiteral("Age Group"));
    put(18 + down, 0, QStringLiteral("     0 -   1"));
    put(19 + down, 0, QStringLiteral("     1 -   5"));
    put(20 + down, 0, QStringLiteral("     5 - 10"));
    for (int a = 10; a <= 80; a += 5)
        put(21 + down + (a - 10) / 5, 0, AgeGroupLabel(QStringLiteral("  "), a));
}

}  // namespace kalv::app
