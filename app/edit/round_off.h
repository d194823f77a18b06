// Round off: the numbers of the selected, unprotected cells rounded to the number of decimal
// places the user types (0 to 10), halves to the even neighbour.
#pragma once

#include "edit/edit_command.h"

namespace kalv::app {

// Edit > "&Round Off Selected Input Numbers".
void mnuRoundOffSelection_Click(const EditTarget& target);

// A number rounded to 0 to 10 decimal places, a half at that place going to the even
// neighbour. A number too large to have digits at that place stays as it is.
double RoundToPlaces(double value, int places);

namespace round_off_messages {
inline const QString kTitle = QStringLiteral("Round Off Input Data");
inline const QString kPrompt = QStringLiteral(
    "Enter the number of decimal places to round off the selected numbers.  Valid choices are 0 "
    "through 10.  If a mistake is made, choose \"Undo\" from the menu.\r\r"
    "WARNING: CALCULATIONS WILL BE BASED ON ROUNDED NUMBERS");
inline const QString kOutOfRange = QStringLiteral(
    "Error: The selected number of decimal places must be in the range of 0 and 10.  Please try "
    "again.");
inline const QString kTypeMismatch = QStringLiteral(
    "Error:  Type mismatch.  Do not try to round off text string but numeric values only.");
}  // namespace round_off_messages

}  // namespace kalv::app
