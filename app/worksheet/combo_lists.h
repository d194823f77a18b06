// The combo cells of the application worksheets: the lists they offer ("#code;text|..."), and
// which cell of which application offers which list. Each application names its combo cells
// beside its layout and registers them here under its combo code; the worksheet's before-edit
// handling picks a cell's list from them, and the paste commands ask them which cells they must
// never overwrite, so both always agree.
#pragma once

#include <QString>
#include <span>
#include <vector>

#include "worksheet/worksheet_model.h"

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

// A combo cell of one application's worksheet and the list it offers.
struct ApplicationComboCell {
    Cell cell;
    ComboListId list;
};

// Registers an application's combo cells under its combo code (1 to 20), once, from static
// storage; the cells must outlive the program's use of them.
struct ComboCellRegistration {
    ComboCellRegistration(int comboCode, std::span<const ApplicationComboCell> cells);
};

#define KALV_APPLICATION_COMBO_CELLS(APP, comboCode, cells) \
    static const ::kalv::app::ComboCellRegistration kalvComboCells_##APP(comboCode, cells)

struct ComboCell {
    int comboCode;  // the application code
    int row;
    int col;
    ComboListId list;
};

// Every registered combo cell of every application, by combo code.
std::vector<ComboCell> ComboCellTable();

// The list a worksheet with this combo code offers at a cell: "" for a cell that is no combo
// cell and for combo code 0; a selector cell offers `comboFill` as it stands.
QString ComboListForCell(int comboCode, int row, int col, const QString& comboFill);

// Whether the cell is a combo cell of the application, whatever its list holds at the moment
// (a selector cell counts before any run has filled it). False for combo code 0 and for any
// code, row or column that the table does not name.
bool CheckIfComboBox(int comboCode, int row, int col);

}  // namespace kalv::app
