// The messages of the runs that batch processing also carries out (besides the life-table
// runs, whose texts are in life_table_messages.h): one table of the library's codes per
// procedure, and the program's own checks. The run shows them and its batch procedure writes
// them, both reading them from here.
#pragma once

#include <QString>
#include <vector>

#include "run/run_error_table.h"

namespace kalv::app {

// BESTFT's codes 1 to 3.
std::vector<RunMessage> BestftMessages();

// CEBCS's codes 1 to 4.
std::vector<RunMessage> CebcsMessages();

// FERTIL's codes 1 to 9 (FERTCB and FERTPF; 4 to 6 concern the fertility pattern that only
// FERTPF gives, 8 and 9 parities from which no rates can be estimated).
std::vector<RunMessage> FertilMessages();

// ICM's codes 1 (an error) and 2 (a warning).
std::vector<RunMessage> IcmMessages();

// The codes 1 to 11 of MATCH and of the matches of CORMOR and TIMSER. Code 1 names the value
// matched (`CMP`), code 7 the highest life expectancy of the family (MatchE0Limit); code 4 is
// the user-defined pattern's, or for a New family the model-table file's.
std::vector<RunMessage> MatchMessages(double CMP, bool userPattern, bool newFamily);
// The highest life expectancy of a matched table that code 7 names: 90 years for a user-defined
// pattern, 100 for the New families, 80 for the others.
int MatchE0Limit(bool userPattern, bool newFamily);

// The refusals that the runs of two enumerations share: a second enumeration that is not
// later than the first, and an age group without population at either enumeration.
QString LaterEnumerationMessage();
QString PositivePopulationMessage();

// The model-calculation component's refusal of the New family's tables of "MLTQMA.csv".
QString ModelTableFileMessage();

// Why a run that computes with the model tables of the file `name` stopped: the copy it would
// have read was refused (`refused`, what the owner rule found of it, and `advice`, what the user
// can do about it).
QString ModelTablesRefusedMessage(const QString& name, const QString& refused,
                                  const QString& advice);

// QFIVE's codes 1 to 6.
std::vector<RunMessage> QfiveMessages();

// UNABR's codes 1 to 3.
std::vector<RunMessage> UnabrMessages();

// The label of a women's age group of QFIVE, from 1 ("15 - 20") to 7 ("45 - 50").
const QString& QfiveGroupLabel(int group);

// QFIVE's own checks before the call, naming the age group at fault.
QString QfiveDefinitionMessage();
QString QfiveWomenMessage(int group);
QString QfiveGroupDataMessage(int group);
QString QfiveProportionDeadMessage(int group);
QString QfiveChildrenEverBornMessage(int group);
// Batch words the data-definition check its own way (with "Code"), as its output files always
// have; the window's message names the box the user chooses from.
QString QfiveBatchDefinitionMessage();

// CEBCS input tabulated by age of mother: the window tells the user how to move the data to
// QFIVE; a batch output file only notes that the data set was not printed.
QString CebcsAgeTabulationNotice();
QString CebcsAgeTabulationBatchNotice();

}  // namespace kalv::app
