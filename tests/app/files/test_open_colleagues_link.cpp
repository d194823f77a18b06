// A worksheet the user chooses is read through a colleague's link: File Open and the import read
// nobody's file through nobody's link to it or to its folder, in a group folder and in a folder
// open to all, while a later Save through that link is refused, naming it, with nothing written.
// A path that could not be opened joins neither the recent-file list nor the active file list.
#include <sys/stat.h>

#include <QDir>
#include <algorithm>
#include <filesystem>
#include <set>

#include "applications/cebcs_layout.h"
#include "applications/stable_layout.h"
#include "colleagues_file.h"
#include "files/line_parsers.h"
#include "files_test_support.h"
#include "import_test_support.h"

namespace kalv::app::test {
namespace {

using kalv::test::ColleaguesLink;
using kalv::test::kColleaguesLinkCases;
using kalv::test::plantColleaguesFile;

using ColleaguesLinkOpen = FilesTest;
using ColleaguesLinkImport = ImportTest;
using UnopenedPaths = FilesTest;

// Lines as a data file holds them, each ended by CR LF.
std::string fileBytes(const QStringList& lines) {
    return toFileText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toStdString();
}

std::set<std::string> entriesOf(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

bool listed(const auto& list, const QString& path) {
    return std::find(list.begin(), list.end(), path) != list.end();
}

TEST_F(ColleaguesLinkOpen, OpensTheColleaguesWorksheetAndRefusesASaveThroughTheLink) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    QStringList lines = stableDataFile();
    lines[5] = QStringLiteral("Title=              The colleague's table");
    const std::string contents = fileBytes(lines);
    for (const auto& c : kColleaguesLinkCases) {
        SCOPED_TRACE(c.what);
        const kalv::test::PlantingTree tree;
        const auto planted = plantColleaguesFile(tree, c, "table.kvl", contents);
        ASSERT_TRUE(planted.ok);
        const QString chosen = QString::fromStdString(planted.chosen);
        const std::set<std::string> colleagueHad = entriesOf(planted.folder);
        boxes.shown.clear();
        globals().RecentFiles = {};

        dialogs.choose({chosen});
        OpenDataFile();

        if (!kalv::test::kernelFollows(c)) {
            // The kernel's rule stands: nothing read, no worksheet, the path nowhere listed.
            ASSERT_EQ(boxes.prompts().size(), 1u);
            EXPECT_TRUE(boxes.prompts()[0].contains(QStringLiteral("error number is 75")))
                << boxes.prompts()[0].toStdString();
            EXPECT_FALSE(listed(globals().RecentFiles, chosen));
            continue;
        }
        EXPECT_TRUE(boxes.prompts().empty())
            << (boxes.prompts().empty() ? "" : boxes.prompts()[0].toStdString());
        frmSS* ws = ActiveWorksheet();
        ASSERT_NE(ws, nullptr);
        EXPECT_EQ(ws->SS.Text(stable::kTitle), QStringLiteral("The colleague's table"));
        EXPECT_EQ(globals().RecentFiles[1], chosen);
        EXPECT_TRUE(listed(globals().ActiveFileList, chosen));

        // The worksheet keeps the chosen name; the save through nobody's link, once the user
        // has said to update the file, is refused.
        ws->SS.SetText(stable::kTitle, QStringLiteral("root's changes"));
        SaveWorksheet();
        const std::string says =
            '"' + planted.link + "\" is a symbolic link that user \"nobody\" made";
        ASSERT_EQ(boxes.prompts().size(), 2u);
        EXPECT_TRUE(boxes.prompts()[0].contains(chosen)) << boxes.prompts()[0].toStdString();
        EXPECT_TRUE(boxes.prompts()[1].contains(QString::fromStdString(says)))
            << boxes.prompts()[1].toStdString();
        EXPECT_EQ(kalv::test::readFile(planted.file), contents);
        EXPECT_EQ(entriesOf(planted.folder), colleagueHad);
    }
}

TEST_F(ColleaguesLinkImport, ImportsTheColleaguesEarlierVersionFile) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    const std::string contents =
        fileBytes({"The colleague's survey", " 6 1990 1  27.5",
                   Repeated({"1", "2", "3", "4", "5", "6", "7", "99999"}, 6),
                   Repeated({"1", "2", "3", "4", "5", "6", "7"}, 6)});
    for (const auto& c : kColleaguesLinkCases) {
        SCOPED_TRACE(c.what);
        const kalv::test::PlantingTree tree;
        const auto planted = plantColleaguesFile(tree, c, "survey.dat", contents);
        ASSERT_TRUE(planted.ok);
        boxes.shown.clear();

        frmSS* ws = importFile(QStringLiteral("CEBCS"), QString::fromStdString(planted.chosen));

        if (!kalv::test::kernelFollows(c)) {
            EXPECT_EQ(ws, nullptr);
            ASSERT_EQ(boxes.prompts().size(), 1u);
            EXPECT_TRUE(boxes.prompts()[0].startsWith(reportOf(75)))
                << boxes.prompts()[0].toStdString();
            continue;
        }
        EXPECT_TRUE(boxes.prompts().empty())
            << (boxes.prompts().empty() ? "" : boxes.prompts()[0].toStdString());
        ASSERT_NE(ws, nullptr);
        EXPECT_EQ(ws->SS.Text(cebcs::kTitle), QStringLiteral("The colleague's survey"));
        EXPECT_EQ(kalv::test::readFile(planted.file), contents);
    }
}

TEST_F(UnopenedPaths, JoinNeitherTheRecentNorTheActiveFileList) {
    const QString fifo = path(QStringLiteral("fifo.kvl"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString folder = path(QStringLiteral("folder.kvl"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString tooLong = path(QStringLiteral("long.kvl"));
    writeLines(tooLong, stableDataFile());
    ASSERT_TRUE(QFile::resize(tooLong, kDataFileLimit + 1));
    const QString cases[] = {path(QStringLiteral("gone.kvl")),
                             path(QStringLiteral("nofolder/gone.kvl")), fifo, folder, tooLong};
    for (const QString& unopened : cases) {
        SCOPED_TRACE(unopened.toStdString());
        globals().RecentFiles = {};
        boxes.shown.clear();
        dialogs.choose({unopened});
        OpenDataFile();
        EXPECT_EQ(boxes.prompts().size(), 1u);
        EXPECT_FALSE(listed(globals().RecentFiles, unopened));
        EXPECT_FALSE(listed(globals().ActiveFileList, unopened));
        EXPECT_FALSE(DataInputOpen());
    }
}

}  // namespace
}  // namespace kalv::app::test
