/*
 * Looks up the fixed facts of each application by its integer code, 1 to kApplicationCount: short
 * name, title, description, the classification groups that list it, and the values its template
 * frame starts from. Each table is a function-local static array with a placeholder at index 0, so
 * a code indexes its entry directly and index 0 doubles as the answer for an out-of-range code.
 * The code of an application is its position in the catalogue array, and the group lists, the
 * alphabetical order and the frame values all refer to applications by that same number, so the
 * tables must change together. ApplicationCode turns a short name back into that code.
 */
#include "applications/catalogue.h"

namespace kalv::app {

namespace {

// One application's catalogue record; its position in the array, not any field, gives its code.
struct CatalogueEntry {
    // A plain pointer to a string literal, read as Latin-1 both when converted to a QString and
    // when compared against a name, so it must hold only Latin-1 characters.
    const char* shortName;
    QString title;
    QString description;
};

// Built on the first call and shared by every later call; the returned reference stays valid for
// the life of the program. Entries run BENHR = 1, BESTFT = 2, CEBCS = 3 … QFIVE = 18, CORMOR = 19,
// TIMSER = 20, so inserting an entry anywhere but the end renumbers every application after it.
const std::array<CatalogueEntry, kApplicationCount + 1>& catalogue() {
    static const std::array<CatalogueEntry, kApplicationCount + 1> entries{{
        {"", QString(), QString()},
        {"BENHR",
         QStringLiteral(
             "Completeness Of Adult Death Registration (method by Bennett and Horiuchi, 1981)"),
         QStringLiteral("Estimation of completeness of adult death registration based on "
                        "population age distribution from two censuses and registered deaths by "
                        "age for the intercensal period.")},
        {"BESTFT", QStringLiteral("Best Fit To Orvanta or Coale-Demeny Model Life Table"),
         QStringLiteral("Finding the one, two or three component Orvanta or Coale-Demeny model "
                        "life table which best fits one or more probabilities of dying or "
                        "mortality rates given as input.")},
        {"CEBCS", QStringLiteral("Children Ever Born, Children Surviving (Brass and others, 1968)"),
         QStringLiteral("Indirect estimation of early age mortality from data on the average "
                        "number of children ever born and the average number of children "
                        "surviving, tabulated by duration of her marriage.")},
        {"CENCT", QStringLiteral("Census Completeness Relative To Second Census (Hill, 1987)"),
         QStringLiteral("Estimation of completeness of one census relative to a second census from "
                        "population age distributions from two censuses and either assumption of a "
                        "Orvanta or Coale-Demeny model life table or provision of registered "
                        "deaths or death rates by age for the intercensal period.")},
        {"COMBIN",
         QStringLiteral(
             "Model Life Table from older ages combined with survivorship data to ages 1 & 5"),
         QStringLiteral(
             "Calculation of a \"model\" life table from an estimate of life expectancy at age 20 "
             "or q(15,n) combined with an estimate of survivorship to age one, survivorship to age "
             "five, or both (can be substituted with 1q0 and 5q0).")},
        {"COMPAR", QStringLiteral("For Comparing Death Rates To Model Life Tables"),
         QStringLiteral("Comparison of an empirical set of age-specific central death rates or "
                        "age-specific probabilities of dying to all Orvanta and Coale-Demeny model "
                        "life-table patterns, and printing of indices of similarity.")},
        {"FERTCB", QStringLiteral("ASFR from Children Ever Born (Mortara, 1949)"),
         QStringLiteral(
             "Estimation of age-specific fertiltiy rates from data on children ever born tabulated "
             "by age of mother recorded at either one or, optionally, two points in time.")},
        {"FERTPF", QStringLiteral("ASFR from Children Ever Born and Age Pattern of Fertility"),
         QStringLiteral("Estimation of age-specific fertiltiy rates from data on children ever "
                        "born tabulated by age of mother and the age pattern of fertility, "
                        "recorded at either one or two points in time.")},
        {"ICM", QStringLiteral("Single Year Mortality Under Age 5"),
         QStringLiteral("Estimation of single-year probabilities of dying for ages under five from "
                        "probabilities of dying in age groups 0-1, 1-5 and 5-10.")},
        {"LIFTB", QStringLiteral("Life Table Construction"),
         QStringLiteral("Construction of a life table based on a set of age-specific central death "
                        "rates or age-specific probablilties of dying.")},
        {"MATCH", QStringLiteral("Model Life Table.  Level Is Set By Matching To Mortality Value"),
         QStringLiteral(
             "Calculation and printing of Orvanta, Coale-Demeny or user-designated model life "
             "tables corresponding to given levels of mortality.  As the user-designated model can "
             "be a mortality pattern specific to a certain population, MATCH can generate a "
             "country-specific model life-table system.")},
        {"ORPHAN",
         QStringLiteral("Female Adult Mortality From Orphanhood Data (Brass and Hill, 1973)"),
         QStringLiteral(
             "Indirect estimation of female adult mortality from tabulations on proportion of "
             "population with mothers still alive by age group of respondents.")},
        {"PRESTO",
         QStringLiteral("Integrated Estimation Of Intercensal Mortality, Fertility And Age "
                        "Distribution (Preston, 1983)"),
         QStringLiteral(
             "Provides integrated estimates of intercensal mortality, fertility and age "
             "distribution based on recorded age distributions from two censuses and assumption of "
             "a Orvanta, Coale-Demeny or user-designated model life-table pattern.")},
        {"PROJCT", QStringLiteral("Single Year Projection Program"),
         QStringLiteral("This procedure carries out a single-year projection of a population by "
                        "age and sex, based on initial male and female populations in five-year "
                        "age groups and assumed changes in fertility and mortality.")},
        {"STABLE", QStringLiteral("Stable Population"),
         QStringLiteral("Calculation of a stable age distribution based on a set of age-specific "
                        "central death rates or age-specific probabilities of dying and the "
                        "intrinsic rate of natural increase.")},
        {"UNABR", QStringLiteral("Unabridged Life Table"),
         QStringLiteral("Graduation of a set of age-specific probabilities of dying in age groups "
                        "0-1, 1-5, 5-10, ..., producing a smooth set of values and an estimated "
                        "unabridged life table.")},
        {"WIDOW", QStringLiteral("Estimate Adult Mortality From Widowhood Data"),
         QStringLiteral("Indirect estimation of male and female adult mortality from data on "
                        "proportion of the ever-married population whose first spouse is still "
                        "living tabulated by age of respondent.")},
        {"QFIVE", QStringLiteral("Estimation of Child Mortality"),
         QStringLiteral(
             "Estimates of infant mortality and under 5 mortality by applying the two versions of "
             "the Brass method: the Trussell version based on the Coale-Dememy model life tables "
             "and the Palloni-Heligman version based on the Orvanta model life tables.")},
        {"CORMOR", QStringLiteral("Corresponding Mortality Indicators"),
         QStringLiteral("Display corresponding probabilities of dying for selected age groups.")},
        {"TIMSER", QStringLiteral("Time Series of Model Life Tables"),
         QStringLiteral("Display a time series of a selected model life table column corresponding "
                        "to an input series of mortality levels.")},
    }};
    return entries;
}

}  // namespace

// Rejects code 0 as well as codes past the end, returning an empty string rather than the
// placeholder's name; for example, code 2 yields "BESTFT".
QString ApplicationShortName(int code) {
    if (code < 1 || code > kApplicationCount) return {};
    return QString::fromLatin1(catalogue()[code].shortName);
}

// Reverse of ApplicationShortName: scans codes 1 to kApplicationCount and returns the first whose
// name matches, or 0 when none does, so 0 means unknown.
int ApplicationCode(const QString& shortName) {
    // An empty name returns 0 at once; the scan would also return 0, since it skips the blank
    // placeholder at index 0.
    if (shortName.isEmpty()) return 0;
    for (int code = 1; code <= kApplicationCount; ++code) {
        // The match is exact and case-sensitive: "BESTFT" gives 2, while "bestft" or "BESTFT "
        // gives 0.
        if (shortName == QLatin1String(catalogue()[code].shortName)) return code;
    }
    return 0;
}

// Unlike ApplicationShortName, code 0 is accepted here and returns the placeholder's null title,
// so a caller gets an empty title for "no application" and for an out-of-range code alike.
QString ApplicationTitle(int code) {
    if (code < 0 || code > kApplicationCount) return {};
    return catalogue()[code].title;
}

// Same range rule as ApplicationTitle: codes 0 to kApplicationCount index the catalogue, and
// anything else returns an empty string.
QString ApplicationDescription(int code) {
    if (code < 0 || code > kApplicationCount) return {};
    return catalogue()[code].description;
}

// The classification groups offered for browsing, each a heading plus the codes of its
// applications. Group 1 holds all twenty codes ordered by short name: BENHR 1, BESTFT 2, CEBCS 3,
// CENCT 4, COMBIN 5, COMPAR 6, CORMOR 19, FERTCB 7, and so on. An application may appear in
// several groups: LIFTB (10) is under both "Show all" and "Life table and stable population".
const ClassificationGroup& Group(int number) {
    static const std::array<ClassificationGroup, kGroupCount + 1> groups{{
        {QString(), {}},
        {QStringLiteral("Show all in alphabetical order"),
         {1, 2, 3, 4, 5, 6, 19, 7, 8, 9, 10, 11, 12, 13, 14, 18, 15, 20, 16, 17}},
        {QStringLiteral("Life table and stable population"), {10, 15}},
        {QStringLiteral("Model life table construction"), {2, 6, 19, 11, 20}},
        {QStringLiteral("Graduation of mortality data"), {9, 16}},
        {QStringLiteral("Indirect mortality estimation"), {1, 3, 5, 12, 18, 17}},
        {QStringLiteral("Indirect fertility estimation"), {7, 8}},
        {QStringLiteral("Other"), {4, 13, 14}},
    }};
    // An out-of-range number returns the placeholder group, which has no name and no codes, so a
    // caller iterating its codes simply does nothing rather than reading past the array.
    if (number < 1 || number > kGroupCount) return groups[0];
    return groups[number];
}

// The same sequence as group 1's list, kept as a fixed-size array of exactly kApplicationCount
// codes; adding an application means extending both lists in the same order. The sequence follows
// the short names alphabetically, which is why 19 (CORMOR) falls between 6 and 7 and 18 (QFIVE)
// between 14 and 15.
const std::array<int, kApplicationCount>& ApplicationsInAlphabeticalOrder() {
    static const std::array<int, kApplicationCount> order{1,  2,  3,  4,  5,  6,  19, 7,  8,  9,
                                                          10, 11, 12, 13, 14, 18, 15, 20, 16, 17};
    return order;
}

// The per-application values a template frame starts from, indexed by code with a
// default-constructed placeholder at 0. In each entry the first number equals the entry's code;
// then come five further numbers, the heading text, the one-line description, and pointers to the
// Worksheet members that hold the application's list choices.
const TemplateFrameValues& FrameValues(int code) {
    using W = Worksheet;
    // The member pointers name which of a Worksheet's combo variables the application uses. For
    // example, BENHR lists ComboVariableOAG, ComboVariableMonth1 and ComboVariableMonth2, the
    // three that its rebuild sets from the open-age and month cells. ICM and UNABR list none.
    static const std::array<TemplateFrameValues, kApplicationCount + 1> values{{
        {},
        // BENHR
        {1,
         50,
         10,
         1,
         36,
         35,
         QStringLiteral("Selected application is BENHR  ("),
         QStringLiteral("Estimation of completeness of adult death registration."),
         {&W::ComboVariableOAG, &W::ComboVariableMonth1, &W::ComboVariableMonth2}},
        // BESTFT
        {2,
         125,
         22,
         2,
         99,
         98,
         QStringLiteral("Selected application is BESTFT ("),
         QStringLiteral("Principal component fit to Orvanta model life table."),
         {&W::ComboVariableSex, &W::ComboVariableRegion}},
        // CEBCS
        {3,
         60,
         31,
         3,
         52,
         51,
         QStringLiteral("Selected application is CEBCS  ("),
         QStringLiteral("Indirect estimation of infant and childhood mortality from data on "
                        "children ever born and children surviving."),
         {&W::ComboVariableMonth1, &W::ComboVariableFertilityTabulation}},
        // CENCT
        {4,
         60,
         28,
         4,
         40,
         39,
         QStringLiteral("Selected application is CENCT  ("),
         QStringLiteral("Estimation of completeness of one census relative to a second census."),
         {&W::ComboVariableSex, &W::ComboVariableRegion, &W::ComboVariableDataType,
          &W::ComboVariableOAG, &W::ComboVariableMonth1, &W::ComboVariableMonth2}},
        // COMBIN
        {5,
         60,
         19,
         5,
         32,
         37,
         QStringLiteral("Selected application is COMBIN ("),
         QStringLiteral("Calculation of a life table from life expectancy at age 20 and an "
                        "estimate of early age survivorship."),
         {&W::ComboVariableSex, &W::ComboVariableRegion}},
        // COMPAR
        {6,
         50,
         12,
         6,
         37,
         36,
         QStringLiteral("Selected application is COMPAR  ("),
         QStringLiteral("Comparison of empirical mortality rates to those from model life tables."),
         {&W::ComboVariableSex, &W::ComboVariableDataType}},
        // FERTCB
        {7,
         50,
         10,
         7,
         29,
         28,
         QStringLiteral("Selected application is FERTCB ("),
         QStringLiteral("Estimation of age-specific fertility rates from data on children ever "
                        "born at one or two points in time."),
         {&W::ComboVariableMonth1, &W::ComboVariableMonth2}},
        // FERTPF
        {8,
         65,
         12,
         8,
         54,
         53,
         QStringLiteral("Selected application is FERTPF ("),
         QStringLiteral("Estimation of age-specific fertility rates from data on children ever "
                        "born and the age pattern of fertility, at one or two points in time."),
         {&W::ComboVariableMonth1, &W::ComboVariableMonth2}},
        // ICM
        {9,
         50,
         10,
         0,
         16,
         15,
         QStringLiteral("Selected application is ICM    ("),
         QStringLiteral("Estimation of single-year probabilities of dying for ages under five."),
         {}},
        // LIFTB
        {10,
         50,
         17,
         10,
         37,
         36,
         QStringLiteral("Selected application is LIFTB  ("),
         QStringLiteral("Construction of a life table."),
         {&W::ComboVariableSex, &W::ComboVariableOAG, &W::ComboVariableDataType}},
        // MATCH
        {11,
         60,
         19,
         11,
         37,
         36,
         QStringLiteral("Selected application is MATCH  ("),
         QStringLiteral(
             "Calculation of Orvanta, Coale-Demeny or user-designated model life table."),
         {&W::ComboVariableSex, &W::ComboVariableRegion, &W::ComboVariableDataType}},
        // ORPHAN
        {12,
         50,
         40,
         12,
         28,
         27,
         QStringLiteral("Selected application is ORPHAN ("),
         QStringLiteral("Indirect estimation of female adult mortality from orphanhood data."),
         {&W::ComboVariableMonth1}},
        // PRESTO
        {13,
         60,
         57,
         13,
         47,
         46,
         QStringLiteral("Selected application is PRESTO ("),
         QStringLiteral(
             "Integrated estimation of intercensal mortality, fertility and age distribution."),
         {&W::ComboVariableSex, &W::ComboVariableRegion, &W::ComboVariableDataType,
          &W::ComboVariableOAG, &W::ComboVariableMonth1, &W::ComboVariableMonth2}},
        // PROJCT
        {14,
         125,
         39,
         14,
         115,
         114,
         QStringLiteral("Selected application is PROJCT ("),
         QStringLiteral("Single-year population projection based on cohort-component technique."),
         {&W::ComboVariableRegion, &W::ComboVariableOAG, &W::ComboVariableMonth1}},
        // STABLE
        {15,
         60,
         19,
         15,
         37,
         36,
         QStringLiteral("Selected application is STABLE ("),
         QStringLiteral("Calculation of a stable population."),
         {&W::ComboVariableSex, &W::ComboVariableOAG, &W::ComboVariableDataType}},
        // UNABR
        {16,
         126,
         11,
         0,
         108,
         107,
         QStringLiteral("Selected application is UNABR  ("),
         QStringLiteral("Graduation of a set of age-specific probabilities of dying."),
         {}},
        // WIDOW
        {17,
         50,
         35,
         17,
         28,
         27,
         QStringLiteral("Selected application is WIDOW  ("),
         QStringLiteral(
             "Indirect estimation of male and female adult mortality from widowhood data."),
         {&W::ComboVariableSex, &W::ComboVariableMonth1}},
        // QFIVE
        {18,
         60,
         47,
         18,
         52,
         51,
         QStringLiteral("Selected application is QFIVE  ("),
         QStringLiteral(
             "Estimates of infant mortality and under 5 mortality by applying the two versions of "
             "the Brass method: the Trussell version based on the Coale-Dememy model life tables "
             "and the Palloni-Heligman version based on the Orvanta model life tables."),
         {&W::ComboVariableMonth1, &W::ComboVariableSex, &W::ComboVariableDataDefinition}},
        // CORMOR
        {19,
         60,
         19,
         19,
         37,
         36,
         QStringLiteral("Selected application is CORMOR  ("),
         QStringLiteral("Calculation of corresponding mortality indicies."),
         {&W::ComboVariableSex, &W::ComboVariableRegion, &W::ComboVariableDataType}},
        // TIMSER
        {20,
         120,
         41,
         20,
         107,
         106,
         QStringLiteral("Selected application is TIMSER  ("),
         QStringLiteral("Calculate a time series of selected indicator from a Orvanta, "
                        "Coale-Demeny or user-designated model life tables."),
         {&W::ComboVariableSex, &W::ComboVariableRegion, &W::ComboVariableDataType}},
    }};
    // Codes outside 1 to kApplicationCount, including 0, get the default-constructed placeholder
    // entry, never an out-of-bounds read.
    if (code < 1 || code > kApplicationCount) return values[0];
    return values[code];
}

}  // namespace kalv::app
