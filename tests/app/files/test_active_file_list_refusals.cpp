// File Open and Save As against the active file list of 25 names: the refusals when it is
// full, and the messages of a list that does not hold what the worksheet expects.
#include "files_test_support.h"

namespace kalv::app::test {
namespace {

const QString kOldNotFound = QStringLiteral("Error:  Old file name not found on active file list");
const QString kNoNames =
    QStringLiteral("Error:  Closing a worksheet, but no files names are on active file list");
const QString kAddFailed = QStringLiteral("Error while adding file name to active file list.");

class ActiveFileListRefusals : public FilesTest {
  protected:
    // All 25 entries in use by worksheets this test never opened.
    void fillList() {
        for (std::size_t i = 1; i <= 25; ++i)
            globals().ActiveFileList[i] = path(QStringLiteral("other%1.kvl").arg(i));
    }
    bool listed(const QString& file) const {
        for (std::size_t i = 1; i <= 25; ++i)
            if (globals().ActiveFileList[i] == file) return true;
        return false;
    }
    // A small data file of one application.
    QString dataFile(const QString& name) {
        const QString file = path(name);
        writeLines(file, {QStringLiteral("Version=            KALVENO 4.3"),
                          QStringLiteral("Application name=   ICM"),
                          QStringLiteral("When last updated=  05 March 2024"),
                          QStringLiteral("Comments =          "), QStringLiteral("Grid Cells="),
                          QStringLiteral("Title=              t"),
                          QStringLiteral("Q(x,n)=             .1,.2,.3")});
        return file;
    }
    // A worksheet saved under `name`, so that its name is on the list.
    frmSS* named(const QString& name) {
        frmSS* ws = nullptr;
        sheet(QStringLiteral("ICM"), ws);
        dialogs.choose({path(name)});
        SaveWorksheetAs();
        boxes.shown.clear();
        return ws;
    }
};

TEST_F(ActiveFileListRefusals, FileOpenWithTwentyFiveFilesOpenOpensNothing) {
    const QString file = dataFile(QStringLiteral("d.kvl"));
    fillList();
    EXPECT_EQ(open(file), nullptr);
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{kTooMany});
    EXPECT_FALSE(listed(file));
    // The list had a free entry again: the same file opens.
    globals().ActiveFileList[7].clear();
    boxes.shown.clear();
    frmSS* ws = open(file);
    ASSERT_NE(ws, nullptr);
    EXPECT_TRUE(boxes.prompts().empty());
    EXPECT_EQ(globals().ActiveFileList[7], file);
}

TEST_F(ActiveFileListRefusals, SaveAsOfAnUntitledWorksheetIsRefusedBeforeTheDialog) {
    frmSS* ws = nullptr;
    ASSERT_NO_FATAL_FAILURE(sheet(QStringLiteral("ICM"), ws));
    fillList();
    const QString file = path(QStringLiteral("new.kvl"));
    dialogs.choose({file});
    SaveWorksheetAs();
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{kLimited});
    EXPECT_TRUE(dialogs.requests.empty());
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(IsUntitledName(ws->lblInputString.Get()));
    EXPECT_EQ(globals().SaveAllFlag, 1);
}

TEST_F(ActiveFileListRefusals, SaveAsOfANamedWorksheetTakesOverItsOwnEntryInAFullList) {
    frmSS* ws = named(QStringLiteral("a.kvl"));
    ASSERT_NE(ws, nullptr);
    for (std::size_t i = 2; i <= 25; ++i)
        globals().ActiveFileList[i] = path(QStringLiteral("other%1.kvl").arg(i));
    const QString file = path(QStringLiteral("b.kvl"));
    dialogs.choose({file});
    SaveWorksheetAs();
    EXPECT_TRUE(boxes.prompts().empty());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(globals().ActiveFileList[1], file);
    EXPECT_FALSE(listed(path(QStringLiteral("a.kvl"))));
}

TEST_F(ActiveFileListRefusals, SaveAsReportsAListThatLostTheWorksheetsName) {
    struct Case {
        const char* what;
        int others;  // entries in use by other names, the worksheet's own entry emptied
        std::vector<QString> messages;
        bool listedAfter;
    };
    const Case cases[] = {
        {"the name alone is missing", 3, {kOldNotFound}, true},
        {"the list is empty", 0, {kNoNames}, true},
        {"the list is full of other names", 25, {kOldNotFound, kAddFailed}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t i = 1; i <= 25; ++i) globals().ActiveFileList[i].clear();
        frmSS* ws = named(QStringLiteral("old%1.kvl").arg(++n));
        ASSERT_NE(ws, nullptr);
        for (std::size_t i = 1; i <= 25; ++i) globals().ActiveFileList[i].clear();
        for (int i = 1; i <= c.others; ++i)
            globals().ActiveFileList[std::size_t(i)] = path(QStringLiteral("other%1.kvl").arg(i));
        const QString file = path(QStringLiteral("new%1.kvl").arg(n));
        dialogs.choose({file});
        SaveWorksheetAs();
        EXPECT_EQ(boxes.prompts(), c.messages);
        // The file is written and the worksheet carries its new name either way.
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_EQ(ws->lblInputString.Get(), file);
        EXPECT_EQ(listed(file), c.listedAfter);
    }
}

}  // namespace
}  // namespace kalv::app::test
