/*
 * Builds the message texts that run procedures show for the error codes their library calls
 * return. Each *Messages function returns a list of code and text pairs, looked up by code and set
 * beside the cell ranges to bring into view before ReportRunError shows one. Texts used by more
 * than one procedure are kept in the unnamed namespace. The MATCH list also depends on the matched
 * value and on the user-pattern and New-family flags. The QFIVE texts for one age group get their
 * group label from QfiveGroupLabel.
 */
#include "run/run_messages.h"

#include <array>

#include "common/numbers.h"
#include "common/run_error.h"
#include "run/life_table_messages.h"

namespace kalv::app {

namespace {

// The messages of more than one procedure.
QString userPatternMessage() {
    // BESTFT code 3 and UNABR code 1 both use this text.
    return QStringLiteral(
        "User defined model must have valid entries for all ages groups up to a minimum of "
        "60-65.");
}

QString modelRangeMessage() {
    // BESTFT code 1 and UNABR code 2 both use this text. EitherOrMessage joins its two parts into
    // one message.
    return EitherOrMessage(
        QStringLiteral("Error: Input q(x,n) or model value(s) outside the range of 0 and 1"),
        QStringLiteral("model has missing values within input series."));
}

QString monthMessage() {
    // CEBCS code 3 and QFIVE code 2 both use this text.
    return QStringLiteral("Error: Invalid or blank entry chosen for \"Month\".");
}

}  // namespace

const QString& QfiveGroupLabel(int group) {
    // The array is built on the first call only, so the reference returned stays valid for the
    // rest of the program.
    static const std::array<QString, 7> kLabels = {
        QStringLiteral("15 - 20"), QStringLiteral("20 - 25"), QStringLiteral("25 - 30"),
        QStringLiteral("30 - 35"), QStringLiteral("35 - 40"), QStringLiteral("40 - 45"),
        QStringLiteral("45 - 50"),
    };
    // Groups run from 1 to 7 and index from 0, so group 3 gives "25 - 30". The index is not
    // checked, so callers must keep group between 1 and 7.
    return kLabels[std::size_t(group - 1)];
}

std::vector<RunMessage> BestftMessages() {
    return {
        {1, modelRangeMessage()},
        {2, QStringLiteral(
                "Error: Invalid or blank entry chosen for \"sex\" and/or \"model pattern\".")},
        {3, userPatternMessage()},
    };
}

std::vector<RunMessage> CebcsMessages() {
    return {
        {1, QStringLiteral("Error: Input values for Children Ever Born and Children Surviving must "
                           "be greater than 0 and less than 10 and Children Surviving cannot be "
                           "greater than Children Ever Born.")},
        {2, QStringLiteral("Error: Invalid or blank entry chosen for \"Tabulation\".")},
        {3, monthMessage()},
        {4,
         QStringLiteral("Error: Input value(s) for Mean Age at Childbearing outside the range of "
                        "15 and 50 or value is missing.")},
    };
}

std::vector<RunMessage> FertilMessages() {
    // Codes 1 to 9 line up with the FERTPF run's error table. There, codes 3 and 6 to 9 all bring
    // the same input values into view.
    return {
        {1, QStringLiteral("Error: The year of the first enumeration cannot be greater than or "
                           "equal to the second year.")},
        {2,
         QStringLiteral("Error: Invalid or blank entry chosen for \"Month1\" and/or \"Month2\".")},
        {3, QStringLiteral("Error: All values for children ever born must be greater than zero.")},
        {4, QStringLiteral("Error: Invalid or blank entry chosen, indicating how fertility pattern "
                           "for first enumeration is tabulated.")},
        {5, QStringLiteral("Error: Invalid or blank entry chosen, indicating how fertility pattern "
                           "for second enumeration is tabulated.")},
        {6, QStringLiteral("Error: All values for the age specific fertiltiy pattern must be "
                           "greater than zero and less than one.")},
        {7, QStringLiteral("Error: The fertility estimation was asked for with a procedure code "
                           "other than without (0) or with (1) a fertility pattern.")},
        {8, QStringLiteral("Error: The fertility rate estimated for age 39 is greater than one.  "
                           "Please check the values for children ever born.")},
        {9, QStringLiteral("Error: No fertility rates can be estimated from these values for "
                           "children ever born.  Please check them.")},
    };
}

std::vector<RunMessage> IcmMessages() {
    // Code 2 is only a warning. The ICM run writes its results before any message, whatever the
    // code.
    return {
        {1, InputRangeMessage(1)},
        {2, QStringLiteral("Warning: ICM was not able to fit a curve through the input data "
                           "points.  Please check input values.")},
    };
}

QString LaterEnumerationMessage() {
    return QStringLiteral(
        "Error: The second enumeration must be later than the first enumeration.  Please check "
        "the months and years of both.");
}

QString PositivePopulationMessage() {
    return QStringLiteral(
        "Error: The population of every age group must be greater than zero at both "
        "enumerations.");
}

QString ModelTableFileMessage() {
    return QStringLiteral(
        "Error: The model life tables of \"MLTQMA.csv\" cannot be used for the chosen family and "
        "sex: the file must hold 2 to 100 levels of each family, with every q(x,n) strictly "
        "between 0 and 1.  No table was calculated.");
}

QString ModelTablesRefusedMessage(const QString& name, const QString& refused,
                                  const QString& advice) {
    // The result is the library's description of err::PathFileAccess followed by one bracketed
    // note. refused comes straight after the opening bracket and gets a full stop. advice is added
    // after two spaces. The note then names the file in quotes and closes the bracket at the very
    // end.
    return errorDescription(err::PathFileAccess) + QStringLiteral(" (") + refused +
           QStringLiteral(".  No results were calculated.  ") + advice +
           QStringLiteral("  Runs compute with the program folder's copy of \"") + name +
           QStringLiteral(
               "\" only where it is the user's own or root's, and with the copy shipped beside "
               "the program only where the program folder holds none.)");
}

std::vector<RunMessage> MatchMessages(double CMP, bool userPattern, bool newFamily) {
    const int e0Limit = MatchE0Limit(userPattern, newFamily);
    // If Str's text begins with a blank, only that one blank is removed, so the value follows
    // "match " with a single space.
    QString value = Str(CMP);
    if (value.startsWith(u' ')) value.remove(0, 1);
    // Code 4 changes with newFamily: it is the model-table file message for the New families and
    // the range message otherwise. Code 7 takes its upper bound from MatchE0Limit.
    return {
        {1, QStringLiteral("Error: Interpolation limit exceeded while attempting to set level of "
                           "model pattern to match ") +
                value +
                QStringLiteral(" on table.  If a user-defined pattern was selected, please check "
                               "input data.  Table calculation stopped.")},
        {2, QStringLiteral("Error: The selected increment between life tables together with its "
                           "final value produces more than 50 model life tables.  Only the first "
                           "50 are printed.")},
        {3, QStringLiteral("Error: One or more of the following is missing or invalid. Please "
                           "check gender selection, model pattern or data type (i.e. life table "
                           "column name)")},
        {4, newFamily ? ModelTableFileMessage()
                      : EitherOrMessage(QStringLiteral("Error: Input model q(x,n) value(s) outside "
                                                       "the range of 0 and 1"),
                                        QStringLiteral("values are missing."))},
        {5, QStringLiteral("Error: Input data must be consistent with an open age group within the "
                           "range of 65+ and 85+.  Remember that the open age group for q(x,n) "
                           "are not entered.")},
        {6,
         QStringLiteral("Error: The selected age is outside the range of the model life table.")},
        {7, QStringLiteral("Error: The input produced an output with a life expectancy outside the "
                           "range of 20 and ") +
                QString::number(e0Limit) + QStringLiteral(" years.  Table calculations stopped.")},
        {8, QStringLiteral("Error: After age 5, the selected age must be an interval of 5.")},
        {9, QStringLiteral("Error: Could not set model life table to requested level.")},
        {10, QStringLiteral("Error: When matching on age group 2, 3 or 4, only l(x) may be "
                            "selected, not m(x,n), q(x,n) or e(x).")},
        {11, QStringLiteral("Error: The input age group interval for q(x,n) or m(x,n) is not valid "
                            "(i.e. starting at age x and ending at age x+n).  The end of the "
                            "interval must be a multiple of 5 and not over 100.")},
    };
}

int MatchE0Limit(bool userPattern, bool newFamily) {
    // A user-defined pattern gets 90 whatever the family. Otherwise the limit is 100 for the New
    // families and 80 for the rest. For example, userPattern false with newFamily true gives 100,
    // and this number then appears in MATCH message 7.
    if (userPattern) return 90;
    return newFamily ? 100 : 80;
}

std::vector<RunMessage> QfiveMessages() {
    // Code 6 says the affected families' indicators read "Out of range". This means the run still
    // produces output when that code comes back.
    return {
        {1, QStringLiteral("Error: Values for Average Number of Children Ever Born and Children "
                           "Surviving (whether input or calculated from input) must be greater "
                           "than 0 and less than 10 and Children Surviving cannot be greater than "
                           "Children Ever Born.")},
        {2, monthMessage()},
        {3, QStringLiteral("Error: Input value(s) for Mean Age at Childbearing outside the range "
                           "of 15 and 50.  Missing or 0.0 value will default to 27.0")},
        {4, QStringLiteral("Error: Invalid or blank entry chosen for \"Sex\". Gender can be 1. "
                           "Males, 2. Females or 3. Both sexes")},
        {5, QStringLiteral("Error: Invalid or blank entry chosen for \"Sex ratio at birth\".")},
        {6, QStringLiteral("Error: The model tables of \"qtables.txt\" cannot be used for one or "
                           "more families: each family block must have 2 to 100 lines, with e(0) "
                           "rising from line to line and every q(x) strictly between 0 and 1.  "
                           "The indicators of those families read \"Out of range\"; see the "
                           "document output.")},
    };
}

std::vector<RunMessage> UnabrMessages() {
    // Code 3 is a warning about fitting that did not settle. It asks the user to compare the
    // inputs with the fitted values.
    return {
        {1, userPatternMessage()},
        {2, modelRangeMessage()},
        {3,
         QStringLiteral("Warning: Curve fitting algorithm for UNABR did not converge (i.e. curve "
                        "fitting did not stablize).  Please check input values and also "
                        "compare them with the fitted values.")},
    };
}

QString QfiveDefinitionMessage() {
    return QStringLiteral("Error: Invalid or missing entry for Data Definiton.");
}

// This text differs from QfiveDefinitionMessage only by the word "Code" at its end.
QString QfiveBatchDefinitionMessage() {
    return QStringLiteral("Error: Invalid or missing entry for Data Definiton Code.");
}

QString QfiveWomenMessage(int group) {
    // For example, group 2 gives "Error: Number of women for age group 20 - 25 is less than or
    // equal to Zero."
    return QStringLiteral("Error: Number of women for age group ") + QfiveGroupLabel(group) +
           QStringLiteral(" is less than or equal to Zero.");
}

QString QfiveGroupDataMessage(int group) {
    // The group number is turned into its age label in the same way as the other group messages,
    // so it too must be between 1 and 7.
    return QStringLiteral("Error: Data for age group ") + QfiveGroupLabel(group) +
           QStringLiteral(" contains a value which is less than or equal to Zero.");
}

QString QfiveProportionDeadMessage(int group) {
    return QStringLiteral("Error: Data detected for age group ") + QfiveGroupLabel(group) +
           QStringLiteral(".  The proportion dead cannot be greater than 1.");
}

QString QfiveChildrenEverBornMessage(int group) {
    // The text requires children ever born to be at least as large as both children surviving and
    // children dead.
    return QStringLiteral("Error: Data detected for age group ") + QfiveGroupLabel(group) +
           QStringLiteral(
               ".  The children ever born cannot be less than children surviving or "
               "children dead.");
}

QString CebcsAgeTabulationNotice() {
    // This longer notice tells the user to move the data to QFIVE and suggests defaults for the
    // sex ratio at birth and the model.
    return QStringLiteral(
        "Notice:  Input data by age group of mother is no longer supported by CEBCS because "
        "this was replaced by the QFIVE application.  Please copy all data from CEBCS to "
        "QFIVE and set data type to the average number of children born and children "
        "surviving.  As a default value, sex ratio at birth can be set to 1.05 and model can "
        "use both sexes combined.  Please use CEBCS for input data by duration of "
        "marriage.");
}

QString CebcsAgeTabulationBatchNotice() {
    // This shorter form of the same notice ends by saying the data were not printed.
    return QStringLiteral(
        "Notice:  Input data by age group of mother is no longer supported by CEBCS because it "
        "was replaced by QFIVE.  Data not printed.");
}

}  // namespace kalv::app
