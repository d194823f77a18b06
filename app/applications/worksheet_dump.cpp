/*
 * Writes a worksheet as JSON text: its caption, grid size, first row of the lower grid, and a list
 * of the cells that have text, the input back colour or a combo list. Each cell record carries its
 * display text, a kind and a colour class derived from its back colour, its combo list name and
 * its column's format. appendString quotes and escapes every string, and appendStringOrNull turns
 * empty ones into null.
 */
#include "applications/worksheet_dump.h"

#include "applications/combo_rebuild.h"
#include "program/globals.h"

namespace kalv::app {

namespace {

void appendString(QByteArray& out, const QString& text) {
    out += '"';
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
            case u'"':
                out += "\\\"";
                break;
            case u'\\':
                out += "\\\\";
                break;
            case u'\n':
                out += "\\n";
                break;
            case u'\r':
                out += "\\r";
                break;
            case u'\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20)
                    out += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0')).toLatin1();
                else
                    out += QString(ch).toUtf8();
        }
    }
    out += '"';
}

void appendStringOrNull(QByteArray& out, const QString& text) {
    // An empty list name or format becomes JSON null rather than an empty string.
    if (text.isEmpty())
        out += "null";
    else
        appendString(out, text);
}

}  // namespace

QByteArray WorksheetJson(const Worksheet& ws) {
    const Colour shaded = globals().ProtectedCellColor;
    const Colour input = globals().InputCellColor;
    QByteArray out;
    out += "{\"caption\": ";
    appendString(out, ws.Caption.Get());
    out += ", \"rows\": " + QByteArray::number(ws.SS.Rows());
    out += ", \"cols\": " + QByteArray::number(ws.SS.Cols());
    out += ", \"start_lower_grid\": " + QByteArray::number(ws.StartLowerGrid);
    out += ", \"cells\": [";
    bool first = true;
    for (int r = 0; r < ws.SS.Rows(); ++r) {
        for (int c = 0; c < ws.SS.Cols(); ++c) {
            const QString& text = ws.SS.Text(r, c);
            const Colour back = ws.SS.CellBackColor(r, c);
            const QString list = ChooseComboList(ws, r, c);
            // A cell is skipped only when it has no text, is not input-coloured and offers no
            // list.
            if (text.isEmpty() && back != input && list.isEmpty()) continue;
            // Shaded cells are "label" with text and "protected" without; any other kept cell is
            // "combo" when it offers a list, else "input", so a blank input-coloured cell without
            // a list comes out as "input".
            const char* kind = back == shaded   ? (text.isEmpty() ? "protected" : "label")
                               : list.isEmpty() ? "input"
                                                : "combo";
            const char* colour = back == shaded ? "protected" : back == input ? "input" : "none";
            out += first ? "\n  " : ",\n  ";
            first = false;
            out += "{\"row\": " + QByteArray::number(r) + ", \"col\": " + QByteArray::number(c);
            out += ", \"text\": ";
            appendString(out, ws.SS.DisplayText(r, c));
            out += ", \"kind\": \"";
            out += kind;
            out += "\", \"combo_list\": ";
            appendStringOrNull(out, list);
            out += ", \"format\": ";
            appendStringOrNull(out, ws.SS.ColFormat(c));
            out += ", \"back_colour\": \"";
            out += colour;
            out += "\"}";
        }
    }
    // With no cell written the array closes as "[]}"; otherwise the closing bracket goes on a line
    // of its own.
    out += first ? "]}\n" : "\n]}\n";
    return out;
}

}  // namespace kalv::app
