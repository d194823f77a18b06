// The settings files, the recent-file list and the stored window position.
#include <gtest/gtest.h>

#include "common/message_box.h"
#include "common/text_file.h"
#include "kalv/platform/registry.h"
#include "program/globals.h"
#include "program/settings.h"
#include "../shell/shell_test_support.h"

using namespace kalv::app;
using kalv::test::ProgramEnvironment;

namespace {

void write(const QString& path, const char* bytes) {
    kalv::test::writeFile(path.toStdString(), bytes);
}

// The file's raw bytes, for checking exactly what a writer produced.
std::string readSetting(const QString& path) { return kalv::test::readFile(path.toStdString()); }

}  // namespace

TEST(OptionSettings, LayoutsAndBadValues) {
    // The seven option values in the order the file holds them, compared as one so that a failure
    // shows every field.
    struct Options {
        int maxWorksheets, maxDescriptions, maxOutput, noShading, noStartupHelp, scale, pct;
        bool operator==(const Options&) const = default;
    };
    // What each field keeps when its line is missing or refused: every flag 0, the column scale
    // and the percentage 100.
    const Options defaults{0, 0, 0, 0, 0, 100, 100};
    // The cases show the rules: seven lines are read in order; an older six-line file has no
    // NoStartupHelp line, so its fifth and sixth values go to the scale and the percentage; fewer
    // lines leave the rest at their defaults; values are rounded half to even, 120.5 to 120 and
    // 21.5 to 22; a flag must be 0 or 1; the scale takes 75 and 250 but not 74 or 1000; the
    // percentage takes 15 but not 0 or 101.
    const struct {
        const char* name;
        const char* bytes;  // nullptr: no file
        Options expected;
    } cases[] = {
        {"missing", nullptr, defaults},
        {"empty", "", defaults},
        {"as written",
         " 1 \r\n 1 \r\n 0 \r\n 1 \r\n 1 \r\n 150 \r\n 40 \r\n",
         {1, 1, 0, 1, 1, 150, 40}},
        {"older six values",
         " 1 \r\n 0 \r\n 0 \r\n 1 \r\n 120 \r\n 60 \r\n",
         {1, 0, 0, 1, 0, 120, 60}},
        {"only three lines", " 1 \r\n 1 \r\n 1 \r\n", {1, 1, 1, 0, 0, 100, 100}},
        {"truncated in the last line",
         " 0 \r\n 0 \r\n 0 \r\n 0 \r\n 1 \r\n 80 \r\n 45",
         {0, 0, 0, 0, 1, 80, 45}},
        {"LF line ends", "1\n0\n1\n0\n1\n75\n15\n", {1, 0, 1, 0, 1, 75, 15}},
        {"halves to even",
         " 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 120.5 \r\n 21.5 \r\n",
         {0, 0, 0, 0, 0, 120, 22}},
        {"text where numbers belong",
         "yes\r\n 1 \r\nno\r\n 1 \r\n 0 \r\nwide\r\n 50 \r\n",
         {0, 1, 0, 1, 0, 100, 50}},
        {"too big for the setting",
         " 1 \r\n 99999 \r\n 0 \r\n 0 \r\n 0 \r\n 1E12 \r\n 30 \r\n",
         {1, 0, 0, 0, 0, 100, 30}},
        {"outside what the Options dialog accepts",
         " 7 \r\n -1 \r\n 0 \r\n 0 \r\n 1 \r\n 1000 \r\n 0 \r\n",
         {0, 0, 0, 0, 1, 100, 100}},
        {"just inside and just outside",
         " 1 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 74 \r\n 101 \r\n",
         {1, 0, 0, 0, 0, 100, 100}},
        {"limits",
         " 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 250 \r\n 15 \r\n",
         {0, 0, 0, 0, 0, 250, 15}},
        {"column scale that overflows an int",
         " 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 2147483647 \r\n 50 \r\n",
         {0, 0, 0, 0, 0, 100, 50}},
        {"older layout, column scale that overflows an int",
         " 1 \r\n 0 \r\n 0 \r\n 1 \r\n 2147483647 \r\n 60 \r\n",
         {1, 0, 0, 1, 0, 100, 60}},
    };
    // Each case gets its own environment, so a file written by one case is gone in the next.
    for (const auto& c : cases) {
        ProgramEnvironment env;
        globals() = Globals{};
        env.useFolders();
        if (c.bytes) write(env.programFolder + kOptionSetFile, c.bytes);
        RecordedMessageBoxes boxes;
        LoadOptionSettings();
        const Globals& g = globals();
        const Options got{g.MaximizeWorksheets,  g.MaximizeDescriptions, g.MaximizeOutput,
                          g.PrintWithoutShading, g.NoStartupHelp,        g.ColumnWidthScale,
                          g.PctShowDocOutput};
        // A refused or unreadable value, even one past an int's range, resets only its own field:
        // in the older layout with 2147483647 for the scale, the percentage 60 is still read.
        EXPECT_EQ(got, c.expected) << c.name;
        // Bad values are dropped silently: no case may show a message.
        EXPECT_TRUE(boxes.shown.empty()) << c.name;
    }
}

TEST(ColorSettings, ColoursAndBadValues) {
    // The colours each field falls back to when its line is missing or refused.
    const std::int32_t p0 = 13166310, i0 = 15661047;
    // From the cases: a colour must be a whole number from 0 to 16777215, in any form that gives
    // one (1.5E3 is read as 1500, while 1.5 is refused); a bad first line still lets the second
    // line be read; and equal colours, or a protected colour equal to the input default when the
    // input line is missing, reset both fields to their defaults.
    const struct {
        const char* name;
        const char* bytes;
        std::int32_t protectedColour, inputColour;
    } cases[] = {
        {"missing", nullptr, p0, i0},
        {"empty", "", p0, i0},
        {"both", " 12378336 \r\n 15661047 \r\n", 12378336, 15661047},
        {"truncated", " 255 \r\n", 255, i0},
        {"text", "red\r\n 100 \r\n", p0, 100},
        {"out of range", "-5 \r\n 16777216 \r\n", p0, i0},
        {"white and black", " 16777215 \r\n 0 \r\n", 16777215, 0},
        {"not whole", " 1.5 \r\n 1.5E3 \r\n", p0, 1500},
        {"binary junk", "\x01\x02\xff\r\n\r\n", p0, i0},
        {"equal colours", " 255 \r\n 255 \r\n", p0, i0},
        {"protected colour equal to the input default", " 15661047 \r\n", p0, i0},
    };
    for (const auto& c : cases) {
        ProgramEnvironment env;
        globals() = Globals{};
        env.useFolders();
        if (c.bytes) write(env.programFolder + kColorSetFile, c.bytes);
        RecordedMessageBoxes boxes;
        LoadColorSettings();
        EXPECT_EQ(globals().ProtectedCellColor, c.protectedColour) << c.name;
        EXPECT_EQ(globals().InputCellColor, c.inputColour) << c.name;
        EXPECT_TRUE(boxes.shown.empty()) << c.name;
    }
}

TEST(FileLocations, TheProgramFolderMustHoldTheProgram) {
    ProgramEnvironment env;
    // Folders with a KALVENO4 file count as program folders; empty has none, and missing is never
    // created.
    const QString other = env.folder(QStringLiteral("other/"));
    write(other + QStringLiteral("KALVENO4"), "");
    const QString comma = env.folder(QStringLiteral("other,folder/"));
    write(comma + QStringLiteral("KALVENO4"), "");
    const QString empty = env.folder(QStringLiteral("empty/"));
    const QString missing = env.root() + QStringLiteral("missing/");
    const QString data = env.folder(QStringLiteral("data/"));
    // Whenever the program folder read is refused, the data folder read with it is dropped too,
    // and both stay at the folders useFolders set up; only a folder that is not there at all
    // brings a message, error 76.
    const struct {
        const char* name;
        QString bytes;
        // True when no locations file is written at all, unlike the empty-file case.
        bool null;
        QString programFolder, dataFolder;
        QString message;
    } cases[] = {
        {"missing file", {}, true, env.programFolder, env.root(), {}},
        {"valid", other + "\r\n" + data + "\r\n", false, other, data, {}},
        {"quoted with its comma", u'"' + comma + "\"\r\n" + data + "\r\n", false, comma, data, {}},
        // Unquoted, a comma ends the field: the folder read has no program in it.
        {"unquoted comma",
         comma + "\r\n" + data + "\r\n",
         false,
         env.programFolder,
         env.root(),
         {}},
        {"truncated after the program folder", other + "\r\n", false, other, env.root(), {}},
        {"no program file",
         empty + "\r\n" + data + "\r\n",
         false,
         env.programFolder,
         env.root(),
         {}},
        {"no such folder", missing + "\r\n" + data + "\r\n", false, env.programFolder, env.root(),
         QStringLiteral("Error handler was activated while opening file containing selected "
                        "locations,\nerror number is 76 and error message is:\nPath not found")},
        {"empty", QString(), false, env.programFolder, env.root(), {}},
        {"empty program folder line",
         QStringLiteral("\r\n") + data + "\r\n",
         false,
         env.programFolder,
         env.root(),
         {}},
    };
    for (const auto& c : cases) {
        globals() = Globals{};
        env.useFolders();
        // Removed first, since otherwise the missing file case would read the previous case's
        // file.
        QFile::remove(env.systemFolder + kFileLocFile);
        if (!c.null) write(env.systemFolder + kFileLocFile, c.bytes.toUtf8().constData());
        RecordedMessageBoxes boxes;
        LoadFileLocations();
        EXPECT_EQ(globals().ProgramFolder, c.programFolder) << c.name;
        EXPECT_EQ(globals().DataFolder, c.dataFolder) << c.name;
        // An empty expected message means none may show; otherwise exactly one must show, with
        // that text.
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.shown.empty()) << c.name;
        } else {
            ASSERT_EQ(boxes.shown.size(), 1u) << c.name;
            EXPECT_EQ(boxes.shown[0].prompt, c.message);
        }
    }
}

TEST(Settings, RoundTripKeepsEveryValueAndAnyPath) {
    ProgramEnvironment env;
    // A program folder name with a comma and quotes, and below a data folder starting with a space
    // and holding a comma, so the round trip shows the files carry such names unchanged.
    const QString program = env.folder(QStringLiteral("a, \"b\" and c/"));
    write(program + QStringLiteral("KALVENO4"), "");
    globals() = Globals{};
    env.useFolders();
    Globals& g = globals();
    g.ProgramFolder = program;
    g.DataFolder = QStringLiteral(" /data, with comma/");
    g.ProtectedCellColor = 12378336;
    g.InputCellColor = 255;
    g.MaximizeWorksheets = 1;
    g.MaximizeDescriptions = 0;
    g.MaximizeOutput = 1;
    g.PrintWithoutShading = 1;
    g.NoStartupHelp = 1;
    g.ColumnWidthScale = 250;
    g.PctShowDocOutput = 15;
    // The colour and option files go to the program folder just set, and the locations file goes
    // to the system folder.
    WriteColorSettings();
    WriteOptionSettings();
    WriteFileLocations();
    // Each value is written with a space on either side and a CR LF after it.
    EXPECT_EQ(readSetting(program + kColorSetFile), " 12378336 \r\n 255 \r\n");
    EXPECT_EQ(readSetting(program + kOptionSetFile),
              " 1 \r\n 0 \r\n 1 \r\n 1 \r\n 1 \r\n 250 \r\n 15 \r\n");
    const Globals written = g;

    g = Globals{};
    env.useFolders();
    RecordedMessageBoxes boxes;
    // Locations are read first: after the reset the program folder is the default one, and only
    // LoadFileLocations points it back at program, where the other two files were written.
    LoadFileLocations();
    LoadColorSettings();
    LoadOptionSettings();
    EXPECT_EQ(g.ProgramFolder, written.ProgramFolder);
    EXPECT_EQ(g.DataFolder, written.DataFolder);
    EXPECT_EQ(g.ProtectedCellColor, written.ProtectedCellColor);
    EXPECT_EQ(g.InputCellColor, written.InputCellColor);
    EXPECT_EQ(g.MaximizeWorksheets, 1);
    EXPECT_EQ(g.MaximizeDescriptions, 0);
    EXPECT_EQ(g.MaximizeOutput, 1);
    EXPECT_EQ(g.PrintWithoutShading, 1);
    EXPECT_EQ(g.NoStartupHelp, 1);
    EXPECT_EQ(g.ColumnWidthScale, 250);
    EXPECT_EQ(g.PctShowDocOutput, 15);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(RecentFiles, LabelsShortenLongPaths) {
    const struct {
        const char* path;
        const char* label;
    } cases[] = {
        {"/home/user/data/projects/file.kvl", "/home/ ... /file.kvl"},
        {"C:/Data/Projects/Country/file.kvl", "C:/Data/ ... /file.kvl"},
        {"/a/b/c/d/abcdefghijklmnop", "/a/b/c/d/abcdefghijklmnop"},    // 25 characters
        {"/a/b/c/d/abcdefghijklmnopq", "/a/ ... /abcdefghijklmnopq"},  // 26
        {"/home/user/projects-long-name.kvl", "/home/user/projects-long-name.kvl"},  // 3 slashes
        {"file.kvl", "file.kvl"},
    };
    // Paths longer than 25 characters with more than three slashes keep everything up to the
    // second slash and from the last slash on, joined by " ... ": /a/b/c/d/abcdefghijklmnopq has
    // 26 characters and becomes /a/ ... /abcdefghijklmnopq.
    for (const auto& c : cases)
        EXPECT_EQ(RecentFileLabel(QString::fromLatin1(c.path)), QString::fromLatin1(c.label));
}

TEST(RecentFiles, UpdatingMovesAPathFirstWithoutDuplicates) {
    ProgramEnvironment env;
    globals() = Globals{};
    env.useFolders();
    RecordedMessageBoxes boxes;
    // Entries 1 to 4 of the list, read afresh at each call.
    auto list = [] {
        QStringList l;
        for (int n = 1; n <= 4; ++n) l << globals().RecentFiles[n];
        return l;
    };
    const struct {
        const char* open;
        QStringList after;
    } steps[] = {
        {"/d/a.kvl", {"/d/a.kvl", "", "", ""}},
        {"/d/b.kvl", {"/d/b.kvl", "/d/a.kvl", "", ""}},
        {"/d/c.kvl", {"/d/c.kvl", "/d/b.kvl", "/d/a.kvl", ""}},
        {"/d/b.kvl", {"/d/b.kvl", "/d/c.kvl", "/d/a.kvl", ""}},
        {"/d/e.kvl", {"/d/e.kvl", "/d/b.kvl", "/d/c.kvl", "/d/a.kvl"}},
        {"/d/f.kvl", {"/d/f.kvl", "/d/e.kvl", "/d/b.kvl", "/d/c.kvl"}},  // the oldest goes
        {"/d/c.kvl", {"/d/c.kvl", "/d/f.kvl", "/d/e.kvl", "/d/b.kvl"}},  // entry 4
        {"/D/c.kvl", {"/D/c.kvl", "/d/c.kvl", "/d/f.kvl", "/d/e.kvl"}},  // letter case counts
        {"/D/c.kvl", {"/D/c.kvl", "/d/c.kvl", "/d/f.kvl", "/d/e.kvl"}},
        {"/x,y/\"z\".kvl", {"/x,y/\"z\".kvl", "/D/c.kvl", "/d/c.kvl", "/d/f.kvl"}},
    };
    for (const auto& s : steps) {
        // Cleared before each step, so the flag shows that every update sets it, including the
        // repeated /D/c.kvl that leaves the list as it was.
        globals().RecentListChanged = false;
        UpdateRecentFiles(QString::fromLatin1(s.open));
        EXPECT_EQ(list(), s.after) << s.open;
        EXPECT_TRUE(globals().RecentListChanged);
        // Label 1 is the whole path, since each path here is too short to be shortened.
        EXPECT_EQ(globals().RecentFileLabels[1], QString::fromLatin1(s.open));
        // The file always equals the list.
        const QStringList inMemory = list();
        // Reading the file back after each step must give the list in memory, so the path with a
        // comma and quotes has to survive being written.
        LoadRecentFiles();
        EXPECT_EQ(list(), inMemory) << s.open;
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(RecentFiles, ReadingPairsAndFailures) {
    ProgramEnvironment env;
    const struct {
        const char* name;
        const char* bytes;
        QStringList paths, labels;
    } cases[] = {
        {"missing", nullptr, {"", "", "", ""}, {"", "", "", ""}},
        {"three pairs",
         "/a\r\nA\r\n/b\r\nB\r\n/c\r\nC\r\n",
         {"/a", "/b", "/c", ""},
         {"A", "B", "C", ""}},
        {"five pairs",
         "/a\r\nA\r\n/b\r\nB\r\n/c\r\nC\r\n/d\r\nD\r\n/e\r\nE\r\n",
         {"/a", "/b", "/c", "/d"},
         {"A", "B", "C", "D"}},
        {"path without label", "/a\r\nA\r\n/b\r\n", {"/a", "/b", "", ""}, {"A", "", "", ""}},
        {"unquoted comma", "/a,b\r\nlabel\r\n", {"/a", "label", "", ""}, {"b", "", "", ""}},
    };
    // Lines pair into path and label, and a fifth pair is ignored; an unquoted comma splits a line
    // into two fields, so /a,b gives the path /a and the label b, and the next line becomes the
    // second path.
    for (const auto& c : cases) {
        globals() = Globals{};
        env.useFolders();
        // A stale entry shows that loading clears every entry the file does not fill, even when
        // there is no file.
        globals().RecentFiles[2] = QStringLiteral("stale");
        QFile::remove(env.programFolder + kRecentFilesFile);
        if (c.bytes) write(env.programFolder + kRecentFilesFile, c.bytes);
        RecordedMessageBoxes boxes;
        LoadRecentFiles();
        QStringList paths, labels;
        for (int n = 1; n <= 4; ++n) {
            paths << globals().RecentFiles[n];
            labels << globals().RecentFileLabels[n];
        }
        EXPECT_EQ(paths, c.paths) << c.name;
        EXPECT_EQ(labels, c.labels) << c.name;
        // Loading marks the list as changed in every case, the missing file included.
        EXPECT_TRUE(globals().RecentListChanged) << c.name;
        EXPECT_TRUE(boxes.shown.empty()) << c.name;
    }
}

TEST(RecentFiles, AFailedWriteIsReportedOnlyWhereStartUpSaidNothingAndTheListStillChanges) {
    // A program folder that is not there was named by start-up's message: saving the list
    // then says nothing at every File Open and Save. A folder that is there but takes no list
    // (the list's name taken by a folder) is reported.
    const struct {
        const char* name;
        const char* folder;
        bool listIsAFolder;
        const char* message;
    } cases[] = {
        {"no program folder", "gone/", false, nullptr},
        {"no program folder nor its parent", "gone/too/", false, nullptr},
        {"list's name taken by a folder", "here/", true,
         "Error handler was activated while updating and saving list of most recently used "
         "files,\nError number is 75 and error message is:\nPath/File access error"},
    };
    for (const auto& c : cases) {
        ProgramEnvironment env;
        globals() = Globals{};
        env.useFolders();
        // The program folder lies under the test root but is not created, or it is created only to
        // hold a folder named like the list, so that the list file cannot be written.
        globals().ProgramFolder = env.root() + QString::fromLatin1(c.folder);
        if (c.listIsAFolder) QDir().mkpath(globals().ProgramFolder + kRecentFilesFile);
        RecordedMessageBoxes boxes;
        // Both updates change the list in memory and set the flag even though saving fails.
        for (const char* path : {"/d/a.kvl", "/d/b.kvl"}) {
            UpdateRecentFiles(QString::fromLatin1(path));
            EXPECT_EQ(globals().RecentFiles[1], QString::fromLatin1(path)) << c.name;
            EXPECT_TRUE(globals().RecentListChanged) << c.name;
        }
        EXPECT_EQ(globals().RecentFiles[2], QStringLiteral("/d/a.kvl")) << c.name;
        std::vector<QString> expected;
        // A failed save that is reported gives one message per update, so two updates give two
        // equal messages; a missing program folder gives none.
        if (c.message) expected.assign(2, QString::fromLatin1(c.message));
        EXPECT_EQ(boxes.prompts(), expected) << c.name;
    }
}

TEST(WindowPosition, DefaultsAndStoredValues) {
    ProgramEnvironment env;
    // A registry kept in the test environment's own file.
    kalv::reg::Registry registry(env.registryPath.toStdString());
    // With nothing stored yet, each field reads its default.
    const WindowPosition defaults = readWindowPosition(registry);
    EXPECT_EQ(defaults.left, 1000);
    EXPECT_EQ(defaults.top, 1000);
    EXPECT_EQ(defaults.width, 6500);
    EXPECT_EQ(defaults.height, 6500);
    // Values are stored as decimal strings, a negative left value included.
    writeWindowPosition(registry, {-120, 300, 14400, 9000});
    EXPECT_EQ(registry.getValue(kalv::reg::Root::CurrentUser, kSettingsKey, "MainLeft"), "-120");
    EXPECT_EQ(registry.getValue(kalv::reg::Root::CurrentUser, kSettingsKey, "MainHeight"), "9000");
    // A value that is not a number resets only its own field: top goes back to 1000 while the
    // others keep what was written.
    registry.setValue(kalv::reg::Root::CurrentUser, kSettingsKey, "MainTop", "abc");
    const WindowPosition stored = readWindowPosition(registry);
    EXPECT_EQ(stored.left, -120);
    EXPECT_EQ(stored.top, 1000);
    EXPECT_EQ(stored.width, 14400);
    EXPECT_EQ(stored.height, 9000);
}
