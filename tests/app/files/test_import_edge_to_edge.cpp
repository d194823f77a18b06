// The earlier-version layouts with every field filled edge to edge: each field holds a distinct
// value as wide as the field and the columns between fields hold a 7, so a field read one
// column too far left or right, or one column too wide, takes a character of its neighbour and
// cannot give the same value (a letter there would end a number where it stood and leave it
// as it was). After the last field of a run of repeated fields stands one more, where nothing
// else follows on the line: a run read one field too long would put it in a cell. The columns
// and cells are typed from the layouts of the earlier-version files.
// A layout whose columns hang on a code read before them (QFIVE's data definition, COMPAR's data
// type) is played at the codes on each side of the change; a field that a code leaves unread
// stands in the file and must not reach its cell.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/numbers.h"
#include "import_test_support.h"

namespace kalv::app::test {
namespace {

using Member = std::int32_t Worksheet::*;
using W = Worksheet;

// A single field of a line.
struct Field {
    int line;  // 2 on; the title line is the fixture's own
    int col, width;
    QString value;  // exactly `width` characters
    enum Kind { Code, Number, Text, Unread } kind;
    int row, c;  // the cell: the label cell of a code
    Member member = nullptr;
    QString label;  // the label a code shows
};
Field code(int line, int col, const char* value, Member member, int row, int c, const char* label) {
    const QString v = QString::fromLatin1(value);
    return {line, col, int(v.size()), v, Field::Code, row, c, member, QString::fromUtf8(label)};
}
Field number(int line, int col, const char* value, int row, int c) {
    const QString v = QString::fromLatin1(value);
    return {line, col, int(v.size()), v, Field::Number, row, c, nullptr, {}};
}
Field text(int line, int col, const char* value, int row, int c) {
    const QString v = QString::fromLatin1(value);
    return {line, col, int(v.size()), v, Field::Text, row, c, nullptr, {}};
}

// A field in the file that the layout does not read: its cell stays empty.
Field unread(int line, int col, const char* value, int row, int c) {
    const QString v = QString::fromLatin1(value);
    return {line, col, int(v.size()), v, Field::Unread, row, c, nullptr, {}};
}

// k fields of width w at stride s, going to rows row.. of column c.
struct FieldRun {
    int line, k, w, s, row, c;
};

// Field b of a run of line `line`: line * 1000 + b, filled up to the width with leading 9s.
// Field k + 1 stands past the run's end where nothing else follows on the line.
QString runValue(const FieldRun& r, int b) {
    return QString::number(r.line * 1000 + b).rightJustified(r.w, u'9');
}

struct EdgeLayout {
    const char* app;
    int lines;  // of the file, the title line included
    std::vector<Field> fields;
    std::vector<FieldRun> runs;
    const char* what = "";  // the code the layout is played at, where the columns hang on one
};

const char* const kModelTitle = "Own model title, 32 characters..";
const char* const kEdgeDefinition2 =
    "Number of children ever born, number of children dead and number of women";

// QFIVE at the data definition `code` (one character) with its label: up to 3, three lines of
// ten 10-character fields; from 4 on, two lines of seven 6-character fields, and a fifth line
// that is not read (the number of women's cells stay empty).
EdgeLayout qfiveAt(const char* definition, const char* label, const char* what) {
    std::vector<Field> fields = {
        code(2, 1, "11", &W::ComboVariableMonth1, 3, 2, "November"), number(2, 4, "1987", 4, 2),
        code(2, 9, "2", &W::ComboVariableSex, 5, 2, "Females"), number(2, 11, "27.35", 7, 2),
        code(2, 17, definition, &W::ComboVariableDataDefinition, 8, 2, label)};
    if (std::atoi(definition) <= 3)
        return {"QFIVE",
                5,
                fields,
                {{3, 7, 10, 10, 15, 1}, {4, 7, 10, 10, 15, 2}, {5, 7, 10, 10, 15, 3}},
                what};
    for (int b = 1; b <= 7; ++b)
        fields.push_back(unread(5, 10 * (b - 1) + 1, "5123456789", 14 + b, 3));
    return {"QFIVE", 5, fields, {{3, 7, 6, 6, 15, 1}, {4, 7, 6, 6, 15, 2}}, what};
}

// COMPAR at the data type `code` with its label: the eighteenth value, in columns 50-55 of line
// 4, is read for the data type 3 (l(x)) alone.
EdgeLayout comparAt(const char* dataType, const char* label, const char* what) {
    const Field last = std::string(dataType) == "3" ? text(4, 50, "123456", 26, 1)
                                                    : unread(4, 50, "123456", 26, 1);
    return {"COMPAR",
            4,
            {code(2, 5, dataType, &W::ComboVariableDataType, 4, 2, label),
             code(2, 7, "2", &W::ComboVariableSex, 3, 2, "Females"), last},
            {{3, 10, 6, 7, 9, 1}, {4, 7, 6, 7, 19, 1}},
            what};
}

std::vector<EdgeLayout> edgeLayouts() {
    std::vector<EdgeLayout> l = {
        {"BENHR",
         11,
         {code(2, 1, "11", &W::ComboVariableMonth1, 7, 1, "November"), number(2, 4, "1987", 8, 1),
          code(2, 9, "12", &W::ComboVariableMonth2, 7, 2, "December"), number(2, 12, "1995", 8, 2),
          code(2, 17, "75", &W::ComboVariableOAG, 3, 2, "75+")},
         {{4, 9, 8, 8, 12, 1},
          {5, 9, 8, 8, 21, 1},
          {6, 9, 8, 8, 12, 2},
          {7, 9, 8, 8, 21, 2},
          {10, 9, 8, 8, 12, 3},
          {11, 9, 8, 8, 21, 3}}},
        {"BESTFT",
         9,
         {code(2, 7, "2", &W::ComboVariableSex, 3, 2, "Females"),
          code(6, 1, "0", &W::ComboVariableRegion, 4, 2, "User-defined model"),
          text(7, 1, "Own model", 5, 2)},
         {{3, 10, 6, 7, 11, 1}, {4, 8, 6, 7, 21, 1}, {8, 10, 6, 7, 11, 2}, {9, 8, 6, 7, 21, 2}}},
        {"CEBCS",
         4,
         {code(2, 1, "11", &W::ComboVariableMonth1, 5, 1, "November"), number(2, 4, "1987", 6, 1),
          code(2, 9, "2", &W::ComboVariableFertilityTabulation, 7, 1, "By Duration of Marriage"),
          number(2, 11, "26.45", 4, 1)},
         {{3, 7, 5, 6, 14, 2}, {4, 7, 5, 6, 14, 3}}},
        {"QFIVE",
         5,
         {code(2, 1, "11", &W::ComboVariableMonth1, 3, 2, "November"), number(2, 4, "1987", 4, 2),
          code(2, 9, "2", &W::ComboVariableSex, 5, 2, "Females"), number(2, 11, "27.35", 7, 2),
          code(2, 17, "2", &W::ComboVariableDataDefinition, 8, 2, kEdgeDefinition2)},
         {{3, 7, 10, 10, 15, 1}, {4, 7, 10, 10, 15, 2}, {5, 7, 10, 10, 15, 3}}},
        {"CENCT",
         11,
         {code(2, 1, "11", &W::ComboVariableMonth1, 14, 1, "November"), number(2, 4, "1987", 15, 1),
          code(2, 9, "12", &W::ComboVariableMonth2, 14, 2, "December"),
          number(2, 12, "1995", 15, 2), code(2, 17, "75", &W::ComboVariableOAG, 9, 2, "75+"),
          text(2, 20, kModelTitle, 9, 6),
          code(3, 1, "2", &W::ComboVariableDataChoice, 5, 5, "Intercensal Deaths"),
          code(3, 3, "2", &W::ComboVariableSex, 8, 2, "Females"),
          code(3, 7, "4", &W::ComboVariableDataType, 14, 5, "e(x)"), text(3, 9, "45", 15, 5),
          text(3, 12, "67.125", 13, 5),
          code(3, 5, "0", &W::ComboVariableRegion, 8, 6, "User-defined model")},
         {{4, 9, 8, 8, 20, 1},
          {5, 9, 8, 8, 29, 1},
          {6, 9, 8, 8, 20, 2},
          {7, 9, 8, 8, 29, 2},
          {8, 10, 6, 7, 20, 6},
          {9, 8, 6, 7, 30, 6},
          {10, 9, 8, 8, 20, 3},
          {11, 9, 8, 8, 29, 3}}},
        {"COMBIN",
         2,
         {code(2, 1, "2", &W::ComboVariableSex, 3, 2, "Females"),
          code(2, 3, "4", &W::ComboVariableRegion, 4, 2, "Orvanta Far East Asian"),
          text(2, 4, "52.1234", 8, 2), text(2, 11, "95123.5", 13, 2),
          text(2, 18, "93456.7", 14, 2)},
         {}},
        {"COMPAR",
         4,
         {code(2, 5, "3", &W::ComboVariableDataType, 4, 2, "l(x)"),
          code(2, 7, "2", &W::ComboVariableSex, 3, 2, "Females"), text(4, 50, "123456", 26, 1)},
         {{3, 10, 6, 7, 9, 1}, {4, 7, 6, 7, 19, 1}}},
        {"FERTCB",
         6,
         {code(2, 3, "11", &W::ComboVariableMonth1, 6, 1, "November"), number(2, 6, "1987", 7, 1),
          code(2, 13, "12", &W::ComboVariableMonth2, 6, 6, "December"),
          number(2, 16, "1995", 7, 6)},
         {{3, 7, 5, 6, 17, 1}, {5, 7, 5, 6, 17, 6}}},
        {"FERTPF",
         6,
         {code(2, 3, "11", &W::ComboVariableMonth1, 6, 1, "November"), number(2, 6, "1987", 7, 1),
          code(2, 11, "1", &W::ComboVariableFertilityType1, 9, 1, "birth of child"),
          code(2, 13, "12", &W::ComboVariableMonth2, 32, 1, "December"),
          number(2, 16, "1995", 33, 1),
          code(2, 21, "2", &W::ComboVariableFertilityType2, 35, 1, "enumeration")},
         {{3, 7, 5, 6, 17, 1}, {4, 7, 5, 6, 17, 2}, {5, 7, 5, 6, 43, 1}, {6, 7, 5, 6, 43, 2}}},
        {"LIFTB",
         5,
         {code(2, 5, "3", &W::ComboVariableDataType, 4, 2, "l(x)"),
          code(2, 7, "2", &W::ComboVariableSex, 3, 2, "Females"), text(5, 1, "123456", 29, 1),
          unread(5, 8, "654321", 30, 1)},
         {{3, 10, 6, 7, 9, 1}, {4, 10, 6, 7, 19, 1}}},
        {"STABLE",
         4,
         {code(2, 5, "3", &W::ComboVariableDataType, 4, 2, "l(x)"),
          code(2, 7, "2", &W::ComboVariableSex, 3, 2, "Females"), number(2, 9, ".0234", 5, 2)},
         {{3, 10, 6, 7, 9, 1}, {4, 8, 6, 7, 19, 1}}},
        {"UNABR", 4, {}, {{3, 10, 6, 7, 6, 1}, {4, 8, 6, 7, 16, 1}}},
        {"ORPHAN",
         4,
         {code(2, 1, "11", &W::ComboVariableMonth1, 3, 2, "November"), number(2, 4, "1987", 4, 2),
          number(2, 9, "27.35", 5, 2)},
         {{3, 7, 5, 6, 7, 5}, {4, 3, 5, 6, 9, 1}}},
        {"WIDOW",
         3,
         {code(2, 1, "11", &W::ComboVariableMonth1, 4, 1, "November"), number(2, 4, "1987", 5, 1),
          code(2, 9, "2", &W::ComboVariableSex, 3, 1, "Female Respondents (for male life table)"),
          number(2, 11, "25.75", 9, 1), number(2, 17, "21.25", 10, 1)},
         {{3, 8, 5, 6, 7, 5}}},
        {"MATCH",
         9,
         {text(2, 20, kModelTitle, 5, 2), code(3, 3, "1", &W::ComboVariableSex, 3, 2, "Males"),
          code(3, 7, "4", &W::ComboVariableDataType, 9, 2, "e(x)"), text(3, 9, "45", 10, 2),
          text(3, 12, "67.125", 8, 2), text(3, 19, "71.125", 13, 2), text(3, 26, "1.5000", 14, 2),
          code(3, 5, "0", &W::ComboVariableRegion, 4, 2, "User-defined model")},
         {{8, 10, 6, 7, 18, 1}, {9, 8, 6, 7, 28, 1}}},
        {"PRESTO",
         9,
         {text(2, 20, kModelTitle, 5, 2),
          code(2, 1, "11", &W::ComboVariableMonth1, 18, 2, "November"), number(2, 4, "1987", 19, 2),
          code(2, 9, "12", &W::ComboVariableMonth2, 20, 2, "December"),
          number(2, 12, "1995", 21, 2), code(2, 17, "75", &W::ComboVariableOAG, 22, 2, "75+"),
          code(3, 3, "1", &W::ComboVariableSex, 3, 2, "Males"),
          code(3, 7, "4", &W::ComboVariableDataType, 9, 2, "e(x)"), text(3, 9, "45", 10, 2),
          text(3, 12, "67.125", 8, 2), text(3, 33, "951234", 14, 2), text(3, 40, "934567", 15, 2),
          code(3, 5, "0", &W::ComboVariableRegion, 4, 2, "User-defined model")},
         {{4, 9, 8, 8, 9, 5},
          {5, 9, 8, 8, 18, 5},
          {6, 9, 8, 8, 9, 6},
          {7, 9, 8, 8, 18, 6},
          {8, 10, 6, 7, 26, 1},
          {9, 8, 6, 7, 36, 1}}},
        {"PROJCT",
         46,
         {text(2, 31, kModelTitle, 12, 3),
          code(2, 4, "11", &W::ComboVariableMonth1, 4, 3, "November"), number(2, 1, "15", 5, 3),
          number(2, 7, "1987", 3, 3), number(2, 12, "2025", 6, 3),
          code(2, 17, "75", &W::ComboVariableOAG, 9, 3, "75+"), number(2, 20, "1.05", 10, 3),
          code(2, 25, "0", &W::ComboVariableRegion, 11, 3, "User-defined model"),
          number(2, 27, "5.0", 7, 3), number(8, 1, "2.125", 8, 12), number(18, 1, "1.875", 11, 12),
          number(21, 1, "61.25", 8, 13), number(31, 1, "68.75", 11, 13),
          number(32, 1, "65.25", 8, 14), number(42, 1, "72.75", 11, 14)},
         {{4, 9, 8, 8, 5, 7},
          {5, 9, 8, 8, 14, 7},
          {6, 9, 8, 8, 5, 8},
          {7, 9, 8, 8, 14, 8},
          {17, 3, 5, 6, 110, 12},
          {19, 7, 5, 6, 30, 7},
          {20, 7, 5, 6, 30, 8},
          {30, 3, 5, 6, 110, 13},
          {41, 3, 5, 6, 110, 14},
          {43, 10, 6, 7, 20, 1},
          {44, 8, 6, 7, 30, 1},
          {45, 10, 6, 7, 20, 2},
          {46, 8, 6, 7, 30, 2}}},
    };
    l.push_back(qfiveAt("0", "", "data definition 0"));
    l.push_back(qfiveAt("3",
                        "Number of children surviving, number of children dead and number of women",
                        "data definition 3"));
    l.push_back(qfiveAt("4", "Average number of children ever born and proportion of children dead",
                        "data definition 4"));
    l.push_back(qfiveAt(
        "5", "Average number of children ever born and average number of children surviving",
        "data definition 5"));
    l.push_back(comparAt("2", "m(x,n)", "data type 2"));
    l.push_back(comparAt("3", "l(x)", "data type 3"));
    // PROJCT's series: twelve values a line, eight lines for each of its three columns.
    EdgeLayout& projct = *std::find_if(
        l.begin(), l.end(), [](const EdgeLayout& e) { return std::string(e.app) == "PROJCT"; });
    for (int col = 12; col <= 14; ++col) {
        const int first = col == 12 ? 9 : col == 13 ? 22 : 33;
        for (int i = 0; i < 8; ++i) projct.runs.push_back({first + i, 12, 5, 6, 14 + 12 * i, col});
    }
    return l;
}

// Whether the field after the run's last stands free on its line: no other field starts
// there or later.
bool pastTheEndFree(const EdgeLayout& layout, const FieldRun& run) {
    const int after = run.s * run.k + 1;
    return std::none_of(layout.fields.begin(), layout.fields.end(), [&](const Field& f) {
        return f.line == run.line && f.col + f.width > after;
    });
}

// The file's lines: every character of a line that no field takes is a 7.
QStringList fileOf(const EdgeLayout& layout) {
    QStringList lines(layout.lines);
    lines[0] = QStringLiteral("Title line");
    auto place = [&](int line, int col, const QString& value) {
        QString& l = lines[line - 1];
        const int end = col - 1 + int(value.size());
        if (l.size() < end) l = l.leftJustified(end, u'7');
        l.replace(col - 1, value.size(), value);
    };
    for (const Field& f : layout.fields) place(f.line, f.col, f.value);
    for (const FieldRun& r : layout.runs) {
        for (int b = 1; b <= r.k; ++b) place(r.line, r.s * (b - 1) + 1, runValue(r, b));
        if (pastTheEndFree(layout, r)) place(r.line, r.s * r.k + 1, runValue(r, r.k + 1));
    }
    for (int i = 1; i < layout.lines; ++i)
        if (lines[i].isEmpty()) lines[i] = QStringLiteral("not used");
    return lines;
}

using ImportEdgeToEdge = ImportTest;

TEST_F(ImportEdgeToEdge, EveryFieldIsReadFromItsOwnColumns) {
    for (const EdgeLayout& layout : edgeLayouts()) {
        SCOPED_TRACE(std::string(layout.app) + ' ' + layout.what);
        boxes.shown.clear();
        frmSS* ws = import(QString::fromLatin1(layout.app), fileOf(layout));
        ASSERT_NE(ws, nullptr);
        EXPECT_TRUE(boxes.prompts().empty()) << boxes.prompts().front().toStdString();
        for (const Field& f : layout.fields) {
            SCOPED_TRACE("line " + std::to_string(f.line) + " column " + std::to_string(f.col));
            switch (f.kind) {
                case Field::Code:
                    EXPECT_EQ(ws->*f.member, f.value.toInt());
                    EXPECT_EQ(ws->SS.Text(f.row, f.c), f.label);
                    break;
                case Field::Number:
                    EXPECT_TRUE(ws->SS.IsNumber(f.row, f.c));
                    EXPECT_DOUBLE_EQ(ws->SS.Value(f.row, f.c), f.value.toDouble());
                    break;
                case Field::Text:
                    EXPECT_EQ(ws->SS.Text(f.row, f.c), f.value);
                    break;
                case Field::Unread:
                    EXPECT_EQ(ws->SS.Text(f.row, f.c), QString());
                    break;
            }
        }
        for (const FieldRun& r : layout.runs) {
            for (int b = 1; b <= r.k; ++b)
                EXPECT_EQ(ws->SS.Text(r.row + b - 1, r.c), runValue(r, b))
                    << "line " << r.line << " field " << b;
            // The field past the last reaches no cell of the column.
            if (!pastTheEndFree(layout, r)) continue;
            for (int row = 0; row < ws->SS.Rows(); ++row)
                EXPECT_NE(ws->SS.Text(row, r.c), runValue(r, r.k + 1))
                    << "line " << r.line << " field " << r.k + 1 << " in row " << row;
        }
    }
}

}  // namespace
}  // namespace kalv::app::test
