// The settings files that hold paths keep any path a Linux system has, and still read the
// lists written in Windows-1252; a settings file that no settings file can be is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <iostream>

#include "../common/child_process.h"
#include "common/message_box.h"
#include "common/text_file.h"
#include "program/globals.h"
#include "program/settings.h"
#include "../shell/shell_test_support.h"

using namespace kalv::app;
using kalv::test::ProgramEnvironment;

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Returns the file's bytes as they are on disk, undecoded, so a test can check which encoding was
// written.
std::string readPathSetting(const QString& path) {
    return kalv::test::readFile(path.toStdString());
}

void write(const QString& path, const std::string& bytes) {
    kalv::test::writeFile(path.toStdString(), bytes);
}

// Entries 1 to 4 of the list, in order; slot 0 is not looked at.
QStringList recentPaths() {
    QStringList l;
    for (int n = 1; n <= 4; ++n) l << globals().RecentFiles[n];
    return l;
}

}  // namespace

TEST(PathSettings, RecentFilesKeepPathsOutsideWindows1252) {
    ProgramEnvironment env;
    globals() = Globals{};
    env.useFolders();
    RecordedMessageBoxes boxes;
    const QStringList paths = {u("/home/ana/caf\u00e9.kvl"), u("/d/\U0001F4CA.kvl"),
                               u("/tmp/\u0395\u03bb\u03bb\u03ac\u03b4\u03b1/data.kvl"),
                               u("/home/ana/\u65e5\u672c\u8a9e.kvl")};
    // Each update puts its path first, so the path added last ends up as entry 1 and the first
    // path added ends up as entry 4.
    for (const QString& p : paths) UpdateRecentFiles(p);
    const QStringList newestFirst = {paths[3], paths[2], paths[1], paths[0]};
    EXPECT_EQ(recentPaths(), newestFirst);
    // The file is UTF-8.
    EXPECT_EQ(readPathSetting(env.programFolder + kRecentFilesFile)
                  .substr(0, std::string("/home/ana/\u65e5\u672c\u8a9e.kvl\r\n").size()),
              "/home/ana/\u65e5\u672c\u8a9e.kvl\r\n");

    // With fresh globals before loading, the check comes from the file alone and not from what the
    // updates left in memory.
    globals() = Globals{};
    env.useFolders();
    LoadRecentFiles();
    EXPECT_EQ(recentPaths(), newestFirst);
    // The label is the whole path here: at 17 characters it is under the 26 at which
    // RecentFileLabel starts to shorten.
    EXPECT_EQ(globals().RecentFileLabels[1], paths[3]);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(PathSettings, ALineThatIsNotUtf8ReadsAsWindows1252) {
    ProgramEnvironment env;
    // A list written in Windows-1252 by an earlier version, one written in UTF-8, and one that
    // mixes the two line by line.
    const struct {
        const char* name;
        std::string bytes;
        QStringList paths;
    } cases[] = {
        {"Windows-1252",
         "/home/ana/caf\xe9.kvl\r\n/home/ana/caf\xe9.kvl\r\n/\x80uro/x.kvl\r\nx\r\n",
         {u("/home/ana/caf\u00e9.kvl"), u("/\u20acuro/x.kvl"), {}, {}}},
        {"UTF-8", "/d/\xc3\xa9t\xc3\xa9.kvl\r\nl\r\n", {u("/d/\u00e9t\u00e9.kvl"), {}, {}, {}}},
        {"mixed",
         "/d/\xc3\xa9t\xc3\xa9.kvl\r\nl\r\n/d/\xe9t\xe9.kvl\r\nl\r\n",
         {u("/d/\u00e9t\u00e9.kvl"), u("/d/\u00e9t\u00e9.kvl"), {}, {}}},
    };
    // Fresh globals and folders for each case, so nothing read in one case shows in the next.
    for (const auto& c : cases) {
        globals() = Globals{};
        env.useFolders();
        // Lines alternate path and label, so in the first case the repeated line is the first
        // path's label and the list holds two paths.
        write(env.programFolder + kRecentFilesFile, c.bytes);
        RecordedMessageBoxes boxes;
        LoadRecentFiles();
        // In the mixed case each line is decoded on its own, the UTF-8 one and the Windows-1252
        // one giving equal paths, and both are kept: reading drops no duplicates.
        EXPECT_EQ(recentPaths(), c.paths) << c.name;
        EXPECT_TRUE(boxes.shown.empty()) << c.name;
    }
}

TEST(PathSettings, FolderLocationsOutsideWindows1252) {
    ProgramEnvironment env;
    // The folder holds a KALVENO4 file because LoadFileLocations keeps its default program folder
    // when the folder named holds no program, as the no program file case in test_settings shows.
    const QString program = env.folder(u("\u7a0b\u5e8f/"));
    write(program + QStringLiteral("KALVENO4"), "");
    globals() = Globals{};
    env.useFolders();
    globals().ProgramFolder = program;
    globals().DataFolder = u("/home/\u0430\u043d\u044f/\u30c7\u30fc\u30bf/");
    WriteFileLocations();
    // The locations go to the system folder, both paths unquoted as UTF-8, each ending in CR LF.
    EXPECT_EQ(readPathSetting(env.systemFolder + kFileLocFile),
              (program + QStringLiteral("\r\n") + globals().DataFolder + QStringLiteral("\r\n"))
                  .toUtf8()
                  .toStdString());
    const Globals written = globals();

    globals() = Globals{};
    env.useFolders();
    RecordedMessageBoxes boxes;
    LoadFileLocations();
    EXPECT_EQ(globals().ProgramFolder, written.ProgramFolder);
    EXPECT_EQ(globals().DataFolder, written.DataFolder);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(PathSettings, ASettingsFileNoSettingsFileCanBeIsRefusedWithItsReadersMessage) {
    ProgramEnvironment env;
    globals() = Globals{};
    env.useFolders();
    // Each pair adds 15 bytes, and the loop stops only once the list is past kSettingsFileLimit,
    // so its size alone makes it unreadable.
    std::string longList;
    while (longList.size() <= std::size_t(kSettingsFileLimit)) longList += "/a.kvl\r\nlabel\r\n";
    write(env.programFolder + kRecentFilesFile, longList);
    // A FIFO at the option file's name is a file that is not regular; the test means nothing
    // unless mkfifo succeeds.
    ASSERT_EQ(::mkfifo((env.programFolder + kOptionSetFile).toLocal8Bit().constData(), 0644), 0);
    const QString access =
        QStringLiteral("error number is 75 and error message is:\nPath/File access error ");
    const std::vector<QString> expected = {
        QStringLiteral("Error handler was activated while opening list of most recently used "
                       "files,\n") +
            access + QStringLiteral("(the file is longer than any file of its kind: over 256 KB)"),
        QStringLiteral("Error handler was activated while opening Option selection file,\n") +
            access + QStringLiteral("(not a regular file)"),
    };
    // In a child: a reader that waited for the FIFO's writer would never come back.
    const int result = kalv::test::runInChild([&] {
        RecordedMessageBoxes boxes;
        LoadRecentFiles();
        LoadOptionSettings();
        // Passes only when both messages came, in this order, and the oversized list left entry 1
        // empty.
        if (boxes.prompts() == expected && globals().RecentFiles[1].isEmpty()) return 0;
        // A failing child prints what it got, since the parent sees only the value returned.
        for (const QString& prompt : boxes.prompts()) std::cerr << prompt.toStdString() << '\n';
        return 1;
    });
    EXPECT_EQ(result, 0);
}
