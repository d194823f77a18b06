// The key lines of the worksheet data files of all twenty applications, after the five header
// lines: one table per application, read by the writer (what to write and from where) and by
// File Open (what to read back and where to put it). Readers take lines by position, so a
// table's order and its value counts are the file format.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "worksheet/worksheet.h"

namespace kalv::app {

// How a line's value is written and read back.
enum class KeyKind {
    Text,          // one cell's text, untrimmed
    Code,          // a combo member as a plain decimal integer
    Column,        // `count` cells of one column, trimmed, joined by ","
    ColumnByType,  // as Column; `countLx` cells when ComboVariableDataType is above 2
    IcmNumbers,    // ICM: three cells as numbers in the number text form
    TextColumn,    // as Column, read back as texts (TIMSER's labels)
    BlankColumn,   // as Column, read back keeping empty items apart from zeros
};

// The label table a code entry looks its label up in.
enum class LabelTable {
    None,
    Sex,
    Family,
    Month,
    DataType,
    Indicator,
    Respondent,
    CebTabulation,
    FertilityTabulation,
    DataDefinition,
    Mortality,
    LifeTableColumn,
    OagDigits,  // not a table: the code in digits and "+", empty for -1
    OagStr,     // not a table: Str(code) and "+", empty for -1, "Same as input data" for 0
    Choice,     // COMBIN's choices: 2 stays 2, anything else is 1; label from `choiceTable`
};

// When File Open writes a line's value into the worksheet.
enum class ReadWhen {
    Always,
    UserModel,  // only when ComboVariableRegion is 0 (the line is read either way)
    Never,      // read and dropped (the reader's own hook handles it)
};

struct KeyLine {
    const char* key = "";  // always 20 characters
    KeyKind kind = KeyKind::Text;
    int row = 0, col = 0;                       // the cell, or the first cell of a column
    int count = 0;                              // cells of a column
    int countLx = 0;                            // ColumnByType: cells with l(x) data
    std::int32_t Worksheet::*member = nullptr;  // Code lines
    // Reading back.
    LabelTable label = LabelTable::None;
    int labelRow = -1, labelCol = -1;
    int readMax = 0;  // at most this many values of a list are placed; 0 means `count`
    ReadWhen when = ReadWhen::Always;
    bool sinceMinor3 = false;  // missing from files of minor version 0 to 2
    // Key that the save on closing spells differently; nullptr when it is the same.
    const char* closingKey = nullptr;
};

// The keys of the five header lines, as the writer spells them (20 characters each).
inline constexpr std::array<const char*, 5> kHeaderKeys = {
    "Version=            ", "Application name=   ", "When last updated=  ", "Comments =          ",
    "Grid Cells=         "};

// The key lines of an application's short name (exact, case-sensitive); empty for any other.
std::span<const KeyLine> DataFileKeys(const QString& application);

// The twenty names in the order the writer compares them.
std::span<const char* const> DataFileApplications();

// The label of a code by a table: "" for -1; error 9 outside the table.
QString CodeLabel(LabelTable table, std::int32_t code);

}  // namespace kalv::app
