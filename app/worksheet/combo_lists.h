// The combo cells of the application worksheets: the lists they offer ("#code;text|..."), and
// the one table of which cell of which application offers which list. The worksheet's
// before-edit handling picks a cell's list from it, and the paste commands ask it which cells
// they must never overwrite, so both always agree.
#pragma once

#include <QString>
#include <span>

namespace kalv::app {

enum class ComboListId {
    OpenAgeList60,
    OpenAgeList65,
    OutputOpenAgeList,
    MonthList,
    SexList,
    SexListWithBoth,
    FamilyListWithNew,
    FamilyList0To9,
    FamilyList1To9,
    FamilyListAll,
    QOrMList,
    DataTypeList,
    IndicatorList,
    MortalityInputList,
    AdultInputList,
    ChildInputList,
    TabulationList,
    BirthTabulationList,
    DataDefinitionList,
    RespondentList,
    LifeTableColumnList,
    DataPointsList,
    // The selector list that a run leaves in the worksheet's ComboFill (MATCH's tables,
    // PROJCT's years).
    ComboFill,
};

// The text of a fixed list; "" for ComboFill, whose text is the worksheet's.
QString ComboListText(ComboListId id);

struct ComboCell {
    int comboCode;  // the application code
    int row;
    int col;
    ComboListId list;
};

// Every combo cell of every application, application by application in the order the
// before-edit handling tests them.
std::span<const ComboCell> ComboCellTable();

// The list a worksheet with this combo code offers at a cell: "" for a cell that is no combo
// cell and for combo code 0; a selector cell offers `comboFill` as it stands.
QString ComboListForCell(int comboCode, int row, int col, const QString& comboFill);

// Whether the cell is a combo cell of the application, whatever its list holds at the moment
// (a selector cell counts before any run has filled it). False for combo code 0 and for any
// code, row or column that the table does not name.
bool CheckIfComboBox(int comboCode, int row, int col);

}  // namespace kalv::app
