/*
 * Builds, for each application name, the ordered list of key lines that describe its data file. A
 * KeyLine carries its key text and one of three value sources: a single cell's text, a code held
 * in a Worksheet member (with a label table and a label cell), or a run of cells down a column.
 * Small builder functions fill the KeyLine fields, and modifiers (kind, minor3, closing) adjust a
 * finished one. One function per application lists its keys in order. tables() builds every list
 * once, DataFileKeys hands out a view of one, and CodeLabel turns a stored code into its label
 * text from program-wide name tables.
 */
#include "files/data_file_keys.h"

#include <array>
#include <map>

#include "applications/benhr_layout.h"
#include "applications/bestft_layout.h"
#include "applications/cebcs_layout.h"
#include "applications/cenct_layout.h"
#include "applications/combin_layout.h"
#include "applications/compar_layout.h"
#include "applications/cormor_layout.h"
#include "applications/fertcb_layout.h"
#include "applications/fertpf_layout.h"
#include "applications/icm_layout.h"
#include "applications/life_table_input.h"
#include "applications/liftb_layout.h"
#include "applications/match_layout.h"
#include "applications/orphan_layout.h"
#include "applications/presto_layout.h"
#include "applications/projct_layout.h"
#include "applications/qfive_layout.h"
#include "applications/stable_layout.h"
#include "applications/timser_layout.h"
#include "applications/unabr_layout.h"
#include "applications/widow_layout.h"
#include "common/numbers.h"
#include "program/globals.h"

namespace kalv::app {

namespace {

using W = Worksheet;

// A single-cell key for the text at (row, col), read as `when` says. Fields not set here keep the
// KeyLine defaults.
KeyLine text(const char* key, int row, int col, ReadWhen when = ReadWhen::Always) {
    KeyLine l;
    l.key = key;
    l.kind = KeyKind::Text;
    l.row = row;
    l.col = col;
    l.when = when;
    return l;
}

// A code key whose value lives in the Worksheet member that `member` points to, not in a cell.
// `label` picks the name table that CodeLabel uses, and labelRow and labelCol, which default to
// -1, give the cell that label goes to.
KeyLine code(const char* key, std::int32_t W::*member, LabelTable label = LabelTable::None,
             int labelRow = -1, int labelCol = -1) {
    KeyLine l;
    l.key = key;
    l.kind = KeyKind::Code;
    l.member = member;
    l.label = label;
    l.labelRow = labelRow;
    l.labelCol = labelCol;
    return l;
}

// A column key covering `count` cells downward from (row, col). readMax defaults to 0; WIDOW
// passes 18 with a count of 8, and PROJCT passes 100 with a count of 98.
KeyLine column(const char* key, int row, int col, int count, int readMax = 0,
               ReadWhen when = ReadWhen::Always) {
    KeyLine l;
    l.key = key;
    l.kind = KeyKind::Column;
    l.row = row;
    l.col = col;
    l.count = count;
    l.readMax = readMax;
    l.when = when;
    return l;
}

// A column key of kind ColumnByType with a second count, countLx. LIFTB, COMPAR and STABLE pass
// one more than the row count, as in STABLE's 21 cells with 22.
KeyLine byType(const char* key, int row, int col, int count, int countLx) {
    KeyLine l = column(key, row, col, count);
    l.kind = KeyKind::ColumnByType;
    l.countLx = countLx;
    return l;
}

// The same by a named cell: the cell itself or the cell its label goes to.
KeyLine text(const char* key, Cell cell, ReadWhen when = ReadWhen::Always) {
    return text(key, cell.Row, cell.Col, when);
}
KeyLine code(const char* key, std::int32_t W::*member, LabelTable label, Cell labelCell) {
    return code(key, member, label, labelCell.Row, labelCell.Col);
}
// A whole column range of a worksheet block.
KeyLine column(const char* key, const CellRange& block, int readMax = 0,
               ReadWhen when = ReadWhen::Always) {
    // The block's row span gives the count: rows 9 to 26 give 26 - 9 + 1 = 18 cells. Columns other
    // than the first are ignored.
    return column(key, block.Row1, block.Col1, block.Row2 - block.Row1 + 1, readMax, when);
}

// `count` cells of a column from the first cell of a block.
KeyLine columnFrom(const char* key, CellRange block, int count, int readMax = 0,
                   ReadWhen when = ReadWhen::Always) {
    // Only the block's top-left cell is used, so the count comes from the caller and not from the
    // block's height.
    return column(key, block.Row1, block.Col1, count, readMax, when);
}

// Modifiers take a KeyLine by value and return the changed copy, so they wrap a builder call in
// place, as in TIMSER's TextColumn labels and PROJCT's BlankColumn migration series.
KeyLine kind(KeyLine l, KeyKind k) {
    l.kind = k;
    return l;
}
// Sets sinceMinor3 on a copy. BESTFT, MATCH and COMBIN put it only on the keys at the end of their
// lists.
KeyLine minor3(KeyLine l) {
    l.sinceMinor3 = true;
    return l;
}
// Records a second key text for the same line, as CORMOR's "Selected Interval=  " beside "Selected
// Interval N=" and QFIVE's "Data definition=" beside "Data Definition=".
KeyLine closing(KeyLine l, const char* key) {
    l.closingKey = key;
    return l;
}

// Every application's list starts with this title key at cell (1, 1). Each key text in this file
// is twenty characters with its trailing blanks included, so a new key must keep the same padding.
const KeyLine kTitle = text("Title=              ", 1, 1);
// U and N abbreviate ReadWhen::UserModel and ReadWhen::Never for the lists below; keys without
// them use the Always default.
constexpr auto U = ReadWhen::UserModel;
constexpr auto N = ReadWhen::Never;
using LT = LabelTable;

// ICM's probabilities have no builder of their own. The KeyLine is filled by hand with kind
// IcmNumbers, the probability block's top-left cell and the block's height as the count.
std::vector<KeyLine> icm() {
    KeyLine q;
    q.key = "Q(x,n)=             ";
    q.kind = KeyKind::IcmNumbers;
    q.row = icm::kProbabilities.Row1;
    q.col = icm::kProbabilities.Col1;
    q.count = icm::kProbabilities.Row2 - icm::kProbabilities.Row1 + 1;
    return {kTitle, q};
}

// The user-model title and column are marked Never, and the input-type code, marked minor3, comes
// last; it has no label table or label cell.
std::vector<KeyLine> bestft() {
    using namespace ::kalv::app::bestft;
    return {kTitle,
            code("Gender Code=        ", &W::ComboVariableSex, LT::Sex, kSex),
            column("Q(x,n)or M(x,n)=    ", kObserved),
            code("Region Code=        ", &W::ComboVariableRegion, LT::Family, kPattern),
            text("Title of User Model=", kUserModelTitle, N),
            column("Model Q(x,n)=       ", kUserModel, 0, N),
            minor3(code("Input Q or M code=  ", &W::ComboVariableDataType))};
}

// Only the observed values: 18 cells from the block's first cell, marked Never.
std::vector<KeyLine> unabr() {
    return {kTitle, columnFrom("Q(x,n)=             ", unabr::kObserved, 18, 0, N)};
}

// The data key spans every row of the life-table input block, with countLx one larger than that
// row count.
std::vector<KeyLine> liftb() {
    const CellRange& values = life_table_input::kValues;
    const int rows = values.Row2 - values.Row1 + 1;
    return {kTitle,
            code("Type of data=       ", &W::ComboVariableDataType, LT::DataType, liftb::kDataType),
            code("Gender Code=        ", &W::ComboVariableSex, LT::Sex, liftb::kSex),
            code("Output open age grp=", &W::ComboVariableOAG, LT::OagStr, liftb::kOpenAgeGroup),
            byType("Data=               ", values.Row1, values.Col1, rows, rows + 1)};
}

// The 18-cell model column starts at the user-model block's first cell; only the title, that
// column and the final interval key are marked Never.
std::vector<KeyLine> match() {
    return {
        kTitle,
        code("Gender Code=        ", &W::ComboVariableSex, LT::Sex, match::kSex),
        code("Region Code=        ", &W::ComboVariableRegion, LT::Family, match::kFamily),
        text("Title of User Model=", match::kUserModelTitle, N),
        columnFrom("Model Q(x,n)=       ", match::kUserModelValues, 18, 0, N),
        text("Matched Value=      ", match::kMatchedValue),
        code("Column Code=        ", &W::ComboVariableDataType, LT::Indicator, match::kIndicator),
        text("Selected Age=       ", match::kAge),
        text("Final Matched Value=", match::kFinalValue),
        text("Increment in Value= ", match::kIncrement),
        minor3(text("Selected Interval=  ", match::kInterval, N))};
}

// Built like LIFTB's list but over the comparison block and without the open age group.
std::vector<KeyLine> compar() {
    const CellRange& values = life_table_input::kComparisonValues;
    const int rows = values.Row2 - values.Row1 + 1;
    return {
        kTitle,
        code("Type of data=       ", &W::ComboVariableDataType, LT::DataType, compar::kDataType),
        code("Gender Code=        ", &W::ComboVariableSex, LT::Sex, compar::kSex),
        byType("Data=               ", values.Row1, values.Col1, rows, rows + 1)};
}

// The two choice codes use LabelTable::Choice, for which CodeLabel gives no label. Both are built
// first and then marked minor3 where they are listed, after the three input values.
std::vector<KeyLine> combin() {
    using namespace ::kalv::app::combin;
    KeyLine e20 = code("Select e20/q(15,n)= ", &W::ComboVariableE20, LT::Choice, kAdultChoice);
    KeyLine slx = code("Select l(x)/q(0,n)= ", &W::ComboVariableSLX, LT::Choice, kEarlyChoice);
    return {kTitle,
            code("Gender Code=        ", &W::ComboVariableSex, LT::Sex, kSex),
            code("Region Code=        ", &W::ComboVariableRegion, LT::Family, kPattern),
            text("Input e(20)/q(15,n)=", kAdultValue),
            text("Input l(1) or q(1)= ", kEarly1),
            text("Input l(5) or q(5)= ", kEarly5),
            minor3(e20),
            minor3(slx),
            minor3(text("Value of N=         ", kInterval, N))};
}

// The interval key is read Never and carries an alternative closing key text.
std::vector<KeyLine> cormor() {
    return {
        kTitle,
        code("Gender Code=        ", &W::ComboVariableSex, LT::Sex, cormor::kSex),
        text("Matched Value=      ", cormor::kMatchedValue),
        code("Column Code=        ", &W::ComboVariableDataType, LT::Indicator, cormor::kIndicator),
        text("Selected Age=       ", cormor::kAge),
        closing(text("Selected Interval N=", cormor::kInterval, N), "Selected Interval=  ")};
}

// The series are two columns of 100 cells. The labels are a TextColumn starting at the series
// block, and the values start at the first series row in the value column.
std::vector<KeyLine> timser() {
    return {
        kTitle,
        code("Gender Code=        ", &W::ComboVariableSex, LT::Sex, timser::kSex),
        code("Region Code=        ", &W::ComboVariableRegion, LT::Family, timser::kFamily),
        text("Title of User Model=", timser::kUserModelTitle, N),
        columnFrom("Model Q(x,n)=       ", timser::kUserModelValues, 18, 0, N),
        code("Column Code=        ", &W::ComboVariableDataType, LT::Indicator, timser::kIndicator),
        text("Selected Age=       ", timser::kAge),
        text("Selected Interval=  ", timser::kInterval, N),
        kind(columnFrom("Time Series Label=  ", timser::kSeries, 100), KeyKind::TextColumn),
        column("Time Series value=  ", timser::kFirstSeriesRow, timser::kValueColumn, 100),
        code("Display Output Col= ", &W::ComboVariableOutputColumn, LT::LifeTableColumn,
             timser::kOutputColumn)};
}

// The respondents code shares the "Gender Code=" key text but is labelled from the respondent
// table rather than the sex table.
std::vector<KeyLine> widow() {
    return {kTitle,
            code("Month=              ", &W::ComboVariableMonth1, LT::Month, widow::kMonth),
            text("Year=               ", widow::kYear),
            code("Gender Code=        ", &W::ComboVariableSex, LT::Respondent, widow::kRespondents),
            text("Si mean age marr, M=", widow::kMalesMeanAge),
            text("Si mean age marr, F=", widow::kFemalesMeanAge),
            columnFrom("Prop spouse living= ", widow::kProportions, 8, 18)};
}

// The two columns differ in count and readMax: 7 cells with 18, then 3 cells with 13.
std::vector<KeyLine> orphan() {
    return {kTitle,
            code("Month=              ", &W::ComboVariableMonth1, LT::Month, orphan::kMonth),
            text("Year=               ", orphan::kYear),
            text("Mean Age Childbeari=", orphan::kMeanAgeAtChildbearing),
            columnFrom("Prop mother living= ", orphan::kProportions, 7, 18),
            columnFrom("Avg Num Childr Born=", orphan::kChildrenEverBorn, 3, 13)};
}

// Both children columns take their count from their whole blocks.
std::vector<KeyLine> cebcs() {
    return {kTitle,
            code("Month=              ", &W::ComboVariableMonth1, LT::Month, cebcs::kMonth),
            text("Year=               ", cebcs::kYear),
            text("Mean Age Childbeari=", cebcs::kMeanAge),
            code("Tabulations=        ", &W::ComboVariableFertilityTabulation, LT::CebTabulation,
                 cebcs::kTabulation),
            column("Children ever born= ", cebcs::kEverBorn),
            column("Children surviving= ", cebcs::kSurviving)};
}

// The three data columns share the data block's first row and step one column right each time,
// seven cells apiece.
std::vector<KeyLine> qfive() {
    return {kTitle,
            code("Month=              ", &W::ComboVariableMonth1, LT::Month, qfive::kMonth),
            text("Year=               ", qfive::kYear),
            code("Gender Code=        ", &W::ComboVariableSex, LT::Sex, qfive::kSex),
            text("Mean Age Maternity= ", qfive::kMeanAgeAtChildbearing),
            text("Sex Ratio at Birth= ", qfive::kSexRatioAtBirth),
            closing(code("Data Definition=    ", &W::ComboVariableDataDefinition,
                         LT::DataDefinition, qfive::kDataDefinition),
                    "Data definition=    "),
            column("Column 1=           ", qfive::kData.Row1, qfive::kData.Col1, 7),
            column("Column 2=           ", qfive::kData.Row1, qfive::kData.Col1 + 1, 7),
            column("Column 3=           ", qfive::kData.Row1, qfive::kData.Col1 + 2, 7)};
}

// The keys of census 1 and then census 2, each as month code, year and children-ever-born column.
std::vector<KeyLine> fertcb() {
    using namespace ::kalv::app::fertcb;
    return {kTitle,
            code("Month of Census 1=  ", &W::ComboVariableMonth1, LT::Month, kMonth1),
            text("Year of Census 1=   ", kYear1),
            column("Children Ever Born1=", kEverBorn1),
            code("Month of Census 2=  ", &W::ComboVariableMonth2, LT::Month, kMonth2),
            text("Year of Census 2=   ", kYear2),
            column("Children Ever Born2=", kEverBorn2)};
}

// As FERTCB, with each census's fertility code and pattern column following its children-ever-born
// column.
std::vector<KeyLine> fertpf() {
    using namespace ::kalv::app::fertpf;
    return {kTitle,
            code("Month of Census 1=  ", &W::ComboVariableMonth1, LT::Month, kMonth1),
            text("Year of Census 1=   ", kYear1),
            column("Children Ever Born1=", kEverBorn1),
            code("Fertility Code 1=   ", &W::ComboVariableFertilityType1, LT::FertilityTabulation,
                 kTabulation1),
            column("Fertility Pattern 1=", kPattern1),
            code("Month of Census 2=  ", &W::ComboVariableMonth2, LT::Month, kMonth2),
            text("Year of Census 2=   ", kYear2),
            column("Children Ever Born2=", kEverBorn2),
            code("Fertility Code 2=   ", &W::ComboVariableFertilityType2, LT::FertilityTabulation,
                 kTabulation2),
            column("Fertility Pattern 2=", kPattern2)};
}

// Where an application holds the two enumerations that BENHR and CENCT write alike.
struct EnumerationKeyCells {
    // Fields in the order enumerationKeys writes them: census 1's month, year and population
    // block, then census 2's, then the deaths block.
    Cell month1, year1;
    CellRange population1;
    Cell month2, year2;
    CellRange population2, deaths;
};

// The open age group, then the date and population of each enumeration and the deaths between.
std::vector<KeyLine> enumerationKeys(Cell openAgeGroup, const EnumerationKeyCells& at) {
    // The open age group code comes first, before either census.
    return {code("Open Age Group=     ", &W::ComboVariableOAG, LT::OagDigits, openAgeGroup),
            code("Month of Census 1=  ", &W::ComboVariableMonth1, LT::Month, at.month1),
            text("Year of Census 1=   ", at.year1),
            column("Population Census 1=", at.population1),
            code("Month of Census 2=  ", &W::ComboVariableMonth2, LT::Month, at.month2),
            text("Year of Census 2=   ", at.year2),
            column("Population Census 2=", at.population2),
            column("Intercensal Deaths= ", at.deaths)};
}

// Used where a list is built in pieces, because a braced list cannot splice in another vector.
void append(std::vector<KeyLine>& keys, const std::vector<KeyLine>& more) {
    keys.insert(keys.end(), more.begin(), more.end());
}

std::vector<KeyLine> benhr() {
    using namespace ::kalv::app::benhr;
    std::vector<KeyLine> keys{kTitle};
    // The braced list fills EnumerationKeyCells in field order, so each layout cell must line up
    // with its field.
    append(keys, enumerationKeys(kOpenAgeGroup, {kMonth1, kYear1, kPopulation1, kMonth2, kYear2,
                                                 kPopulation2, kDeaths}));
    return keys;
}

// The data position is given as numbers rather than a layout block: 21 cells from (9, 1), with
// countLx 22.
std::vector<KeyLine> stable() {
    return {
        kTitle,
        code("Type of data=       ", &W::ComboVariableDataType, LT::DataType, stable::kDataType),
        code("Gender Code=        ", &W::ComboVariableSex, LT::Sex, stable::kSex),
        text("Rate Natural Incr=  ", stable::kGrowthRate),
        code("Output open age grp=", &W::ComboVariableOAG, LT::OagStr, stable::kOpenAgeGroup),
        byType("Data=               ", 9, 1, 21, 22)};
}

// The user-model keys are read under UserModel. The two population columns share the population
// block's first row; census 1 uses its first column and census 2 its last, 18 cells each.
std::vector<KeyLine> presto() {
    return {
        kTitle,
        code("Gender Code=        ", &W::ComboVariableSex, LT::Sex, presto::kSex),
        code("Region Code=        ", &W::ComboVariableRegion, LT::Family, presto::kFamily),
        text("Title of User Model=", presto::kUserModelTitle, U),
        columnFrom("Model Q(x,n)=       ", presto::kUserModelValues, 18, 0, U),
        text("Matched Value=      ", presto::kMatchedValue),
        code("Column Code=        ", &W::ComboVariableDataType, LT::Indicator, presto::kIndicator),
        text("Selected Age=       ", presto::kAge),
        text("Survivors to age 1= ", presto::kSurvivorsToAge1),
        text("Survivors to age 5= ", presto::kSurvivorsToAge5),
        code("Open Age Group=     ", &W::ComboVariableOAG, LT::OagDigits, presto::kOpenAgeGroup),
        code("Month of Census 1=  ", &W::ComboVariableMonth1, LT::Month, presto::kMonth1),
        text("Year of Census 1=   ", presto::kYear1),
        columnFrom("Population Census 1=", presto::kPopulations, 18),
        code("Month of Census 2=  ", &W::ComboVariableMonth2, LT::Month, presto::kMonth2),
        text("Year of Census 2=   ", presto::kYear2),
        column("Population Census 2=", presto::kPopulations.Row1, presto::kPopulations.Col2, 18)};
}

// Built in three parts: the mortality choice and sex, the shared enumeration keys, then the model
// keys, which are read under UserModel.
std::vector<KeyLine> cenct() {
    using namespace ::kalv::app::cenct;
    std::vector<KeyLine> keys{
        kTitle,
        code("Choice MLT, Deaths= ", &W::ComboVariableDataChoice, LT::Mortality, kMortalityInput),
        code("Gender Code=        ", &W::ComboVariableSex, LT::Sex, kSex)};
    append(keys, enumerationKeys(kOpenAgeGroup, {kMonth1, kYear1, kPopulation1, kMonth2, kYear2,
                                                 kPopulation2, kDeaths}));
    append(keys,
           {code("Region Code=        ", &W::ComboVariableRegion, LT::Family, kPattern),
            text("Title of User Model=", kUserModelTitle, U),
            column("Model Q(x,n)=       ", kUserModel, 0, U),
            text("Matched Value=      ", kModelValue),
            code("Column Code=        ", &W::ComboVariableDataType, LT::Indicator, kModelColumn),
            text("Selected Age=       ", kModelAge)});
    return keys;
}

// Start and end values sit in the initial and final rows of each series column. Each series runs
// 98 cells from the first period row with readMax 100, and the two migration series are of kind
// BlankColumn.
std::vector<KeyLine> projct() {
    const CellRange model = projct::kUserModel, base = projct::kBasePopulation,
                    fertility = projct::kFertilityPatterns, migration = projct::kMigrationPattern;
    const int initialRow = projct::kInitialRow, finalRow = projct::kFinalRow,
              periods = projct::kFirstPeriodRow;
    return {
        kTitle,
        text("Base Year=          ", projct::kBaseYear),
        code("Month at Base Year= ", &W::ComboVariableMonth1, LT::Month, projct::kBaseMonth),
        text("Day at Base Year=   ", projct::kBaseDay),
        text("End Year of Proj=   ", projct::kEndYear),
        text("Display every x yr= ", projct::kDisplayEvery),
        code("Open Age Group=     ", &W::ComboVariableOAG, LT::OagDigits, projct::kOpenAgeGroup),
        text("Sex Ratio at Birth= ", projct::kSexRatioAtBirth),
        code("Region Code=        ", &W::ComboVariableRegion, LT::Family, projct::kFamily),
        text("Title of User Model=", projct::kUserModelTitle, U),
        column("Model Q(x,n), Male= ", model.Row1, model.Col1, 18, 0, U),
        column("Model Q(x,n), Fem=  ", model.Row1, model.Col2, 18, 0, U),
        column("Base yr pop, males= ", base.Row1, base.Col1, 18),
        column("Base yr pop, fem=   ", base.Row1, base.Col2, 18),
        text("Starting TFR=       ", initialRow, projct::kTfrColumn),
        text("Ending TFR=         ", finalRow, projct::kTfrColumn),
        column("TFR series=         ", periods, projct::kTfrColumn, 98, 100),
        text("Starting E(0), M=   ", initialRow, projct::kMaleE0Column),
        text("Ending E(0), M=     ", finalRow, projct::kMaleE0Column),
        column("E(0) series, M=     ", periods, projct::kMaleE0Column, 98, 100),
        text("Starting E(0), F=   ", initialRow, projct::kFemaleE0Column),
        text("Ending E(0), F=     ", finalRow, projct::kFemaleE0Column),
        column("E(0) series, F=     ", periods, projct::kFemaleE0Column, 98, 100),
        column("Starting Fert Patt= ", fertility.Row1, fertility.Col1, 7),
        column("Ending Fertility P= ", fertility.Row1, fertility.Col2, 7),
        column("Migr Pattern, M=    ", migration.Row1, migration.Col1, 18),
        column("Migr Pattern, F=    ", migration.Row1, migration.Col2, 18),
        text("Starting Migr, M=   ", initialRow, projct::kMaleMigrationColumn),
        text("Ending Migr, M=     ", finalRow, projct::kMaleMigrationColumn),
        kind(column("Migration series,M= ", periods, projct::kMaleMigrationColumn, 98, 100),
             KeyKind::BlankColumn),
        text("Starting Migr, F=   ", initialRow, projct::kFemaleMigrationColumn),
        text("Ending Migr, F=     ", finalRow, projct::kFemaleMigrationColumn),
        kind(column("Migration series,F= ", periods, projct::kFemaleMigrationColumn, 98, 100),
             KeyKind::BlankColumn)};
}

// The twenty names in the order of the map's initialiser. DataFileApplications returns them in
// this order, while the map itself orders its keys by QString comparison.
constexpr std::array<const char*, 20> kNames = {"BENHR",  "BESTFT", "CEBCS",  "QFIVE",  "CENCT",
                                                "COMBIN", "COMPAR", "CORMOR", "FERTCB", "FERTPF",
                                                "ICM",    "LIFTB",  "MATCH",  "ORPHAN", "PRESTO",
                                                "PROJCT", "STABLE", "TIMSER", "UNABR",  "WIDOW"};

// Built on the first call and kept for the program's life. Being const, the vectors never change,
// so the spans that DataFileKeys returns keep pointing at the same elements.
const std::map<QString, std::vector<KeyLine>>& tables() {
    static const std::map<QString, std::vector<KeyLine>> t = {
        {"BENHR", benhr()},   {"BESTFT", bestft()}, {"CEBCS", cebcs()},   {"QFIVE", qfive()},
        {"CENCT", cenct()},   {"COMBIN", combin()}, {"COMPAR", compar()}, {"CORMOR", cormor()},
        {"FERTCB", fertcb()}, {"FERTPF", fertpf()}, {"ICM", icm()},       {"LIFTB", liftb()},
        {"MATCH", match()},   {"ORPHAN", orphan()}, {"PRESTO", presto()}, {"PROJCT", projct()},
        {"STABLE", stable()}, {"TIMSER", timser()}, {"UNABR", unabr()},   {"WIDOW", widow()}};
    return t;
}

template <std::size_t N>
QString lookup(const std::array<QString, N>& table, std::int32_t code) {
    // A code of -1 gives an empty label before any table is consulted.
    if (code == -1) return {};
    return entry(table, code);
}

}  // namespace

// An unknown name gives an empty span. Names are matched exactly, case included, against the
// twenty in kNames.
std::span<const KeyLine> DataFileKeys(const QString& application) {
    const auto& t = tables();
    const auto it = t.find(application);
    if (it == t.end()) return {};
    return it->second;
}

std::span<const char* const> DataFileApplications() { return kNames; }

// Every table except the two open-age-group tables goes through lookup into a program-wide name
// array, where -1 means no label.
QString CodeLabel(LabelTable table, std::int32_t code) {
    const Globals& g = globals();
    switch (table) {
        case LabelTable::None:
        // Choice codes, like keys without a table, have no label.
        case LabelTable::Choice:
            return {};
        case LabelTable::Sex:
            return lookup(g.SexNames, code);
        case LabelTable::Family:
            return lookup(g.ModelFamilyNames, code);
        case LabelTable::Month:
            return lookup(g.MonthNames, code);
        case LabelTable::DataType:
            return lookup(g.DataTypeNames, code);
        case LabelTable::Indicator:
            return lookup(g.IndicatorNames, code);
        case LabelTable::Respondent:
            return lookup(g.RespondentNames, code);
        case LabelTable::CebTabulation:
            return lookup(g.CebTabulationNames, code);
        case LabelTable::FertilityTabulation:
            return lookup(g.FertilityTabulationNames, code);
        case LabelTable::DataDefinition:
            return lookup(g.DataDefinitionNames, code);
        case LabelTable::Mortality:
            return lookup(g.MortalityInputNames, code);
        case LabelTable::LifeTableColumn:
            return lookup(g.LifeTableColumnNames, code);
        case LabelTable::OagDigits:
            // Digits with a plus sign: code 80 gives "80+".
            return code == -1 ? QString() : QString::number(code) + QStringLiteral("+");
        case LabelTable::OagStr:
            if (code == -1) return {};
            // Code 0 means the output keeps the input data's open age group; any other code goes
            // through Str with "+" appended.
            if (code == 0) return QStringLiteral("Same as input data");
            return Str(code) + QStringLiteral("+");
    }
    // Reached only for a value outside the enumerators handled above.
    return {};
}

}  // namespace kalv::app
