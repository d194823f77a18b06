/*
 * Turns a worksheet into the text of its data file and writes it to disk. BuildWorksheetFileText
 * lays out the five header lines, then one line per KeyLine of the application's table, with
 * keyLineValue taking each value from cells or worksheet members. WriteWorksheetFile builds the
 * whole text first and passes it to AskBeforeTheSave, whose notices may cancel; only after that
 * does WriteDataFileText write anything. The build fills the shared GridCellsText and KeyNumbers
 * globals. DecodeComment undoes EncodeComment, except that every line break comes back as CR LF.
 */
#include "files/data_file_writer.h"

#include "applications/timser_layout.h"
#include "common/file_dates.h"
#include "common/message_box.h"
#include "common/numbers.h"
#include "common/run_error.h"
#include "common/text_file.h"
#include "files/data_file_keys.h"
#include "files/line_parsers.h"
#include "files/open_data_file.h"
#include "program/globals.h"

namespace kalv::app {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Strips only blanks at both ends; tabs and other whitespace stay, unlike QString::trimmed.
QString trimBlanks(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ') ++b;
    while (e > b && s[e - 1] == u' ') --e;
    return s.mid(b, e - b);
}

// A value that must stay on its line: line breaks become blanks.
QString oneLine(QString s) {
    // Each break becomes one blank, so CR LF becomes two blanks; readers take lines by position,
    // so a value must never add a line.
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    return s;
}

// A field of a column line. A comma would split it in two and shift the rest of the line:
// a number field keeps what comes before it (the number the cell is read as), a text field
// has it replaced by a blank.
QString field(const QString& cellText, bool textColumn) {
    QString s = oneLine(trimBlanks(cellText));
    if (textColumn) {
        s.replace(u',', u' ');
    } else {
        // For example, a cell holding "1,5" is written as "1", and "12 , x" as "12".
        const qsizetype comma = s.indexOf(u',');
        if (comma >= 0) s = trimBlanks(s.left(comma));
    }
    return s;
}

QString keyLineValue(const Worksheet& ws, const KeyLine& line) {
    switch (line.kind) {
        case KeyKind::Text:
            return oneLine(ws.SS.Text(line.row, line.col));
        case KeyKind::Code:
            // The worksheet member named by the line, so Code lines need a non-null `member`.
            return QString::number(ws.*line.member);
        case KeyKind::IcmNumbers: {
            Globals& g = globals();
            QString v;
            // Cells run down the rows from `row`; their values are also left in
            // KeyNumbers[1..count], where index 0 is unused.
            for (int k = 1; k <= line.count; ++k) {
                g.KeyNumbers[std::size_t(k)] = Val(ws.SS.Text(line.row + k - 1, line.col));
                if (k > 1) v += u',';
                v += Str(g.KeyNumbers[std::size_t(k)]);
            }
            return v;
        }
        case KeyKind::Column:
        case KeyKind::ColumnByType:
        case KeyKind::TextColumn:
        case KeyKind::BlankColumn: {
            int n = line.count;
            // For instance, with count 20 and countLx 15, a data type of 3 writes 15 cells.
            if (line.kind == KeyKind::ColumnByType && ws.ComboVariableDataType > 2)
                n = line.countLx;
            QStringList fields;
            for (int k = 0; k < n; ++k)
                fields << field(ws.SS.Text(line.row + k, line.col),
                                line.kind == KeyKind::TextColumn);
            return fields.join(u',');
        }
    }
    // Reached only by a kind outside the switch; the line then gets an empty value.
    return {};
}

// Shows a notice before a save with OK and Cancel: true when the user chose to save.
bool saveAfterNotice(const QString& notice) {
    return msgBox(notice, Buttons::OKCancel) == Answer::OK;
}

// A TIMSER worksheet's time points whose label or value is not empty: how many, and how many
// of them come after the points a data file keeps.
struct PointsHoldingData {
    int all = 0;
    int beyondKept = 0;
};

PointsHoldingData timserPointsHoldingData(const Worksheet& ws) {
    PointsHoldingData held;
    // Point k sits on row kFirstSeriesRow + k - 1; it holds data when its label or value is not
    // blank after trimming blanks.
    for (int k = 1; k <= ws.TimserDataPoints; ++k) {
        const int row = timser::kFirstSeriesRow + k - 1;
        const bool holdsData = !trimBlanks(ws.SS.Text(row, timser::kLabelColumn)).isEmpty() ||
                               !trimBlanks(ws.SS.Text(row, timser::kValueColumn)).isEmpty();
        if (!holdsData) continue;
        ++held.all;
        // Rows past kSeries.Row2 are not written to the file's series lines.
        if (row > timser::kSeries.Row2) ++held.beyondKept;
    }
    return held;
}

// The notice of a TIMSER worksheet whose time points beyond the ones its file keeps hold data;
// nothing is said for other worksheets, which are kept whole.
SavedWhole noticeOfPointsNotKept(const Worksheet& ws, const QString& application) {
    if (application != QStringLiteral("TIMSER")) return SavedWhole::Yes;
    const PointsHoldingData held = timserPointsHoldingData(ws);
    if (held.beyondKept == 0) return SavedWhole::Yes;
    // The number of points the file keeps is the inclusive row span of kSeries.
    const int kept = timser::kSeries.Row2 - timser::kSeries.Row1 + 1;
    const QString notice =
        QStringLiteral(
            "Notice:  A KALVENO data file keeps the first %1 time points of a TIMSER "
            "worksheet.  This worksheet has %2 time points that hold data, %3 of them "
            "after point %1: their labels and values are not saved, and the file "
            "opens with %1 points.  Choose OK to save the first %1 points, or Cancel "
            "not to save.")
            .arg(kept)
            .arg(held.all)
            .arg(held.beyondKept);
    return saveAfterNotice(notice) ? SavedWhole::FirstPointsOnly : SavedWhole::Cancelled;
}

}  // namespace

QString EncodeComment(const QString& comment) {
    QString out;
    out.reserve(comment.size());
    for (qsizetype i = 0; i < comment.size(); ++i) {
        const QChar c = comment[i];
        // Backslashes are doubled so that a literal backslash followed by "n" in the comment is
        // not read back as a line break.
        if (c == u'\\') {
            out += QStringLiteral("\\\\");
        } else if (c == u'\r' || c == u'\n') {
            // A CR LF pair counts as one break; a lone CR or a lone LF is also one break each.
            if (c == u'\r' && i + 1 < comment.size() && comment[i + 1] == u'\n') ++i;
            out += QStringLiteral("\\n");
        } else {
            out += c;
        }
    }
    return out;
}

QString DecodeComment(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A trailing backslash, or one followed by any other character, is copied unchanged.
        if (value[i] == u'\\' && i + 1 < value.size()) {
            if (value[i + 1] == u'n') {
                out += kCrLf;
                ++i;
                continue;
            }
            if (value[i + 1] == u'\\') {
                out += u'\\';
                ++i;
                continue;
            }
        }
        out += value[i];
    }
    return out;
}

SavedWhole AskBeforeTheSave(const Worksheet& ws, const QString& application, const QString& text,
                            const QString& path) {
    // The TIMSER notice comes first; cancelling it skips the other questions.
    const SavedWhole points = noticeOfPointsNotKept(ws, application);
    if (points == SavedWhole::Cancelled) return points;
    if (!fitsFileText(text) && !saveAfterNotice(kCharactersNotKept)) return SavedWhole::Cancelled;
    if (!CopyOfUnfinishedSaveMayGo(path)) return SavedWhole::Cancelled;
    // Returns the TIMSER answer so that FirstPointsOnly reaches the caller.
    return points;
}

bool BuildWorksheetFileText(const Worksheet& ws, const QString& application, bool onClosing,
                            QString& text) {
    const std::span<const KeyLine> keys = DataFileKeys(application);
    // Returns before `text` is cleared, so the caller's string is left untouched.
    if (keys.empty()) return false;
    Globals& g = globals();
    text.clear();
    auto line = [&text](const QString& key, const QString& value) {
        text += key;
        text += value;
        text += kCrLf;
    };
    line(QString::fromLatin1(kHeaderKeys[0]), QStringLiteral("KALVENO 4.3"));
    line(QString::fromLatin1(kHeaderKeys[1]), application);
    line(QString::fromLatin1(kHeaderKeys[2]), DateLabel(Today()));
    line(QString::fromLatin1(kHeaderKeys[3]),
         EncodeComment(entry(g.CommentTexts, ws.FormCommentIndex)));

    g.GridCellsText.clear();
    int cells = 0;
    // Cells from StartLowerGrid to the last row, over all columns and row by row, are joined with
    // tabs into one line; a tab inside a cell becomes a blank so that the field count stays fixed.
    for (int r = ws.StartLowerGrid; r <= ws.SS.Rows() - 1; ++r) {
        for (int c = 0; c <= ws.SS.Cols() - 1; ++c) {
            if (cells++ > 0) g.GridCellsText += u'\t';
            QString cell = oneLine(ws.SS.Text(r, c));
            cell.replace(u'\t', u' ');
            g.GridCellsText += cell;
        }
    }
    line(QString::fromLatin1(kHeaderKeys[4]), g.GridCellsText);
    g.GridCellsText.clear();

    for (const KeyLine& k : keys) {
        // A line with no closingKey keeps its usual key even on closing.
        const char* key = onClosing && k.closingKey ? k.closingKey : k.key;
        line(QString::fromLatin1(key), keyLineValue(ws, k));
    }
    return true;
}

void WriteDataFileText(const QString& path, const QString& text) {
    const QByteArray bytes = toFileText(text);
    // A file longer than File Open reads would hold a worksheet that could not be opened again.
    if (bytes.size() > kDataFileLimit) {
        constexpr int outOfMemory = 7;
        throw RunError(outOfMemory, QStringLiteral("The worksheet holds more text than a KALVENO "
                                                   "data file can (over %1 MB); it was not saved.")
                                        .arg(kDataFileLimit >> 20));
    }
    writeWholeFile(path, bytes);
}

QString ReadOnlyMessage(const RunError& error) {
    const QString reason = error.description();
    // When the reason matches the standard description, nothing is added to the message.
    if (reason == errorDescription(err::PathFileAccess)) return kReadOnlyMessage;
    return kReadOnlyMessage + QStringLiteral("\n\n") + reason;
}

void WriteWorksheetFile(Worksheet& ws, const QString& path, const QString& application,
                        int& result) {
    result = 0;
    try {
        QString text;
        if (!BuildWorksheetFileText(ws, application, false, text)) {
            msgBox(kApplicationNameNotValid);
            result = -1;
            return;
        }
        const SavedWhole saved = AskBeforeTheSave(ws, application, text, path);
        // A cancel is raised as an error so that the handler below sets `result` to its number and
        // shows no message.
        if (saved == SavedWhole::Cancelled) raiseError(err::DialogCancelled);
        WriteDataFileText(path, text);
        // Points the file does not keep are still only in the worksheet: closing it asks.
        ws.EditFlag = saved == SavedWhole::FirstPointsOnly;
        ws.FormCommentSave = entry(globals().CommentTexts, ws.FormCommentIndex);
    } catch (const RunError& e) {
        // Clears grid text that an error thrown during the build may have left filled.
        globals().GridCellsText.clear();
        result = e.number();
        if (e.number() == err::PathFileAccess) {
            msgBox(ReadOnlyMessage(e));
        } else if (e.number() != err::DialogCancelled) {
            msgBox(trapMessage(
                QStringLiteral("Error handler was activated while saving file to disk,"), e));
        }
    }
}

}  // namespace kalv::app
