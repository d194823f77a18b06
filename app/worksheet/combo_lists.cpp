/*
 * Provides the fixed option lists that worksheet combo cells offer, and a registry recording, for
 * each combo code 1 to 20, which cells are combo cells and which list each one offers.
 * ComboCellRegistration objects fill the registry, one span of cells per code. ComboListForCell,
 * CheckIfComboBox and ComboCellTable read it, so the registrations have to have run before these
 * are called, or they find no cells. A cell's list is either one of ComboListText's fixed texts
 * or, for ComboFill, text the caller supplies.
 */
#include "worksheet/combo_lists.h"

#include <array>

namespace kalv::app {

// Gives the fixed text of a list: entries joined by '|', each made of '#', the code, ';' and the
// label shown. ComboFill has no fixed text, so it, like any value outside the listed cases, yields
// an empty string.
QString ComboListText(ComboListId id) {
    switch (id) {
            // BENHR
        case ComboListId::OpenAgeList60:
            return QStringLiteral("#60;60+|#65;65+|#70;70+|#75;75+|#80;80+|#85;85+");
            // CENCT, PRESTO, PROJCT
        case ComboListId::OpenAgeList65:
            return QStringLiteral("#65;65+|#70;70+|#75;75+|#80;80+|#85;85+");
            // LIFTB, STABLE
        case ComboListId::OutputOpenAgeList:
            return QStringLiteral(
                "#0;Same as input "
                "data|#60;60+|#65;65+|#70;70+|#75;75+|#80;80+|#85;85+|#90;90+|#95;95+|#100;100+");
            // BENHR, CEBCS, CENCT, FERTCB, FERTPF, ORPHAN, PRESTO, PROJCT, WIDOW, QFIVE
        case ComboListId::MonthList:
            return QStringLiteral(
                "#1;January|#2;February|#3;March|#4;April|#5;May|#6;June|#7;July|#8;August|#9;"
                "September|#10;October|#11;November|#12;December");
            // BESTFT, CENCT, COMBIN, COMPAR, LIFTB, MATCH, PRESTO, STABLE, CORMOR, TIMSER
        case ComboListId::SexList:
            return QStringLiteral("#1;Males|#2;Females");
            // QFIVE
        case ComboListId::SexListWithBoth:
            return QStringLiteral("#1;Males|#2;Females|#3;Both sexes");
            // BESTFT
        case ComboListId::FamilyListWithNew:
            // Codes need not run on: this list jumps from 5 to 10 and leaves 6 to 9 out, so a code
            // is not an entry's position.
            return QStringLiteral(
                "#0;User-Defined Model|#1;Orvanta Latin American|#2;Orvanta Chilean|#3;Orvanta "
                "South Asian|#4;Orvanta Far East Asian|#5;Orvanta General|#10;New Orvanta Latin "
                "American|#11;New Orvanta Chilean|#12;New Orvanta South Asian|#13;New Orvanta Far "
                "East Asian|#14;New Orvanta General|#15;New Coale-Demeny West|#16;New Coale-Demeny "
                "North|#17;New Coale-Demeny East|#18;New Coale-Demeny South");
            // CENCT, PRESTO, PROJCT
        case ComboListId::FamilyList0To9:
            return QStringLiteral(
                "#0;User-Defined Model|#1;Orvanta Latin American|#2;Orvanta Chilean|#3;Orvanta "
                "South Asian|#4;Orvanta Far East Asian|#5;Orvanta General|#6;Coale-Demeny "
                "West|#7;Coale-Demeny North|#8;Coale-Demeny East|#9;Coale-Demeny South");
            // COMBIN
        case ComboListId::FamilyList1To9:
            return QStringLiteral(
                "#1;Orvanta Latin American|#2;Orvanta Chilean|#3;Orvanta South Asian|#4;Orvanta "
                "Far East Asian|#5;Orvanta General|#6;Coale-Demeny West|#7;Coale-Demeny "
                "North|#8;Coale-Demeny East|#9;Coale-Demeny South");
            // MATCH, TIMSER
        case ComboListId::FamilyListAll:
            return QStringLiteral(
                "#0;User-Defined Model|#1;Orvanta Latin American|#2;Orvanta Chilean|#3;Orvanta "
                "South Asian|#4;Orvanta Far East Asian|#5;Orvanta General|#6;Coale-Demeny "
                "West|#7;Coale-Demeny North|#8;Coale-Demeny East|#9;Coale-Demeny South|#10;New "
                "Orvanta Latin American|#11;New Orvanta Chilean|#12;New Orvanta South "
                "Asian|#13;New Orvanta Far East Asian|#14;New Orvanta General|#15;New Coale-Demeny "
                "West|#16;New Coale-Demeny North|#17;New Coale-Demeny East|#18;New Coale-Demeny "
                "South");
            // BESTFT
        case ComboListId::QOrMList:
            // The same two labels carry codes 0 and 1 here but 1 and 2 in DataTypeList, so each
            // list's codes stand on their own.
            return QStringLiteral("#0;q(x,n)|#1;m(x,n)");
            // COMPAR, LIFTB, STABLE
        case ComboListId::DataTypeList:
            return QStringLiteral("#1;q(x,n)|#2;m(x,n)|#3;l(x)");
            // CENCT, MATCH, PRESTO, CORMOR, TIMSER
        case ComboListId::IndicatorList:
            return QStringLiteral("#1;m(x,n)|#2;q(x,n)|#3;l(x)|#4;e(x)");
            // CENCT
        case ComboListId::MortalityInputList:
            return QStringLiteral("#1;Model Life Table|#2;Intercensal Deaths");
            // COMBIN
        case ComboListId::AdultInputList:
            return QStringLiteral("#1;e(20)|#2;q(15,n)");
            // COMBIN
        case ComboListId::ChildInputList:
            return QStringLiteral("#1;l(1) and l(5)|#2;q(1) and q(5)");
            // CEBCS
        case ComboListId::TabulationList:
            return QStringLiteral("#1;By Age of Mother|#2;By Duration of Marriage");
            // FERTPF
        case ComboListId::BirthTabulationList:
            return QStringLiteral("#1;birth of child|#2;enumeration");
            // QFIVE
        case ComboListId::DataDefinitionList:
            return QStringLiteral(
                "#1;Number of children ever born, number of children surviving and number of women "
                "    |#2;Number of children ever born, number of children dead and number of women "
                "            |#3;Number of children surviving, number of children dead and number "
                "of women             |#4;Average number of children ever born and proportion of "
                "children dead     |#5;Average number of children ever born and average number of "
                "children surviving       ");
            // WIDOW
        case ComboListId::RespondentList:
            return QStringLiteral(
                "#1;Male Respondents (for female life table)|#2;Female Respondents (for male life "
                "table)");
            // TIMSER
        case ComboListId::LifeTableColumnList:
            return QStringLiteral(
                "#1;m(x,n)|#2;q(x,n)|#3;l(x)|#4;d(x,n)|#5;L(x,n)|#6;S(x,n)|#7;T(x)|#8;e(x)|#9;a(x,"
                "n)");
            // TIMSER
        case ComboListId::DataPointsList:
            // Here too the code differs from its label: code 3 is labelled 1000.
            return QStringLiteral("#1;100|#2;500|#3;1000|#4;1250|#5;1500|#6;2000|#7;5000|#8;10000");
        case ComboListId::ComboFill:
            break;
    }
    return {};
}

namespace {

// The combo cells of combo codes 0 to 20; code 0 offers none.
constexpr int kComboCodes = 21;
// The array is made at its first use inside the function. A registration run from another file's
// static initialiser therefore finds it constructed, whatever the order of initialisation. Slot 0
// is never filled.
std::array<std::span<const ApplicationComboCell>, kComboCodes>& registeredComboCells() {
    static std::array<std::span<const ApplicationComboCell>, kComboCodes> cells;
    return cells;
}

// Searches the code's cells in order and returns the first one with the same row and column. A
// code outside 1 to 20, or one never registered, finds nothing.
const ApplicationComboCell* findCell(int comboCode, int row, int col) {
    if (comboCode < 1 || comboCode >= kComboCodes) return nullptr;
    for (const ApplicationComboCell& c : registeredComboCells()[std::size_t(comboCode)]) {
        if (c.cell == Cell{row, col}) return &c;
    }
    return nullptr;
}

}  // namespace

// Keeps only a view of the caller's cells, so their array must live as long as lookups may run. A
// code outside 1 to 20 is ignored, and registering a code again replaces its earlier cells.
ComboCellRegistration::ComboCellRegistration(int comboCode,
                                             std::span<const ApplicationComboCell> cells) {
    if (comboCode >= 1 && comboCode < kComboCodes)
        registeredComboCells()[std::size_t(comboCode)] = cells;
}

// Lists the cells by code from 1 up and, within a code, in registered order. For example, two
// cells registered for code 3 give two rows with code 3, placed after all of code 2's rows.
std::vector<ComboCell> ComboCellTable() {
    std::vector<ComboCell> table;
    for (int code = 1; code < kComboCodes; ++code) {
        for (const ApplicationComboCell& c : registeredComboCells()[std::size_t(code)])
            table.push_back({code, c.cell.Row, c.cell.Col, c.list});
    }
    return table;
}

// An unregistered cell gets an empty string, and a ComboFill cell gets the caller's comboFill text
// instead of a fixed list.
QString ComboListForCell(int comboCode, int row, int col, const QString& comboFill) {
    const ApplicationComboCell* c = findCell(comboCode, row, col);
    if (!c) return {};
    return c->list == ComboListId::ComboFill ? comboFill : ComboListText(c->list);
}

// True for any registered cell, whichever list it offers, ComboFill included.
bool CheckIfComboBox(int comboCode, int row, int col) {
    return findCell(comboCode, row, col) != nullptr;
}

}  // namespace kalv::app
