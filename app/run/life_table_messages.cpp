/*
 * Supplies the message texts for the library's error codes on life-table input, each built by its
 * own function so that other runs can combine them under their own codes. LiftbMessages pairs
 * LIFTB's codes 1 to 6 with them.
 */
#include "run/life_table_messages.h"

namespace kalv::app {

// The highest age is spliced into the middle: "100+" gives "...within the range of 65+ and 100+.
// Remember...".
QString OpenAgeGroupMessage(const QString& highestOpenAge) {
    return QStringLiteral(
               "Error: Input data must be consistent with an open age group "
               "within the range of 65+ and ") +
           highestOpenAge +
           QStringLiteral(
               ".  Remember that the open age group for m(x,n) and q(x,n) "
               "are not entered.");
}

QString DataTypeMessage() { return QStringLiteral("Error: Missing or invalid data type entered"); }

QString GenderMessage() {
    return QStringLiteral("Error: Missing or invalid gender selection was entered");
}

QString InputRangeMessage(int dataType) {
    // Only 3 selects the l(x) text; every other value, -1 included, gets the probability text.
    if (dataType == 3) {
        return QStringLiteral(
            "Error: Check that input values are withing the range of 0 and 100000, all values "
            "are decreasing and that no values are missing.");
    }
    // The two parts are joined by EitherOrMessage.
    return EitherOrMessage(QStringLiteral("Error: Input value(s) outside the range of 0 and 1"),
                           QStringLiteral("values are missing."));
}

QString OldAgeFitMessage() {
    return QStringLiteral(
        "Error: Interpolation limit exceeded while attempting to fit a regression curve "
        "through data points at the older ages.  Please check input data.");
}

QString OldAgeMonotonyMessage() {
    return QStringLiteral(
        "Error: Mortality rates at older ages do not increase monotonically.  Please check input "
        "data.");
}

QString LxInputMessage() {
    return QStringLiteral(
        "Error: Check that input l(x) values are withing the range of 0 and 100000, all values are "
        "decreasing and that no values are missing.");
}

std::vector<RunMessage> LiftbMessages(int dataType) {
    return {
        {1, OpenAgeGroupMessage(QStringLiteral("100+"))},
        {2, DataTypeMessage()},
        {3, GenderMessage()},
        {4, InputRangeMessage(dataType)},
        {5, OldAgeFitMessage()},
        {6, OldAgeMonotonyMessage()},
    };
}

// A fitted series is q(x,n), so code 4 gets the probability text, not the l(x) one.
std::vector<RunMessage> LiftbFitMessages() { return LiftbMessages(1); }

}  // namespace kalv::app
