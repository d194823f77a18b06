// The limits of 25 named worksheets and of 50 worksheets as a user meets them: files opened one
// after the other through File Open's dialog, untitled worksheets saved through Save As and new
// worksheets built by their templates, counted until the program refuses, with nothing of the
// active file list or of the comment slots filled by hand.
#include "files/line_parsers.h"
#include "files_test_support.h"

namespace kalv::app::test {
namespace {

const QString kFifty = QStringLiteral(
    "Error: more than 50 worksheets are open. Did not assign comment box an index value\nThe new "
    "worksheet was not opened.  Please close unnecessary worksheets and try again.");
const QString kAlreadyOpen = QStringLiteral(
    "The selected file is already open.  A copy of the data will be retrieved from disk.  The "
    "new worksheet's file name will be the reserved name Untitled.KVL.  Therefore, to save the "
    "data, another name must be chosen.");

class OpenFileLimit : public FilesTest {
  protected:
    // A small ICM data file.
    QString dataFile(int n) {
        const QString file = path(QStringLiteral("icm%1.kvl").arg(n));
        writeLines(file,
                   dataFileHeader("ICM") + QStringList{QStringLiteral("Title=              t"),
                                                       QStringLiteral("Q(x,n)=             "
                                                                      ".1,.2,.3")});
        return file;
    }
    // File Open with the file chosen in its dialog; the worksheet it opened, or null.
    frmSS* openThroughDialog(const QString& file) {
        globals().RecentFileToOpen = 0;
        dialogs.choose({file});
        frmSS* before = ActiveWorksheet();
        OpenDataFile();
        frmSS* after = ActiveWorksheet();
        return after == before ? nullptr : after;
    }
    // Files opened through File Open, one after the other, until the first refusal: how many
    // opened before it.
    int openUntilRefused(int limit) {
        for (int n = 1; n <= limit; ++n) {
            if (!openThroughDialog(dataFile(n))) return n - 1;
            EXPECT_TRUE(boxes.prompts().empty()) << n;
        }
        return limit;
    }
    static int listed() {
        int count = 0;
        for (const QString& entry : globals().ActiveFileList) count += entry.isEmpty() ? 0 : 1;
        return count;
    }
};

TEST_F(OpenFileLimit, FileOpenOpensTwentyFiveFilesAndRefusesTheNext) {
    ASSERT_EQ(openUntilRefused(30), 25);
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{kTooMany});
    EXPECT_FALSE(DataInputOpen()) << "the refused file is held open";
    EXPECT_EQ(listed(), 25);
    for (int n = 1; n <= 25; ++n)
        EXPECT_EQ(globals().ActiveFileList[std::size_t(n)],
                  path(QStringLiteral("icm%1.kvl").arg(n)));

    // A file already open still comes as an untitled copy, which takes no entry.
    boxes.shown.clear();
    frmSS* copy = openThroughDialog(path(QStringLiteral("icm3.kvl")));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{kAlreadyOpen});
    EXPECT_TRUE(IsUntitledName(copy->lblInputString.Get()));
    EXPECT_EQ(listed(), 25);

    // Closing a named worksheet frees its entry: the refused file opens, and the next is
    // refused again.
    boxes.shown.clear();
    boxes.answers = {Answer::No};  // the copy is not saved
    CloseWorksheet();
    frmSS* seventh = nullptr;
    for (frmSS* ws : window->main->findChildren<frmSS*>())
        if (ws->lblInputString.Get() == path(QStringLiteral("icm7.kvl"))) seventh = ws;
    ASSERT_NE(seventh, nullptr);
    window->activate(seventh);
    CloseWorksheet();
    QCoreApplication::processEvents();
    EXPECT_EQ(listed(), 24);
    ASSERT_NE(openThroughDialog(path(QStringLiteral("icm26.kvl"))), nullptr);
    EXPECT_EQ(globals().ActiveFileList[7], path(QStringLiteral("icm26.kvl")));
    EXPECT_EQ(openThroughDialog(dataFile(27)), nullptr);
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{kTooMany});
}

TEST_F(OpenFileLimit, SaveAsNamesUntitledWorksheetsUpToTheSameLimit) {
    // Opened files and saved worksheets share the 25 entries.
    ASSERT_EQ(openUntilRefused(20), 20);
    int saved = 0;
    for (int n = 1; n <= 10; ++n) {
        frmSS* ws = nullptr;
        ASSERT_NO_FATAL_FAILURE(sheet(QStringLiteral("ICM"), ws));
        const QString file = path(QStringLiteral("saved%1.kvl").arg(n));
        dialogs.choose({file});
        SaveWorksheetAs();
        if (!QFile::exists(file)) break;
        EXPECT_TRUE(boxes.prompts().empty()) << n;
        EXPECT_EQ(ws->lblInputString.Get(), file);
        ++saved;
    }
    EXPECT_EQ(saved, 5);
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{kLimited});
    dialogs.answers.clear();  // the refused Save As showed no dialog
    EXPECT_EQ(listed(), 25);
    boxes.shown.clear();
    EXPECT_EQ(openThroughDialog(dataFile(21)), nullptr);
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{kTooMany});
}

TEST_F(OpenFileLimit, FiftyWorksheetsOpenAndTheNextIsRefusedWhicheverWayItComes) {
    // Worksheets opened from files and new ones share the 50 comment slots.
    ASSERT_EQ(openUntilRefused(20), 20);
    int built = 0;
    while (built < 40 && BuildWorksheet(ApplicationCode(QStringLiteral("ICM")))) ++built;
    EXPECT_EQ(built, 30);
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{kFifty});

    // File Open then refuses too, and leaves no entry behind for the file it did not open.
    boxes.shown.clear();
    EXPECT_EQ(openThroughDialog(dataFile(21)), nullptr);
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{kFifty});
    EXPECT_EQ(listed(), 20);
}

}  // namespace
}  // namespace kalv::app::test
