// Start-up: starting values, label tables and folders.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>

#include "kalv/platform/create_instance.h"
#include "kalv/platform/registry.h"

#include "common/message_box.h"
#include "program/folders.h"
#include "program/globals.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "other_user.h"
#include "shell_test_support.h"

using namespace kalv::app;
using kalv::test::ProgramEnvironment;

// Start-up runs in a fresh ProgramEnvironment with no settings files, then the globals it left are
// read back. RecordedMessageBoxes collects every box start-up would show, so an empty list at the
// end means start-up had nothing to report.
TEST(Startup, WithoutSettingsFilesEverythingHasItsStartingValue) {
    kalv::test::application();
    ProgramEnvironment env;
    RecordedMessageBoxes boxes;
    // Main() hands the new window to the caller, which deletes it at the end of the test.
    // globals().MainForm must point at this same object.
    frmMain* main = Main();
    const Globals& g = globals();
    EXPECT_EQ(g.MainForm, main);
    EXPECT_EQ(g.ProtectedCellColor, 13166310);
    EXPECT_EQ(g.InputCellColor, 15661047);
    EXPECT_EQ(g.ColumnWidthScale, 100);
    EXPECT_EQ(g.PctShowDocOutput, 100);
    EXPECT_EQ(g.ThemeColorDefault, 13166310);
    EXPECT_EQ(g.ThemeInputColor, 15661047);
    EXPECT_EQ(g.ThemeColorLow, 14479343);
    EXPECT_EQ(g.ThemeColorMedium, 13822955);
    EXPECT_EQ(g.ThemeColorHigh, 12378336);
    EXPECT_EQ(g.PendingWindowState, -1);
    EXPECT_EQ(g.LegacyChartType, 3);
    EXPECT_EQ(g.ChartKindForIcon, 1);
    EXPECT_TRUE(g.StartupHelpOpen);
    EXPECT_EQ(g.NoStartupHelp, 0);
    EXPECT_EQ(g.MaximizeWorksheets, 0);
    EXPECT_EQ(g.FirstPageToPrint, 1);
    EXPECT_EQ(g.LastPageToPrint, 1);
    EXPECT_EQ(g.FindPointer, -1);
    EXPECT_EQ(g.FindCellPointer, -1);
    // A twip is 1/1440 inch, so at 96 dots per inch one pixel is 1440 / 96 = 15 twips.
    EXPECT_DOUBLE_EQ(g.TwipsPerPixel, 15.0);  // the offscreen screen has 96 dots per inch
    // The folders depend on the environment the fixture set up, so they are compared with its
    // fields and not with fixed paths.
    EXPECT_EQ(g.ProgramFolder, env.programFolder);
    EXPECT_EQ(g.SystemFolder, env.systemFolder);
    // The untitled file is the data folder and "Untitled.KVL" joined with no separator added. This
    // works only while DataFolder ends in a slash: "/home/ana/" gives "/home/ana/Untitled.KVL".
    EXPECT_EQ(g.CurrentInputFile, g.DataFolder + QStringLiteral("Untitled.KVL"));
    EXPECT_TRUE(g.RecentListChanged);
    // Slots 1 to 50 are checked and slot 0 is never looked at, so the array needs at least 51
    // entries for this loop to stay inside it.
    for (int i = 1; i <= 50; ++i) EXPECT_FALSE(g.CommentSlotUsed[i]);
    EXPECT_TRUE(main->isMaximized());
    EXPECT_TRUE(boxes.shown.empty());
    delete main;
}

// fillLabelTables fills a Globals made here rather than the shared one, so this test needs no
// application, window or environment.
TEST(Startup, LabelTables) {
    Globals g;
    fillLabelTables(g);
    // Each row pairs a table with an index and its expected text. The pointer type fixes the table
    // at 19 entries, so the rows cover indices 0 to 18.
    const struct {
        const std::array<QString, 19>* table;
        int index;
        const char* text;
    } families[] = {
        {&g.ModelFamilyNames, 0, "User-defined model"},
        {&g.ModelFamilyNames, 1, "Orvanta Latin American"},
        {&g.ModelFamilyNames, 2, "Orvanta Chilean"},
        {&g.ModelFamilyNames, 3, "Orvanta South Asian"},
        {&g.ModelFamilyNames, 4, "Orvanta Far East Asian"},
        {&g.ModelFamilyNames, 5, "Orvanta General"},
        {&g.ModelFamilyNames, 6, "Coale-Demeny West"},
        {&g.ModelFamilyNames, 7, "Coale-Demeny North"},
        {&g.ModelFamilyNames, 8, "Coale-Demeny East"},
        {&g.ModelFamilyNames, 9, "Coale-Demeny South"},
        {&g.ModelFamilyNames, 10, "New Orvanta Latin American"},
        {&g.ModelFamilyNames, 11, "New Orvanta Chilean"},
        {&g.ModelFamilyNames, 12, "New Orvanta South Asian"},
        {&g.ModelFamilyNames, 13, "New Orvanta Far East Asian"},
        {&g.ModelFamilyNames, 14, "New Orvanta General"},
        {&g.ModelFamilyNames, 15, "New Coale-Demeny West"},
        {&g.ModelFamilyNames, 16, "New Coale-Demeny North"},
        {&g.ModelFamilyNames, 17, "New Coale-Demeny East"},
        {&g.ModelFamilyNames, 18, "New Coale-Demeny South"},
    };
    // entry() is used rather than operator[] so that its range check runs on every index the
    // tables use. Streaming f.index names the row that failed.
    for (const auto& f : families)
        EXPECT_EQ(entry(*f.table, f.index), QString::fromLatin1(f.text)) << f.index;
    EXPECT_EQ(entry(g.QOrMNames, 0), QStringLiteral("q(x,n)"));
    EXPECT_EQ(entry(g.QOrMNames, 1), QStringLiteral("m(x,n)"));
    // Index 2 is still inside QOrMNames but holds an empty string. Index 3 is past the end, and
    // there entry throws RunError instead of reading outside the array.
    EXPECT_EQ(entry(g.QOrMNames, 2), QString());
    EXPECT_THROW(entry(g.QOrMNames, 3), RunError);
    // Differing orders: data types put q(x,n) first, indicators and columns m(x,n).
    EXPECT_EQ(g.DataTypeNames[1], QStringLiteral("q(x,n)"));
    EXPECT_EQ(g.IndicatorNames[1], QStringLiteral("m(x,n)"));
    EXPECT_EQ(g.MatchIndicatorNames[4], QStringLiteral("e(x)"));
    EXPECT_EQ(g.LifeTableColumnNames[1], QStringLiteral("m(x,n)"));
    EXPECT_EQ(g.LifeTableColumnNames[9], QStringLiteral("a(x,n)"));
    // MonthNames counts from 1, so 12 is December and entry 0 is left empty.
    EXPECT_EQ(g.MonthNames[0], QString());
    EXPECT_EQ(g.MonthNames[12], QStringLiteral("December"));
    EXPECT_EQ(g.SexNames[3], QStringLiteral("Both Sexes"));
    EXPECT_EQ(g.RespondentNames[2], QStringLiteral("Female Respondents (for male life table)"));
    EXPECT_EQ(g.AdultInputNames[2], QStringLiteral("q(15,n)"));
    EXPECT_EQ(g.ChildInputNames[1], QStringLiteral("l(1) and l(5)"));
    EXPECT_EQ(g.FertilityTabulationNames[2], QStringLiteral("enumeration"));
    EXPECT_EQ(g.CebTabulationNames[2], QStringLiteral("By Duration of Marriage"));
    EXPECT_EQ(g.MortalityInputNames[2], QStringLiteral("Intercensal Deaths"));
    EXPECT_EQ(g.DataDefinitionNames[5],
              QStringLiteral("Average number of children ever born and average number of "
                             "children surviving"));
    // A negative index throws as well, so entry checks both ends of a table.
    EXPECT_THROW(entry(g.SexNames, -1), RunError);
}

// Starting in "/" with the program folder set to "/" checks that a trailing slash is never
// doubled. The data folder stays "/" and the untitled file becomes "/Untitled.KVL", not
// "//Untitled.KVL".
TEST(Startup, StartedFromTheRootTheDataFolderIsASingleSlash) {
    kalv::test::application();
    ProgramEnvironment env;
    // The variable is set after ProgramEnvironment is built, so it replaces whatever program
    // folder the environment had chosen.
    setenv("KALVENO_PROGRAM_FOLDER", "/", 1);
    RecordedMessageBoxes boxes;
    // chdir changes the working directory for the whole process. It is saved here and restored at
    // the end so that later tests resolve relative paths as before.
    const QString previous = QDir::currentPath();
    ASSERT_EQ(::chdir("/"), 0);
    frmMain* main = Main();
    EXPECT_EQ(globals().DataFolder, QStringLiteral("/"));
    EXPECT_EQ(globals().ProgramFolder, QStringLiteral("/"));
    EXPECT_EQ(globals().CurrentInputFile, QStringLiteral("/Untitled.KVL"));
    delete main;
    ASSERT_EQ(::chdir(previous.toLocal8Bit().constData()), 0);
}

// The rows cover the edge cases: an empty string becomes "/" just as the root does, and a path
// that already ends in a slash is left unchanged.
TEST(Folders, TrailingSlashAndTheFoldersOfTheEnvironment) {
    const struct {
        const char* in;
        const char* out;
    } slashes[] = {
        {"/", "/"}, {"/home/ana", "/home/ana/"}, {"/home/ana/", "/home/ana/"}, {"", "/"}};
    for (const auto& s : slashes)
        EXPECT_EQ(withTrailingSlash(QString::fromLatin1(s.in)), QString::fromLatin1(s.out));

    ProgramEnvironment env;
    // While XDG_CONFIG_HOME is set, the system folder is kalveno/ under it.
    EXPECT_EQ(findSystemFolder(), env.configHome + QStringLiteral("kalveno/"));
    // Without XDG_CONFIG_HOME the search falls back to HOME plus .config/kalveno/, so
    // "/home/someone" gives "/home/someone/.config/kalveno/". With neither variable set, the
    // result is "/".
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(findSystemFolder(), QStringLiteral("/home/someone/.config/kalveno/"));
    unsetenv("HOME");
    EXPECT_EQ(findSystemFolder(), QStringLiteral("/"));

    // While KALVENO_PROGRAM_FOLDER is set, the executable's folder passed in is ignored.
    EXPECT_EQ(findProgramFolder(QStringLiteral("/anything/")), env.programFolder);
    unsetenv("KALVENO_PROGRAM_FOLDER");
    // env.folder makes a folder the test can write to, so findProgramFolder accepts the
    // executable's own folder as it stands.
    const QString writable = env.folder(QStringLiteral("bin/"));
    EXPECT_EQ(findProgramFolder(writable), writable);
    // An executable folder the program cannot write to: the per-user folder, created.
    const QString perUser = findProgramFolder(QStringLiteral("/nonexistent/bin/"));
    // The per-user folder is kalveno/ under the data home, and findProgramFolder makes it if it is
    // missing.
    EXPECT_EQ(perUser, env.dataHome + QStringLiteral("kalveno/"));
    EXPECT_TRUE(QDir(perUser).exists());
    // which counts as a program folder although the program file is not in it.
    EXPECT_NO_THROW(checkProgramFolder(perUser));
    // The bin folder holds no program file, so unlike the per-user folder it is refused with
    // RunError.
    EXPECT_THROW(checkProgramFolder(writable), RunError);
}

// A program folder named by $KALVENO_PROGRAM_FOLDER is the program's own, program file or not,
// so that Options can save with it; any other folder still needs the program file.
TEST(Folders, TheOverridingProgramFolderCountsAsTheProgramsOwn) {
    ProgramEnvironment env;
    const QString mine = env.folder(QStringLiteral("mine/"));
    setenv("KALVENO_PROGRAM_FOLDER",
           (env.root() + QStringLiteral("mine")).toLocal8Bit().constData(), 1);
    EXPECT_EQ(findProgramFolder(QStringLiteral("/anything/")), mine);
    EXPECT_NO_THROW(checkProgramFolder(mine));
    EXPECT_NO_THROW(checkProgramFolder(env.root() + QStringLiteral("mine")));
    // A folder the variable does not name, holding no program file, is still refused.
    EXPECT_THROW(checkProgramFolder(env.folder(QStringLiteral("other/"))), RunError);
    // Once start-up chose the executable's own folder, the override no longer counts.
    unsetenv("KALVENO_PROGRAM_FOLDER");
    // The result is discarded. The call is made only so that the chosen program folder moves to
    // bin/, after which mine no longer counts as the program's own.
    findProgramFolder(env.folder(QStringLiteral("bin/")));
    EXPECT_THROW(checkProgramFolder(mine), RunError);
}

// Files are copied only where missing. MLTQMA.csv is absent from the target and so receives the
// shipped copy, while the target's own qtables.txt keeps "own" and is not overwritten.
TEST(Folders, ShippedDataFilesAreCopiedWhereMissing) {
    ProgramEnvironment env;
    const QString exe = env.folder(QStringLiteral("bin/"));
    const QString target = env.folder(QStringLiteral("user/"));
    kalv::test::writeFile((exe + QStringLiteral("MLTQMA.csv")).toStdString(), "shipped");
    kalv::test::writeFile((exe + QStringLiteral("qtables.txt")).toStdString(), "shipped");
    kalv::test::writeFile((target + QStringLiteral("qtables.txt")).toStdString(), "own");
    copyShippedDataFiles(exe, target);
    EXPECT_EQ(kalv::test::readFile((target + QStringLiteral("MLTQMA.csv")).toStdString()),
              "shipped");
    EXPECT_EQ(kalv::test::readFile((target + QStringLiteral("qtables.txt")).toStdString()), "own");
}

TEST(Folders, AShippedDataFileOfAnotherUsersIsNotCopied) {
    KALV_REQUIRE_ROOT("only root can give a file to another user");
    ProgramEnvironment env;
    const QString exe = env.folder(QStringLiteral("bin/"));
    const QString target = env.folder(QStringLiteral("user/"));
    const std::string theirs = (exe + QStringLiteral("MLTQMA.csv")).toStdString();
    kalv::test::writeFile(theirs, "another user's tables");
    // Giving the shipped tables to nobody makes the file one that another user could have written.
    // It must be skipped, while qtables.txt, owned by the test's user, is still copied, so one
    // refused file does not stop the others.
    ASSERT_EQ(::chown(theirs.c_str(), kalv::test::kNobody, kalv::test::kNobody), 0);
    kalv::test::writeFile((exe + QStringLiteral("qtables.txt")).toStdString(), "shipped");
    copyShippedDataFiles(exe, target);
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("MLTQMA.csv")));
    EXPECT_EQ(kalv::test::readFile((target + QStringLiteral("qtables.txt")).toStdString()),
              "shipped");
}

namespace {

// This is the folder of the built binaries with a trailing slash, so a library's file name can be
// appended directly.
const QString kBin = QStringLiteral(KALV_BIN_DIR "/");

// The library registered for a class, as object creation finds it.
std::optional<std::string> serverOf(const std::string& registryPath, const char* clsid) {
    // The value read is the default value of the class's InprocServer32 key. Callers compare the
    // optional straight against a string, or test its truth to see that some server is named.
    kalv::reg::Registry registry(registryPath);
    return registry.getValue(kalv::reg::Root::ClassesRoot,
                             std::string("CLSID\\") + clsid + "\\InprocServer32");
}

// kLibraryClass is the class that Kalvlib4.so is registered under, and kComponentClass is the
// class of KalvModelCalc.so, as the registration test checks.
constexpr const char* kLibraryClass = "{81EB6023-B8DC-11D5-98E0-00B0D0C5236B}";
constexpr const char* kComponentClass = "{26BF0C17-A69E-4BA3-A89D-8DE06E69FB42}";

// Makes the registry name `library` as the server of the library's class, as a registration does.
void registerAsTheLibrary(const std::string& registryPath, const std::string& library) {
    // A Registry is opened on the given file, so the helper writes the same store that start-up
    // later reads through the environment's registryPath.
    kalv::reg::Registry r(registryPath);
    const std::string key = std::string("CLSID\\") + kLibraryClass + "\\InprocServer32";
    // The key is created before its value is set. Because these ASSERTs sit in a void helper, a
    // failure returns only from the helper, and the calling test carries on.
    ASSERT_EQ(r.createKey(kalv::reg::Root::ClassesRoot, key), kalv::com::S_OK);
    ASSERT_EQ(r.setValue(kalv::reg::Root::ClassesRoot, key, "", library), kalv::com::S_OK);
}

}  // namespace

// Start-up registers both libraries found beside the program. The CoCreateInstance call without a
// registry argument must then find the component, so the registration start-up wrote is the one
// object creation reads.
TEST(Startup, TheLibraryAndTheComponentBesideTheProgramAreRegistered) {
    kalv::test::application();
    ProgramEnvironment env;
    RecordedMessageBoxes boxes;
    frmMain* main = Main();
    const std::string registry = env.registryPath.toStdString();
    EXPECT_EQ(serverOf(registry, kLibraryClass),
              (kBin + QStringLiteral("Kalvlib4.so")).toStdString());
    EXPECT_EQ(serverOf(registry, kComponentClass),
              (kBin + QStringLiteral("KalvModelCalc.so")).toStdString());
    void* object = nullptr;
    EXPECT_EQ(kalv::com::CoCreateInstance(kalv::com::guid(kComponentClass), kalv::com::IID_IUnknown,
                                          &object),
              kalv::com::S_OK);
    // A reference is released only when the call produced an object. A failed call leaves the
    // pointer null, and the EXPECT above reports it.
    if (object) static_cast<kalv::com::IUnknown*>(object)->Release();
    EXPECT_TRUE(boxes.shown.empty());
    delete main;
}

TEST(Startup, ARegisteredFileThatIsNotTheLibraryIsReplacedByTheOneBesideTheProgram) {
    // Every run would fail with error 429 while the registry names a file that exists but does
    // not serve the library's class: another library, or no library at all.
    kalv::test::application();
    // This is the full path beside the program that the registry must name once start-up has run,
    // whatever wrong file it named before.
    const std::string library = (kBin + QStringLiteral("Kalvlib4.so")).toStdString();
    const struct {
        const char* name;
        const char* file;  // in the test's folder; nullptr: the component beside the program
    } cases[] = {{"another library", nullptr}, {"a text file", "Kalvlib4.so"}};
    for (const auto& c : cases) {
        ProgramEnvironment env;
        const std::string registry = env.registryPath.toStdString();
        // By default the wrong file is the component library: a real library that does not serve
        // the library's class. For the text-file row it is a text file that is also named
        // Kalvlib4.so, so the file name alone never makes a file the library.
        std::string wrong = (kBin + QStringLiteral("KalvModelCalc.so")).toStdString();
        if (c.file) {
            wrong = (env.root() + QString::fromLatin1(c.file)).toStdString();
            kalv::test::writeFile(wrong, "not a library");
        }
        // The registry is written before Main() so that start-up meets the wrong registration on
        // its first check.
        registerAsTheLibrary(registry, wrong);
        RecordedMessageBoxes boxes;
        frmMain* main = Main();
        EXPECT_EQ(serverOf(registry, kLibraryClass), library) << c.name;
        // Exactly one prompt is expected, naming both the wrong file and the library that took its
        // place.
        EXPECT_EQ(boxes.prompts(),
                  std::vector<QString>{QStringLiteral("The file ") + QString::fromStdString(wrong) +
                                       QStringLiteral(" registered for Kalvlib4.so is not that "
                                                      "library. The one beside the program, ") +
                                       QString::fromStdString(library) +
                                       QStringLiteral(", is registered in its place.")})
            << c.name;
        void* object = nullptr;
        EXPECT_EQ(kalv::com::CoCreateInstance(kalv::com::guid(kLibraryClass),
                                              kalv::com::IID_IUnknown, &object),
                  kalv::com::S_OK)
            << c.name;
        if (object) static_cast<kalv::com::IUnknown*>(object)->Release();
        delete main;
        // Said once: the next start finds the library registered.
        RecordedMessageBoxes again;
        // The second start runs with a fresh recorder, so any box it showed would come from this
        // start alone.
        main = Main();
        EXPECT_TRUE(again.shown.empty()) << c.name;
        delete main;
    }
}

// A registered file that is not the library, where the library beside the program cannot take
// its place (none is there, the file there is no library, or its group may write it): nothing is
// said to be registered in its place, and the registry names what it named.
TEST(Startup, NoLibraryBesideTheProgramIsSaidToBeRegisteredWhenItWasNot) {
    // Each case registers a text file as the library and then runs registerLibrariesBeside
    // directly on a folder of the test's making. The registry must still name that text file
    // afterwards.
    kalv::test::application();
    const struct {
        const char* name;
        const char* besideFrom;  // what is copied beside the program; nullptr: nothing
        mode_t mode;
        // Only the third row sets this field; the other two rows leave it at its default of false.
        bool nobodysGroup = false;  // the library's group is nobody's, which others have too
    } cases[] = {{"none beside the program", nullptr, 0},
                 {"a file that is no library", "registered.so", 0644},
                 {"a library a group of others may write", "libkalv_test_marker.so", 0664, true}};
    for (const auto& c : cases) {
        // Only root may give a file a group the user is not in.
        if (c.nobodysGroup && !kalv::test::runningAsRoot()) continue;
        ProgramEnvironment env;
        const std::string registry = env.registryPath.toStdString();
        const std::string registered = (env.root() + QStringLiteral("registered.so")).toStdString();
        kalv::test::writeFile(registered, "not a library");
        registerAsTheLibrary(registry, registered);
        const QString beside = env.folder(QStringLiteral("beside/"));
        if (c.besideFrom) {
            // The "registered.so" row copies the same text file beside the program. The other rows
            // copy the named file from the build folder, so the third row places a real library
            // there.
            const std::string from = std::string(c.besideFrom) == "registered.so"
                                         ? registered
                                         : (kBin + QString::fromLatin1(c.besideFrom)).toStdString();
            const std::string library = (beside + QStringLiteral("Kalvlib4.so")).toStdString();
            std::filesystem::copy_file(from, library);
            // 0664 adds write for the file's group. Together with nobody's group, this makes a
            // library that others could have written, which must not replace the registered file.
            ASSERT_EQ(::chmod(library.c_str(), c.mode), 0);
            if (c.nobodysGroup) {
                ASSERT_EQ(::chown(library.c_str(), 0, kalv::test::kNobody), 0);
            }
        }
        // registerLibrariesBeside returns the text start-up would show, so the test can check what
        // it claims without any window being made.
        const QString said = registerLibrariesBeside(beside);
        EXPECT_FALSE(said.contains(QStringLiteral("registered in its place")))
            << c.name << '\n'
            << said.toStdString();
        EXPECT_EQ(serverOf(registry, kLibraryClass), registered) << c.name;
    }
}

TEST(Startup, AnUnreadableRegistryIsKeptAsideAndANewOneMade) {
    kalv::test::application();
    const struct {
        const char* name;
        const char* bytes;
        const char* earlierAside;  // a file kept aside at an earlier start, which stays
        const char* asideName;
    } cases[] = {
        {"random text", "garbage \x01\x02 that is no registry\n", nullptr, "registry.damaged"},
        {"cut mid-line",
         "; KALVENO registry\n[HKEY_CLASSES_ROOT\\CLSID\\{81EB6023-B8DC-11D5-98E0-00B0D0C5236B}"
         "\\InprocServer32]\n@=\"/opt/kal",
         nullptr, "registry.damaged"},
        {"kept aside before", "[HKEY_NOWHERE]\n", "the earlier one", "registry.damaged-2"},
    };
    for (const auto& c : cases) {
        ProgramEnvironment env;
        const std::string registry = env.registryPath.toStdString();
        kalv::test::writeFile(registry, c.bytes);
        // When registry.damaged is already taken by an earlier start, the new copy goes to
        // registry.damaged-2, and the earlier file keeps its contents.
        if (c.earlierAside) kalv::test::writeFile(registry + ".damaged", c.earlierAside);
        RecordedMessageBoxes boxes;
        frmMain* main = Main();
        const QString aside = env.root() + QString::fromLatin1(c.asideName);
        EXPECT_EQ(
            boxes.prompts(),
            std::vector<QString>{QStringLiteral("The registry file ") + env.registryPath +
                                 QStringLiteral(" could not be read. It is kept as ") + aside +
                                 QStringLiteral(", and a new registry file is made with the "
                                                "libraries beside the program registered "
                                                "in it.")})
            << c.name;
        // The copy kept aside holds the unreadable bytes exactly as they were, including control
        // characters and a cut-off last line.
        EXPECT_EQ(kalv::test::readFile(aside.toStdString()), c.bytes) << c.name;
        if (c.earlierAside) {
            EXPECT_EQ(kalv::test::readFile(registry + ".damaged"), c.earlierAside) << c.name;
        }
        // The new registry names a server for both classes, so it was rebuilt from the libraries
        // beside the program.
        EXPECT_TRUE(serverOf(registry, kLibraryClass)) << c.name;
        EXPECT_TRUE(serverOf(registry, kComponentClass)) << c.name;
        delete main;
    }
}

TEST(Startup, FoldersThatCannotBeMadeAreReportedOnce) {
    kalv::test::application();
    const QString stillWorks = QStringLiteral(
        "Applications cannot be run. Worksheets can still be opened, edited, saved, printed and "
        "charted.");
    const QString systemHolds = QStringLiteral("the program and data folders chosen in Options");
    const QString programHolds = QStringLiteral(
        "the settings, the list of recent files, the model-table data files and the reports of "
        "runs");
    // The reason comes from the system: the path's parent "file" is a regular file, so no folder
    // beneath it can be made, even by root.
    const QString reason = QStringLiteral(" could not be made (Not a directory); it would hold ");
    const struct {
        const char* name;
        bool programFolderToo;
    } cases[] = {{"system folder", false}, {"system and program folders", true}};
    for (const auto& c : cases) {
        ProgramEnvironment env;
        // A home whose folders cannot be made, even by the super-user: its parent is a file.
        const QString home = env.root() + QStringLiteral("file/home/");
        kalv::test::writeFile((env.root() + QStringLiteral("file")).toStdString(), "x");
        setenv("XDG_CONFIG_HOME", (home + QStringLiteral(".config")).toLocal8Bit().constData(), 1);
        if (c.programFolderToo)
            setenv("KALVENO_PROGRAM_FOLDER",
                   (home + QStringLiteral(".local/share/kalveno/")).toLocal8Bit().constData(), 1);
        RecordedMessageBoxes boxes;
        frmMain* main = Main();
        // The expected box is built from parts. It has the system folder's line, then the program
        // folder's line only in the second case, joined by "\r\n". The closing sentence differs
        // too: "Everything else works." when only the system folder failed, and the stillWorks
        // text when both did.
        QString expected = QStringLiteral("The folder ") + home +
                           QStringLiteral(".config/kalveno/") + reason + systemHolds + u'.';
        if (c.programFolderToo)
            expected += QStringLiteral("\r\nThe folder ") + home +
                        QStringLiteral(".local/share/kalveno/") + reason + programHolds + u'.';
        expected += QStringLiteral("\r\n") +
                    (c.programFolderToo ? stillWorks : QStringLiteral("Everything else works."));
        // A single prompt is expected, so both folders are reported together in one box and not
        // once each.
        EXPECT_EQ(boxes.prompts(), std::vector<QString>{expected}) << c.name;
        delete main;
    }
}

// A registry that another user made where the program keeps its registry, before the user first
// registered there, naming a library of that user's as the library's server: the program never
// loads it (loading runs its code in the user's process), nor reads, changes or keeps the file,
// and says whose file it is and what to do.
TEST(Startup, NoLibraryThatAnotherUsersRegistryNamesIsLoaded) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    kalv::test::application();
    ProgramEnvironment env;
    const std::string registry = env.registryPath.toStdString();
    const std::string library = (env.root() + QStringLiteral("nobodys-library.so")).toStdString();
    const std::string marker = (env.root() + QStringLiteral("loaded")).toStdString();
    std::filesystem::copy_file((kBin + QStringLiteral("libkalv_test_marker.so")).toStdString(),
                               library);
    const std::string store = std::string("; KALVENO registry\n[HKEY_CLASSES_ROOT\\CLSID\\") +
                              kLibraryClass + "\\InprocServer32]\n@=\"" + library + "\"\n";
    kalv::test::writeFile(registry, store);
    // Both the marker library and the registry file are given to nobody, so that the registry
    // appears to be another user's.
    for (const std::string& file : {library, registry})
        ASSERT_EQ(::chown(file.c_str(), kalv::test::kNobody, kalv::test::kNobody), 0);
    // The marker library writes to this path when its code runs, so the file's absence afterwards
    // shows that the library was never loaded.
    setenv("KALVENO_TEST_MARKER", marker.c_str(), 1);
    RecordedMessageBoxes boxes;
    frmMain* main = Main();
    unsetenv("KALVENO_TEST_MARKER");

    EXPECT_FALSE(std::filesystem::exists(marker)) << "nobody's library was loaded";
    // The file must be untouched: its contents and its owner stay the same, and it is not kept
    // aside as unreadable, because a file of another user's is not treated as damaged.
    EXPECT_EQ(kalv::test::readFile(registry), store);
    struct stat st {};
    ASSERT_EQ(::stat(registry.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kalv::test::kNobody);
    EXPECT_FALSE(std::filesystem::exists(registry + ".damaged"));
    ASSERT_EQ(boxes.prompts().size(), 1u);
    const QString said = boxes.prompts().front();
    EXPECT_TRUE(said.contains(u'"' + env.registryPath +
                              QStringLiteral("\" is a file that user \"nobody\" owns")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Remove the file"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("KALVENO_REGISTRY"))) << said.toStdString();
    delete main;
}

// A registration that fails says so, naming the registry's file that stood in the way, whose it
// is and what to do, rather than leaving every run to fail later without a word.
TEST(Startup, ARegistrationThatFailsSaysWhy) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    kalv::test::application();
    ProgramEnvironment env;
    const std::string lock = env.registryPath.toStdString() + ".lock";
    // An empty lock file owned by nobody stands in the way of every write to the registry.
    // Registering each of the two libraries fails, and both failures appear in the one prompt.
    kalv::test::writeFile(lock, "");
    ASSERT_EQ(::chown(lock.c_str(), kalv::test::kNobody, kalv::test::kNobody), 0);
    RecordedMessageBoxes boxes;
    frmMain* main = Main();
    ASSERT_EQ(boxes.prompts().size(), 1u);
    const QString said = boxes.prompts().front();
    // Each library's line must name the library's full path, the lock file and the lock file's
    // owner.
    for (const char* library : {"Kalvlib4.so", "KalvModelCalc.so"})
        EXPECT_TRUE(said.contains(QStringLiteral("The library beside the program, ") + kBin +
                                  QString::fromLatin1(library) +
                                  QStringLiteral(", could not be registered: \"") +
                                  QString::fromStdString(lock) +
                                  QStringLiteral("\" is a file that user \"nobody\" owns")))
            << library << '\n'
            << said.toStdString();
    delete main;
}

// The program started under a file-size limit smaller than the model tables it copies into the
// program folder: the copy fails as on a full drive, and the program comes up and ends as asked
// instead of being ended by the limit's signal.
TEST(Startup, AFileSizeLimitFailsTheWriteAndLeavesTheProgramRunning) {
    ProgramEnvironment env;
    QProcessEnvironment started = QProcessEnvironment::systemEnvironment();
    started.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    started.insert(QStringLiteral("KALVENO_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
    QProcess program;
    program.setProcessEnvironment(started);
    program.setWorkingDirectory(env.root());
    // The modifier runs in the child before the program starts. Resetting SIGXFSZ to its default
    // means a write past the limit would end the program unless the program handles the failed
    // write itself.
    program.setChildProcessModifier([] {
        // As a shell starts it: the signal's own action, and the limit.
        std::signal(SIGXFSZ, SIG_DFL);
        // 65536 bytes is the largest file the child may write, both as its soft limit and as its
        // hard limit.
        const rlimit limit{65536, 65536};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    // The real executable is started in its own process, so the file-size limit and the signal's
    // default action do not touch the test process.
    program.start(kBin + QStringLiteral("KALVENO4"), {});
    // The wait allows up to 60000 ms. KALVENO_QUIT_WHEN_SHOWN in the environment is expected to
    // end the program once its window is shown.
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit)
        << "ended by signal " << program.exitCode();
    EXPECT_EQ(program.exitCode(), 0);
    // The shipped MLTQMA.csv is larger than the limit, so the copy cannot fit under it; otherwise
    // the test would prove nothing.
    EXPECT_GT(QFileInfo(kBin + QStringLiteral("MLTQMA.csv")).size(), 65536);
    // No partial copy is left in the program folder after the write failed.
    EXPECT_FALSE(QFileInfo::exists(env.programFolder + QStringLiteral("MLTQMA.csv")));
}
