// The messages the life-table runs (LIFTB, STABLE, COMPAR, BESTFT) show for the library's codes
// on their input series, for their error tables.
#pragma once

#include <QString>
#include <vector>

#include "run/run_error_table.h"

namespace kalv::app {

// The open age group's message names the highest open age the run accepts ("100+" or "85+").
QString OpenAgeGroupMessage(const QString& highestOpenAge);
QString DataTypeMessage();
QString GenderMessage();
// For l(x) input (data type 3) the survivorship text, else the probability text.
QString InputRangeMessage(int dataType);
QString OldAgeFitMessage();
QString OldAgeMonotonyMessage();
// The program's own check before the library: l(x) input with a value of 0 or below.
QString LxInputMessage();

// LIFTB's codes 1 to 6 for input of the data type chosen (3 for l(x)).
std::vector<RunMessage> LiftbMessages(int dataType);
// The codes of a LIFTB call on a fitted q(x,n) series: those of LIFTB for q(x,n) input.
std::vector<RunMessage> LiftbFitMessages();

}  // namespace kalv::app
