// File Save and Close All: each worksheet written to its own file without a question and
// closed in turn; an untitled one through Save As, whose cancelling stops the loop.
#include <QCoreApplication>
#include <QMdiArea>

#include "applications/stable_layout.h"
#include "applications/unabr_layout.h"
#include "files_test_support.h"
#include "program/commands.h"

namespace kalv::app::test {
namespace {

// Fixture for File Save and Close All: its helpers build worksheets that differ from their files,
// so each one has something to save.
class SaveAndCloseAll : public FilesTest {
  public:
    // An opened STABLE worksheet whose title was changed to `title`.
    frmSS* changed(const QString& name, const QString& title) {
        // Writes a STABLE data file under the test folder and opens it, so the worksheet starts
        // out named after a file on disk.
        const QString file = path(name);
        writeLines(file, stableDataFile());
        frmSS* ws = open(file);
        // The new title makes the worksheet differ from its file. A failed open returns null,
        // which the callers assert on.
        if (ws) ws->SS.SetText(stable::kTitle, title);
        return ws;
    }
    // A changed named worksheet, then a changed untitled one, the active one.
    void namedThenUntitled(frmSS*& named, frmSS*& untitled) {
        named = changed(QStringLiteral("a.kvl"), QStringLiteral("first"));
        ASSERT_NE(named, nullptr);
        // The untitled UNABR worksheet is created last, so it is the active one when the command
        // runs.
        ASSERT_NO_FATAL_FAILURE(sheet(QStringLiteral("UNABR"), untitled));
        untitled->SS.SetText(unabr::kTitle, QStringLiteral("untitled"));
    }
    static int worksheetCount() {
        // Pending events run first, so that windows whose closing is queued are gone from the list
        // before it is counted.
        QCoreApplication::processEvents();
        return int(globals().MainForm->mdiArea()->subWindowList().size());
    }
};

TEST_F(SaveAndCloseAll, WritesEachNamedWorksheetWithoutAQuestionAndClosesIt) {
    frmSS* a = changed(QStringLiteral("a.kvl"), QStringLiteral("first"));
    frmSS* b = changed(QStringLiteral("b.kvl"), QStringLiteral("second"));
    ASSERT_TRUE(a && b);
    runCommand(Command::mnuFileSaveAll);
    EXPECT_TRUE(boxes.prompts().empty());
    EXPECT_TRUE(dialogs.requests.empty());
    EXPECT_EQ(worksheetCount(), 0);
    // Index 5 is the first key line after the five header lines. Its 20-character key is followed
    // by the saved title.
    EXPECT_EQ(fileLines(path(QStringLiteral("a.kvl")))[5],
              QStringLiteral("Title=              first"));
    EXPECT_EQ(fileLines(path(QStringLiteral("b.kvl")))[5],
              QStringLiteral("Title=              second"));
    // After the loop completes, the file slot is empty and SaveAllFlag is back to 0.
    EXPECT_EQ(globals().ActiveFileList[1], QString());
    EXPECT_EQ(globals().SaveAllFlag, 0);
}

TEST_F(SaveAndCloseAll, AnUntitledWorksheetGoesThroughSaveAs) {
    frmSS *named = nullptr, *ws = nullptr;
    ASSERT_NO_FATAL_FAILURE(namedThenUntitled(named, ws));
    const QString file = path(QStringLiteral("new.kvl"));
    // Queues the answer the file dialog will give. It is requested after the prompt about the
    // reserved untitled name.
    dialogs.choose({file});
    runCommand(Command::mnuFileSaveAll);
    ASSERT_EQ(boxes.prompts().size(), 1u);
    EXPECT_EQ(boxes.prompts()[0],
              QStringLiteral("The file name \"Untitled.KVL\" is reserved for files which have not "
                             "been assigned a name.  Please select another name."));
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].title,
              QStringLiteral("Please select a file name for your worksheet."));
    EXPECT_TRUE(
        fromFileText(readWholeFile(file)).contains(QStringLiteral("Title=              untitled")));
    // The name chosen in Save As becomes the first recent file.
    EXPECT_EQ(globals().RecentFiles[1], file);
    EXPECT_EQ(fileLines(path(QStringLiteral("a.kvl")))[5],
              QStringLiteral("Title=              first"));
    EXPECT_EQ(worksheetCount(), 0);
}

TEST_F(SaveAndCloseAll, ACancelledSaveAsStopsWithThatWorksheetAndTheRestOpen) {
    frmSS *named = nullptr, *ws = nullptr;
    ASSERT_NO_FATAL_FAILURE(namedThenUntitled(named, ws));
    dialogs.cancel();
    runCommand(Command::mnuFileSaveAll);
    EXPECT_EQ(boxes.prompts().size(), 1u);  // the reserved name, nothing after the dialog
    EXPECT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(worksheetCount(), 2);
    EXPECT_EQ(ActiveWorksheet(), ws);
    EXPECT_TRUE(ws->EditFlag);
    EXPECT_TRUE(named->EditFlag);
    // a.kvl still holds its original title, so the loop started with the active untitled worksheet
    // and stopped before it reached the named one.
    EXPECT_EQ(fileLines(path(QStringLiteral("a.kvl")))[5],
              QStringLiteral("Title=              Stable"));
    // The flag stays 1 because the loop was cut short by the cancelled Save As.
    EXPECT_EQ(globals().SaveAllFlag, 1);
}

}  // namespace
}  // namespace kalv::app::test
