#include "worksheet/combo_lists.h"

#include <array>

namespace kalv::app {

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
            return QStringLiteral("#1;100|#2;500|#3;1000|#4;1250|#5;1500|#6;2000|#7;5000|#8;10000");
        case ComboListId::ComboFill:
            break;
    }
    return {};
}

namespace {

using L = ComboListId;

// Application by application (codes 1, 2, 3, 18, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 17,
// 19, 20; ICM and UNABR have none), each application's cells in the order they are tested.
constexpr std::array<ComboCell, 60> kComboCells{{
    // BENHR
    {1, 3, 2, L::OpenAgeList60},
    {1, 7, 1, L::MonthList},
    {1, 7, 2, L::MonthList},
    // BESTFT
    {2, 3, 2, L::SexList},
    {2, 4, 2, L::FamilyListWithNew},
    {2, 6, 2, L::QOrMList},
    // CEBCS
    {3, 5, 1, L::MonthList},
    {3, 7, 1, L::TabulationList},
    // QFIVE
    {18, 3, 2, L::MonthList},
    {18, 5, 2, L::SexListWithBoth},
    {18, 8, 2, L::DataDefinitionList},
    // CENCT
    {4, 9, 2, L::OpenAgeList65},
    {4, 14, 1, L::MonthList},
    {4, 14, 2, L::MonthList},
    {4, 8, 2, L::SexList},
    {4, 8, 6, L::FamilyList0To9},
    {4, 14, 5, L::IndicatorList},
    {4, 5, 5, L::MortalityInputList},
    // COMBIN
    {5, 3, 2, L::SexList},
    {5, 4, 2, L::FamilyList1To9},
    {5, 5, 2, L::AdultInputList},
    {5, 6, 2, L::ChildInputList},
    // COMPAR
    {6, 3, 2, L::SexList},
    {6, 4, 2, L::DataTypeList},
    // FERTCB
    {7, 6, 1, L::MonthList},
    {7, 6, 6, L::MonthList},
    // FERTPF
    {8, 6, 1, L::MonthList},
    {8, 32, 1, L::MonthList},
    {8, 9, 1, L::BirthTabulationList},
    {8, 35, 1, L::BirthTabulationList},
    // LIFTB
    {10, 3, 2, L::SexList},
    {10, 4, 2, L::DataTypeList},
    {10, 5, 2, L::OutputOpenAgeList},
    // MATCH
    {11, 3, 2, L::SexList},
    {11, 4, 2, L::FamilyListAll},
    {11, 9, 2, L::IndicatorList},
    {11, 3, 7, L::ComboFill},
    // ORPHAN
    {12, 3, 2, L::MonthList},
    // PRESTO
    {13, 3, 2, L::SexList},
    {13, 4, 2, L::FamilyList0To9},
    {13, 9, 2, L::IndicatorList},
    {13, 22, 2, L::OpenAgeList65},
    {13, 18, 2, L::MonthList},
    {13, 20, 2, L::MonthList},
    // PROJCT
    {14, 4, 3, L::MonthList},
    {14, 9, 3, L::OpenAgeList65},
    {14, 11, 3, L::FamilyList0To9},
    {14, 3, 20, L::ComboFill},
    // STABLE
    {15, 3, 2, L::SexList},
    {15, 4, 2, L::DataTypeList},
    {15, 6, 2, L::OutputOpenAgeList},
    // WIDOW
    {17, 3, 1, L::RespondentList},
    {17, 4, 1, L::MonthList},
    // CORMOR
    {19, 4, 2, L::SexList},
    {19, 9, 2, L::IndicatorList},
    // TIMSER
    {20, 3, 2, L::SexList},
    {20, 4, 2, L::FamilyListAll},
    {20, 9, 2, L::IndicatorList},
    {20, 12, 2, L::LifeTableColumnList},
    {20, 17, 2, L::DataPointsList},
}};

const ComboCell* findCell(int comboCode, int row, int col) {
    if (comboCode == 0) return nullptr;
    for (const ComboCell& c : kComboCells) {
        if (c.comboCode == comboCode && c.row == row && c.col == col) return &c;
    }
    return nullptr;
}

}  // namespace

std::span<const ComboCell> ComboCellTable() { return kComboCells; }

QString ComboListForCell(int comboCode, int row, int col, const QString& comboFill) {
    const ComboCell* c = findCell(comboCode, row, col);
    if (!c) return {};
    return c->list == ComboListId::ComboFill ? comboFill : ComboListText(c->list);
}

bool CheckIfComboBox(int comboCode, int row, int col) {
    return findCell(comboCode, row, col) != nullptr;
}

}  // namespace kalv::app
