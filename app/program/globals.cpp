/*
 * Holds the one program-wide state object and fills its label tables, which turn codes into the
 * names shown to the user. globals() makes the object on its first call, so every part shares the
 * same instance. fillLabelTables has to run on it at start-up before any table is read; until then
 * every label is empty.
 */
#include "program/globals.h"

namespace kalv::app {

Globals& globals() {
    static Globals* g = new Globals;  // never destroyed: handlers may run during shutdown
    return *g;
}

// Each assignment replaces the whole table. A list shorter than its table leaves the remaining
// entries empty. Entry 0 is "" wherever a table counts from 1, so a code indexes its name
// directly.
void fillLabelTables(Globals& g) {
    g.SexNames = {"", "Males", "Females", "Both Sexes"};
    g.RespondentNames = {"", "Male Respondents (for female life table)",
                         "Female Respondents (for male life table)"};
    g.ModelFamilyNames = {
        "User-defined model",      "Orvanta Latin American",     "Orvanta Chilean",
        "Orvanta South Asian",     "Orvanta Far East Asian",     "Orvanta General",
        "Coale-Demeny West",       "Coale-Demeny North",         "Coale-Demeny East",
        "Coale-Demeny South",      "New Orvanta Latin American", "New Orvanta Chilean",
        "New Orvanta South Asian", "New Orvanta Far East Asian", "New Orvanta General",
        "New Coale-Demeny West",   "New Coale-Demeny North",     "New Coale-Demeny East",
        "New Coale-Demeny South"};
    g.MonthNames = {"",     "January", "February",  "March",   "April",    "May",     "June",
                    "July", "August",  "September", "October", "November", "December"};
    // Codes do not mean the same thing across tables: 2 is "m(x,n)" in DataTypeNames but "q(x,n)"
    // in IndicatorNames, and QOrMNames counts from 0.
    g.DataTypeNames = {"", "q(x,n)", "m(x,n)", "l(x)"};
    g.IndicatorNames = {"", "m(x,n)", "q(x,n)", "l(x)", "e(x)"};
    g.MatchIndicatorNames = {"", "m(x,n)", "q(x,n)", "l(x)", "e(x)"};
    g.QOrMNames = {"q(x,n)", "m(x,n)", ""};
    g.AdultInputNames = {"", "e(20)", "q(15,n)"};
    g.ChildInputNames = {"", "l(1) and l(5)", "q(1) and q(5)"};
    g.LifeTableColumnNames = {"",       "m(x,n)", "q(x,n)", "l(x)", "d(x,n)",
                              "L(x,n)", "S(x,n)", "T(x)",   "e(x)", "a(x,n)"};
    g.FertilityTabulationNames = {"", "birth of child", "enumeration"};
    g.CebTabulationNames = {"", "By Age of Mother", "By Duration of Marriage"};
    g.MortalityInputNames = {"", "Model Life Table", "Intercensal Deaths"};
    g.DataDefinitionNames = {
        "",
        "Number of children ever born, number of children surviving and number of women",
        "Number of children ever born, number of children dead and number of women",
        "Number of children surviving, number of children dead and number of women",
        "Average number of children ever born and proportion of children dead",
        "Average number of children ever born and average number of children surviving"};
}

}  // namespace kalv::app
