// A run's library error codes as one table: for each code the input cells to bring into view
// and the message that tells the user what to fix. One routine reads the table after the call,
// so each code's scroll and message are written once, side by side.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "worksheet/worksheet.h"

namespace kalv::app {

// The code of a row that stands for every code above 0 without a row of its own.
inline constexpr std::int32_t kAnyOtherErrorCode = std::numeric_limits<std::int32_t>::min();

// One error code of a run.
struct RunErrorCase {
    std::int32_t code = 0;
    // The ranges DisplayCell brings into view, one after the other (its 999 and 1000 codes
    // included); none leaves the view as it is.
    std::vector<CellRange> view;
    // The message shown after the scroll; none (empty) shows nothing.
    QString message;
};

// Finds the row of `code` (else the kAnyOtherErrorCode row, for a code above 0), brings its
// ranges into view, calls `beforeMessage` when one is given (for every code, with a row or
// not), then shows the row's message with ShowRunMessage. A code without a row changes
// nothing.
void ReportRunError(Worksheet& ws, std::span<const RunErrorCase> table, std::int32_t code,
                    const std::function<void()>& beforeMessage = {});

// One message of a run's table of library codes, without the cells to bring into view: the
// texts a run shows and its batch procedure writes, read by both from one table.
struct RunMessage {
    std::int32_t code = 0;
    QString text;
};

// The text of `code` in `messages`; empty for a code without a row.
QString MessageOf(std::span<const RunMessage> messages, std::int32_t code);

// `first`, "or" and `second` on lines of their own: the form of the messages on values out of
// range or missing.
QString EitherOrMessage(const QString& first, const QString& second);

}  // namespace kalv::app
