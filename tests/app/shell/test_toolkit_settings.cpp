// What the toolkit's dialogs keep, with $XDG_CONFIG_HOME in a folder every user may write (1777)
// and another user (nobody, played by root's children) having put something at the toolkit's
// own settings name there, or in the program's settings folder there: the file dialog opened and
// cancelled and the colour dialog's custom colours looked at leave nobody's plant unread and
// unwritten, and root's private file behind nobody's link as it was. The settings go to the
// program's own settings folder where that is the user's own, and nowhere where it is not. One
// case to a process: the toolkit takes its settings folder once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QColorDialog>
#include <QFileDialog>
#include <QSettings>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "../common/save/mounted_file_system.h"
#include "../qt_application.h"
#include "common/file_dialog.h"
#include "planted_targets.h"
#include "scratch_group.h"
#include "shell/toolkit_settings.h"

namespace kalv::app {
namespace {

using test::asNobody;
using test::readFile;

enum class Plant {
    LinkToRootsPrivateFile,      // nobody's link at the name, to root's 0600 file
    FileOpenToAll,               // nobody's 0666 file at the name
    FileAndSettingsFolderTaken,  // that, and nobody's folder where the program's settings go
    // The rest put nobody's settings file in the program's settings folder, which is
    SettingsFolderOfNobodys,    // nobody's, 0755
    OwnFolderItsGroupMayWrite,  // root's, 2775 and of nobody's group
    OwnFolderOthersMayWrite     // root's, 0757
};

// Whether the planted file lies in the program's settings folder, not at the toolkit's name.
bool plantedInSettingsFolder(Plant plant) { return plant >= Plant::SettingsFolderOfNobodys; }

// Whether the program's settings folder is there to be made by the program.
bool settingsFolderMissing(Plant plant) {
    return plant == Plant::LinkToRootsPrivateFile || plant == Plant::FileOpenToAll;
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// What a toolkit that read nobody's file would take from it: a folder in the file dialog's
// history and a custom colour.
std::string plantedSettings(const std::string& visited) {
    return "[FileDialog]\nhistory=file://" + visited + "\nlastVisited=file://" + visited +
           "\n\n[Qt]\ncustomColors\\0=4294901760\n";
}
constexpr QRgb kPlantedColour = 0xffff0000u;

struct ToolkitSettings : ::testing::TestWithParam<Plant> {};

TEST_P(ToolkitSettings, DialogsNeitherReadNorWriteAnotherUsersSettingsFile) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const test::PlantingTree tree;
    const std::string visited = tree.base + "/visited";
    ASSERT_EQ(::mkdir(visited.c_str(), 0755), 0);
    const std::string ownFolder = tree.open + "/kalveno";
    const std::string name =
        (plantedInSettingsFolder(GetParam()) ? ownFolder : tree.open) + "/QtProject.conf";
    const std::string planted = plantedSettings(visited);
    switch (GetParam()) {
        case Plant::LinkToRootsPrivateFile:
            ASSERT_EQ(asNobody([&] { return ::symlink(tree.privateFile.c_str(), name.c_str()); }),
                      0);
            break;
        case Plant::FileAndSettingsFolderTaken:
            ASSERT_EQ(asNobody([&] {
                          return ::mkdir(ownFolder.c_str(), 0777) == 0 &&
                                         ::chmod(ownFolder.c_str(), 0777) == 0
                                     ? 0
                                     : 1;
                      }),
                      0);
            [[fallthrough]];
        case Plant::FileOpenToAll:
            ASSERT_EQ(test::writeAsNobody(name, planted, 0666), 0);
            break;
        case Plant::SettingsFolderOfNobodys:
            ASSERT_EQ(asNobody([&] { return ::mkdir(ownFolder.c_str(), 0755); }), 0);
            ASSERT_EQ(test::writeAsNobody(name, planted, 0644), 0);
            break;
        case Plant::OwnFolderItsGroupMayWrite:
            ASSERT_EQ(::mkdir(ownFolder.c_str(), 0700), 0);
            ASSERT_EQ(::chown(ownFolder.c_str(), 0, test::kNobody), 0);
            ASSERT_EQ(::chmod(ownFolder.c_str(), 02775), 0);
            ASSERT_EQ(test::writeAsNobody(name, planted, 0644), 0);
            break;
        case Plant::OwnFolderOthersMayWrite:
            ASSERT_EQ(::mkdir(ownFolder.c_str(), 0700), 0);
            ASSERT_EQ(::chmod(ownFolder.c_str(), 0757), 0);
            ASSERT_EQ(test::writeAsNobody(name, planted, 0644), 0);
            break;
    }
    struct stat plant {};
    ASSERT_EQ(::lstat(name.c_str(), &plant), 0);
    ::setenv("XDG_CONFIG_HOME", tree.open.c_str(), 1);

    const ToolkitSettingsPlace place;
    test::application();
    // The file dialog as the program shows it, cancelled once it is up.
    QStringList history;
    QString shownFolder;
    QTimer::singleShot(0, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            if (!dialog || !dialog->isVisible()) continue;
            history = dialog->history();
            shownFolder = dialog->directory().absolutePath();
            dialog->reject();
        }
    });
    FileDialogRequest request;
    request.title = QStringLiteral("Open");
    request.filter = QStringLiteral("All files (*.*)|*.*");
    EXPECT_TRUE(fileDialogs().show(request).cancelled);
    const QString plantedFolder = QString::fromStdString(visited);
    EXPECT_FALSE(history.contains(plantedFolder)) << "nobody's history was read";
    EXPECT_NE(shownFolder, plantedFolder) << "nobody's last folder was read";
    {
        const QColorDialog colours;
        EXPECT_NE(QColorDialog::customColor(0).rgba(), kPlantedColour)
            << "nobody's custom colour was read";
        // A colour of the user's own, for the dialog to keep.
        QColorDialog::setCustomColor(1, QColor(0, 0, 255));
    }

    EXPECT_EQ(readFile(tree.privateFile), "root's private file");
    struct stat now {};
    ASSERT_EQ(::lstat(name.c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, plant.st_ino) << "nobody's plant was replaced";
    EXPECT_EQ(now.st_uid, test::kNobody);
    if (GetParam() != Plant::LinkToRootsPrivateFile) {
        EXPECT_EQ(readFile(name), planted);
    }
    const std::string kept = ownFolder + "/QtProject.conf";
    if (settingsFolderMissing(GetParam())) {
        EXPECT_NE(readFile(kept).find("[FileDialog]"), std::string::npos)
            << "the dialog's settings are kept in the program's own folder";
        struct stat made {};
        ASSERT_EQ(::stat(ownFolder.c_str(), &made), 0);
        EXPECT_EQ(made.st_mode & 07777, 0700u) << "the folder made is not the user's alone";
    } else {
        EXPECT_EQ(namesIn(ownFolder), plantedInSettingsFolder(GetParam())
                                          ? std::vector<std::string>{"QtProject.conf"}
                                          : std::vector<std::string>{})
            << "written into a folder others may write";
    }
}

// A disk that records no owners shows the settings folder as the user's, whatever the mount lets
// others do: fusefat mounted for root shows 0755, yet lets every user write.
TEST(ToolkitSettingsOnADisk, NothingAnotherUserWroteOnADiskEveryUserMayWriteIsRead) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const test::MountedRun run = test::onMounted(
        test::FileSystem::Fat, 0, 0,
        [](const std::string& at) -> std::string {
            const std::string folder = at + "/kalveno";
            const std::string name = folder + "/QtProject.conf";
            const std::string planted = plantedSettings(at);
            if (::mkdir(folder.c_str(), 0700) != 0) return "no settings folder was made\n";
            if (asNobody([&] {
                    test::writeFile(name, planted);
                    return readFile(name) == planted ? 0 : 1;
                }) != 0)
                return "nobody could not write on the disk\n";
            ::setenv("XDG_CONFIG_HOME", at.c_str(), 1);
            const ToolkitSettingsPlace place;
            test::application();
            return QColorDialog::customColor(0).rgba() == kPlantedColour
                       ? "nobody's custom colour was read\n"
                       : "";
        },
        nullptr, "rw+,allow_other,uid=0,gid=0,umask=022");
    KALV_REQUIRE_MOUNTED(run);
    EXPECT_EQ(run.failures, "");
}

// Each case's name in the test list.
const char* nameOf(Plant plant) {
    switch (plant) {
        case Plant::LinkToRootsPrivateFile:
            return "LinkToRootsPrivateFile";
        case Plant::FileOpenToAll:
            return "FileOpenToAll";
        case Plant::FileAndSettingsFolderTaken:
            return "FileAndSettingsFolderTaken";
        case Plant::SettingsFolderOfNobodys:
            return "SettingsFolderOfNobodys";
        case Plant::OwnFolderItsGroupMayWrite:
            return "OwnFolderItsGroupMayWrite";
        case Plant::OwnFolderOthersMayWrite:
            return "OwnFolderOthersMayWrite";
    }
    return "Unnamed";
}
void PrintTo(Plant plant, std::ostream* os) { *os << nameOf(plant); }
std::string plantName(const ::testing::TestParamInfo<Plant>& info) { return nameOf(info.param); }

INSTANTIATE_TEST_SUITE_P(AtTheToolkitsName, ToolkitSettings,
                         ::testing::Values(Plant::LinkToRootsPrivateFile, Plant::FileOpenToAll,
                                           Plant::FileAndSettingsFolderTaken),
                         plantName);
INSTANTIATE_TEST_SUITE_P(InTheSettingsFolder, ToolkitSettings,
                         ::testing::Values(Plant::SettingsFolderOfNobodys,
                                           Plant::OwnFolderItsGroupMayWrite,
                                           Plant::OwnFolderOthersMayWrite),
                         plantName);

// A user other than root (nobody, in a child) takes the toolkit's settings from a settings
// folder of the user's own or of root's, which no one else could have written (its group may,
// where the group holds no one but the folder's owner), and from no other user's.
TEST(ToolkitSettingsOfAUser, TakenOnlyFromAFolderOfTheUsersOwnOrOfRoots) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const test::ScratchGroup listingNobody({"nobody"});
    KALV_REQUIRE_SCRATCH_GROUP(listingNobody);
    const struct {
        const char* what;
        uid_t owner;  // of the settings folder and its file (0644)
        gid_t group;
        mode_t mode;  // of the folder
        bool taken;
    } cases[] = {
        {"the user's own folder", test::kNobody, test::kNobody, 0755, true},
        {"root's folder", 0, 0, 0755, true},
        {"another user's folder", 1, 1, 0755, false},
        {"the user's own folder, a group of the user's alone may write it", test::kNobody,
         listingNobody.id(), 0775, true},
        {"root's folder, root's own group may write it", 0, 0, 0775, true},
        {"the user's own folder, the user's own group may write it, which others have too",
         test::kNobody, test::kNobody, 0775, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::TempDir dir;
        const std::string config = dir.path().string();
        const std::string folder = config + "/kalveno";
        const std::string file = folder + "/QtProject.conf";
        ASSERT_EQ(::chmod(config.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        test::writeFile(file, plantedSettings(config));
        ::chmod(file.c_str(), 0644);
        for (const std::string& path : {folder, file})
            ASSERT_EQ(::chown(path.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        // 1 where the toolkit, as the user, finds the folder's custom colour.
        const int found = asNobody([] {
            const ToolkitSettingsPlace place;
            const QSettings toolkits(QStringLiteral("QtProject"));
            return toolkits.value(QStringLiteral("Qt/customColors/0")).toUInt() == kPlantedColour
                       ? 1
                       : 0;
        });
        EXPECT_EQ(found, c.taken ? 1 : 0);
    }
}

}  // namespace
}  // namespace kalv::app
