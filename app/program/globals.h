// The program-wide state: every value that lives for the whole process, under the names the
// rest of the program uses, with its starting value. Start-up (Main) sets them in order; the
// settings files then replace the options. Flags are plain bools here.
//
// Index ranges follow the tables' own numbering: an array indexed 1 to 25 has 26 entries and
// entry 0 stays unused, so `ActiveFileList[1]` is the first entry.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "common/colour.h"
#include "common/run_error.h"

namespace kalv::app {

class ProgramWindow;

struct Globals {
    // Process state, in the order start-up sets it.
    double TwipsPerPixel = 15.0;
    std::int32_t PendingWindowState = -1;  // 0 normal, 1 minimised, 2 maximised; -1 none
    std::int32_t WelcomeTick = 0;
    std::int32_t FocusContext = 0;  // 0 none, 1 worksheet grid, 2 report viewer
    bool RecentListChanged = false;
    std::int32_t RecentFileToOpen = 0;  // 0: File Open shows its dialog; 1-4 a recent file
    std::int32_t LegacyChartType = 3;
    std::int32_t ChartKindForIcon = 1;  // the row of kChartKinds, from 1 (line)
    bool PopupEditMenuFlag = false;
    bool FindRequestFlag = false;
    QString FindText;
    bool FindInWorksheet = false;
    bool FindInDocOutput = false;
    bool FindWholeWord = false;
    bool FindMatchCase = false;
    std::int32_t ProtectedCellColor = RGB(230, 230, 200);  // 13166310
    std::int32_t InputCellColor = RGB(247, 247, 238);      // 15661047
    std::int32_t ThemeColorDefault = RGB(230, 230, 200);
    std::int32_t ThemeInputColor = RGB(247, 247, 238);
    std::int32_t ThemeColorLow = RGB(239, 239, 220);     // 14479343
    std::int32_t ThemeColorMedium = RGB(235, 235, 210);  // 13822955
    std::int32_t ThemeColorHigh = RGB(224, 224, 188);    // 12378336
    std::int32_t MaximizeWorksheets = 0;
    std::int16_t MaximizeDescriptions = 0;
    std::int16_t MaximizeOutput = 0;
    std::int16_t PrintWithoutShading = 0;
    std::int16_t NoStartupHelp = 0;
    std::int32_t ColumnWidthScale = 100;  // percent of the standard column width
    std::int32_t PctShowDocOutput = 100;  // percent of a worksheet window for its output
    std::int32_t UntitledCounter = 0;
    bool StartupHelpOpen = true;
    // Folders end in "/".
    QString SystemFolder;   // holds "FileLoc.txt"
    QString ProgramFolder;  // data files, settings files, "output.res"
    QString DataFolder;     // default folder of worksheet data files
    std::int32_t WelcomeCloseCount = 0;
    std::int32_t BackgroundShown = 0;
    std::array<QString, 26> ActiveFileList;  // 1 to 25; "" is a free entry
    std::int32_t CurrentCommentIndex = 0;
    std::array<QString, 51> CommentTexts;  // 0 to 50; slot 0 is never assigned
    std::array<bool, 51> CommentSlotUsed{};
    std::int32_t PageSelectionOK = 0;
    double FirstPageToPrint = 1;
    double LastPageToPrint = 1;

    // Left at zero or empty by start-up.
    std::int32_t FileListStatus = 0;
    QString CurrentInputFile;     // set by the main window's load
    QString SelectedApplication;  // short name from the choosers; "NONE" when cancelled
    QString RunInputFile;
    std::int32_t DocumentKind = 0;

    // Recent files, entry 1 newest; "" marks a free entry.
    std::array<QString, 5> RecentFiles;       // 1 to 4
    std::array<QString, 5> RecentFileLabels;  // 1 to 4

    // Positions in twips that the main window's resize keeps for its centred children.
    std::int32_t BackgroundTop = 0;
    std::int32_t BackgroundLeft = 0;
    std::int32_t CentredTop = 0;
    std::int32_t CentredLeft = 0;

    // Tables built once by the main window's load.
    // Input cells in Tab order per application code 0 to 20, entries 0 to 1015.
    std::array<std::array<std::int32_t, 1016>, 21> TabOrderTable{};
    // Print rectangle per application code 0 to 20: fields 1 first row, 2 first column,
    // 3 last row, 4 last column.
    std::array<std::array<std::int16_t, 5>, 21> PrintAreaTable{};

    // Buffers of the data-file readers, entries 1 to 125.
    std::array<double, 126> KeyNumbers{};
    std::array<QString, 126> KeyStrings;
    std::array<bool, 126> KeyBlanks{};
    QString GridCellsText;

    // Public members of the main window that other subsystems use.
    std::int32_t FindPointer = 0;
    std::int32_t FindPointerPrevious = 0;
    std::int32_t FindCellPointer = 0;
    std::int32_t FindCellPointerPrevious = 0;
    QString RunChoice;  // short name of the application being run
    QString TmpStr;     // line buffer of the data-file readers
    std::int32_t flagSelectionBlock = 0;
    std::int32_t flagNumRow = 0;
    std::int32_t flagNumCol = 0;
    std::int32_t SaveAllFlag = 0;

    // Label tables, filled by start-up and only read afterwards. Codes a table does not name
    // hold "".
    std::array<QString, 4> SexNames;                  // 1 to 3
    std::array<QString, 3> RespondentNames;           // 1 to 2
    std::array<QString, 19> ModelFamilyNames;         // 0 to 18
    std::array<QString, 13> MonthNames;               // 1 to 12
    std::array<QString, 4> DataTypeNames;             // 1 to 3
    std::array<QString, 5> IndicatorNames;            // 1 to 4
    std::array<QString, 5> MatchIndicatorNames;       // 1 to 4
    std::array<QString, 3> QOrMNames;                 // 0 to 1; entry 2 stays ""
    std::array<QString, 3> AdultInputNames;           // 1 to 2
    std::array<QString, 3> ChildInputNames;           // 1 to 2
    std::array<QString, 10> LifeTableColumnNames;     // 1 to 9
    std::array<QString, 3> FertilityTabulationNames;  // 1 to 2
    std::array<QString, 3> CebTabulationNames;        // 1 to 2
    std::array<QString, 3> MortalityInputNames;       // 1 to 2
    std::array<QString, 6> DataDefinitionNames;       // 1 to 5

    // The main window, once start-up has created it.
    ProgramWindow* MainForm = nullptr;
};

// The one instance.
Globals& globals();

// Fills the label tables.
void fillLabelTables(Globals& g);

// An entry of a table by index; error 9 (Subscript out of range) outside the table.
template <class T, std::size_t N>
const T& entry(const std::array<T, N>& table, long long index) {
    if (index < 0 || index >= static_cast<long long>(N)) raiseError(err::SubscriptOutOfRange);
    return table[static_cast<std::size_t>(index)];
}
template <class T, std::size_t N>
T& entry(std::array<T, N>& table, long long index) {
    if (index < 0 || index >= static_cast<long long>(N)) raiseError(err::SubscriptOutOfRange);
    return table[static_cast<std::size_t>(index)];
}

}  // namespace kalv::app
