/*
 * Finds the row of a library error code in a run's table, brings its cells into view and shows its
 * message. It also looks up message texts by code and joins two alternatives with "or".
 */
#include "run/run_error_table.h"

#include "run/run_frame.h"

namespace kalv::app {

namespace {

// The row of a code: its own, else the row of any other code above 0, else none.
const RunErrorCase* findCase(std::span<const RunErrorCase> table, std::int32_t code) {
    const RunErrorCase* other = nullptr;
    for (const RunErrorCase& row : table) {
        if (row.code == kAnyOtherErrorCode)
            other = &row;
        else if (row.code == code)
            return &row;
    }
    // A row of the code's own wins wherever it stands. The catch-all row serves only codes above
    // 0: with rows 1 and catch-all, code 5 gets the catch-all, while 0 and negative codes get
    // nothing.
    return code > 0 ? other : nullptr;
}

}  // namespace

void ReportRunError(Worksheet& ws, std::span<const RunErrorCase> table, std::int32_t code,
                    const std::function<void()>& beforeMessage) {
    const RunErrorCase* row = findCase(table, code);
    if (row) {
        for (const CellRange& r : row->view) DisplayCell(ws, r.Row1, r.Col1, r.Row2, r.Col2);
    }
    // Runs even when no row matched, between the scroll and the message.
    if (beforeMessage) beforeMessage();
    if (row && !row->message.isEmpty()) ShowRunMessage(row->message);
}

QString MessageOf(std::span<const RunMessage> messages, std::int32_t code) {
    for (const RunMessage& row : messages) {
        if (row.code == code) return row.text;
    }
    return {};
}

QString EitherOrMessage(const QString& first, const QString& second) {
    return first + kMessageBreak + QStringLiteral("or") + kMessageBreak + second;
}

}  // namespace kalv::app
