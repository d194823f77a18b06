// The program's settings files and its recent-file list, as the tests that plant files of
// another user's drive them: how each is read and written, and what a plant puts in one to see
// whether the program takes it.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "program/globals.h"
#include "program/settings.h"

namespace kalv::test {

// The settings files and the recent-file list: how each is read and written, and what nobody
// puts in one to see whether the program takes it.
struct SettingsFile {
    const char* what;
    QString name;
    const char* bytes;  // what nobody put there: every value applied, were it read
    std::function<void()> load;
    std::function<bool()> applied;  // whether anything of nobody's file was taken
    std::function<void()> write;
};
inline std::vector<SettingsFile> settingsFiles() {
    using kalv::app::globals;
    return {
        {"the options file", kalv::app::kOptionSetFile,
         "1 \r\n1 \r\n1 \r\n1 \r\n1 \r\n200 \r\n50 \r\n", kalv::app::LoadOptionSettings,
         [] { return globals().MaximizeWorksheets != 0 || globals().ColumnWidthScale != 100; },
         kalv::app::WriteOptionSettings},
        {"the colours file", kalv::app::kColorSetFile, "255 \r\n65280 \r\n",
         kalv::app::LoadColorSettings,
         [] { return globals().ProtectedCellColor == 255 || globals().InputCellColor == 65280; },
         kalv::app::WriteColorSettings},
        {"the file locations", kalv::app::kFileLocFile, "/home/nobody/\r\n/home/nobody/data/\r\n",
         kalv::app::LoadFileLocations,
         [] { return globals().DataFolder.contains(QStringLiteral("nobody")); },
         kalv::app::WriteFileLocations},
        {"the recent-file list", kalv::app::kRecentFilesFile,
         "/home/nobody/trap.kvl\r\n/home/nobody/trap.kvl\r\n", kalv::app::LoadRecentFiles,
         [] { return !globals().RecentFiles[1].isEmpty(); },
         [] { kalv::app::UpdateRecentFiles(QStringLiteral("/data/w.kvl")); }},
    };
}

// Makes the program keep its settings in `folder` and take `data` for its data folder.
inline void keepSettingsIn(const std::string& folder, const std::string& data) {
    using kalv::app::globals;
    globals() = kalv::app::Globals{};
    globals().ProgramFolder = globals().SystemFolder = QString::fromStdString(folder) + u'/';
    globals().DataFolder = QString::fromStdString(data) + u'/';
}

}  // namespace kalv::test
