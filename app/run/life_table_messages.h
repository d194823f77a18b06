// The messages the life-table runs (LIFTB, STABLE, COMPAR, BESTFT) show for the library's codes
// on their input series, for their error tables.
#pragma once

#include <QString>

namespace kalv::app {

// The open age group's message names the highest open age the run accepts ("100+" or "85+").
QString OpenAgeGroupMessage(const QString& highestOpenAge);
QString DataTypeMessage();
QString GenderMessage();
// For l(x) input (data type 3) the survivorship text, else the probability text.
QString InputRangeMessage(int dataType);
QString OldAgeFitMessage();
QString OldAgeMonotonyMessage();

}  // namespace kalv::app
