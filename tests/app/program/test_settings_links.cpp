// The settings files and the recent-file list in a program folder shared with another user's
// group (2775, where nobody may add names): none is read through a link nobody made, as the
// file's name or as a folder on the way, and none that nobody wrote is read through a link of
// the user's own. The user's own link to the user's own file is read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <functional>
#include <string>

#include "common/message_box.h"
#include "other_user.h"
#include "program/globals.h"
#include "program/settings.h"
#include "../shell/shell_test_support.h"

using namespace kalv::app;
using kalv::test::asNobody;
using kalv::test::kNobody;
using kalv::test::ProgramEnvironment;
using kalv::test::writeFile;

namespace {

// How the settings file's name in the shared folder leads to the file, and who wrote the file.
enum class Way {
    NobodysLinkAtTheName,    // nobody's link to the user's file in the user's private folder
    NobodysLinkOnTheWay,     // nobody's link, in place of a folder, to that private folder
    OwnLinkToNobodysFile,    // the user's link to a file nobody wrote in the shared folder
    OwnLinkToNobodysFolder,  // the user's link, as a folder, to nobody's folder there
    OwnLinkToOwnFile,        // the user's link to the user's file in the private folder
};

// A settings file: its name, its bytes, its reader and the setting that shows whether it was
// read (as text).
struct SettingsFile {
    const char* name;
    std::string bytes;
    void (*load)();
    std::function<QString()> setting;
    QString whenRead;
};

TEST(SettingsLinks, NoSettingsFileIsReadThroughALinkNobodyMadeOrFromAFileNobodyWrote) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const struct {
        const char* what;
        Way way;
        bool read;
    } cases[] = {
        {"nobody's link as the file's name", Way::NobodysLinkAtTheName, false},
        {"nobody's link as a folder on the way", Way::NobodysLinkOnTheWay, false},
        {"the user's link to nobody's file", Way::OwnLinkToNobodysFile, false},
        {"the user's link as a folder to nobody's folder", Way::OwnLinkToNobodysFolder, false},
        {"the user's link to the user's file", Way::OwnLinkToOwnFile, true},
    };
    for (const auto& c : cases) {
        ProgramEnvironment env;
        RecordedMessageBoxes boxes;
        const std::string base = env.root().toStdString();
        const std::string shared = base + "shared", secret = base + "private";
        const std::string nobodys = shared + "/nobodys";
        ::chmod(base.c_str(), 0755);
        ASSERT_EQ(::mkdir(shared.c_str(), 0775), 0);
        ::chown(shared.c_str(), 0, kNobody);
        ::chmod(shared.c_str(), 02775);
        ASSERT_EQ(::mkdir(secret.c_str(), 0700), 0);
        ASSERT_EQ(asNobody([&] { return ::mkdir(nobodys.c_str(), 0755); }), 0);
        const bool onTheWay =
            c.way == Way::NobodysLinkOnTheWay || c.way == Way::OwnLinkToNobodysFolder;
        const QString folder = QString::fromStdString(shared + (onTheWay ? "/way/" : "/"));
        if (onTheWay) {
            const std::string to = c.way == Way::NobodysLinkOnTheWay ? secret : nobodys;
            const std::string at = shared + "/way";
            if (c.way == Way::NobodysLinkOnTheWay)
                ASSERT_EQ(asNobody([&] { return ::symlink(to.c_str(), at.c_str()); }), 0);
            else
                ASSERT_EQ(::symlink(to.c_str(), at.c_str()), 0);
        }

        const QString data = env.folder(QStringLiteral("data/"));
        const SettingsFile files[] = {
            {"OptionSet.txt", " 1 \r\n 1 \r\n 0 \r\n 1 \r\n 1 \r\n 150 \r\n 40 \r\n",
             LoadOptionSettings, [] { return QString::number(globals().ColumnWidthScale); },
             QStringLiteral("150")},
            {"ColorSet.txt", " 255 \r\n 65280 \r\n", LoadColorSettings,
             [] { return QString::number(globals().ProtectedCellColor); }, QStringLiteral("255")},
            {"LastFourFiles.txt", "/a/one.kvl\r\none.kvl\r\n", LoadRecentFiles,
             [] { return globals().RecentFiles[1]; }, QStringLiteral("/a/one.kvl")},
            {"FileLoc.txt", (env.programFolder + "\r\n" + data + "\r\n").toStdString(),
             LoadFileLocations, [] { return globals().DataFolder; }, data},
        };
        for (const SettingsFile& file : files) {
            SCOPED_TRACE(std::string(file.name) + " through " + c.what);
            const std::string name = shared + '/' + file.name;
            const std::string own = secret + '/' + file.name;
            const std::string nobodysFile =
                c.way == Way::OwnLinkToNobodysFile ? name + ".nobodys" : nobodys + '/' + file.name;
            switch (c.way) {
                case Way::NobodysLinkAtTheName:
                    writeFile(own, file.bytes);
                    ASSERT_EQ(asNobody([&] { return ::symlink(own.c_str(), name.c_str()); }), 0);
                    break;
                case Way::NobodysLinkOnTheWay:
                    writeFile(own, file.bytes);
                    break;
                case Way::OwnLinkToNobodysFile:
                    ASSERT_EQ(kalv::test::writeAsNobody(nobodysFile, file.bytes, 0644), 0);
                    ASSERT_EQ(::symlink(nobodysFile.c_str(), name.c_str()), 0);
                    break;
                case Way::OwnLinkToNobodysFolder:
                    ASSERT_EQ(kalv::test::writeAsNobody(nobodysFile, file.bytes, 0644), 0);
                    break;
                case Way::OwnLinkToOwnFile:
                    writeFile(own, file.bytes);
                    ASSERT_EQ(::symlink(own.c_str(), name.c_str()), 0);
                    break;
            }
            globals() = Globals{};
            globals().ProgramFolder = folder;
            globals().SystemFolder = folder;
            globals().DataFolder = env.root();
            ASSERT_NE(file.setting(), file.whenRead);

            file.load();

            if (c.read)
                EXPECT_EQ(file.setting(), file.whenRead);
            else
                EXPECT_NE(file.setting(), file.whenRead) << "read";
        }
    }
}

}  // namespace
