// What a File Open that refuses a file or fails half way leaves behind: no later worksheet takes
// the refused file's path, and a worksheet left half-filled keeps working choice cells, so that
// what it shows is what a save writes.
#include "applications/benhr_layout.h"
#include "applications/stable_layout.h"
#include "files_test_support.h"

namespace kalv::app::test {
namespace {

using FailedOpen = FilesTest;

TEST_F(FailedOpen, ARefusedFileNamesNoLaterWorksheet) {
    Globals& g = globals();
    const struct {
        const char* what;
        QStringList lines;
        bool fillActiveList;  // every entry of the active file list in use
    } cases[] = {
        {"invalid name", dataFileHeader("benhr"), false},
        {"minor not a digit", dataFileHeader("STABLE", "4.x"), false},
        {"too many open", stableDataFile(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QString::fromLatin1(c.what) + QStringLiteral(".kvl"));
        writeLines(file, c.lines);
        const QByteArray before = readWholeFile(file);
        for (int i = 1; i <= kActiveFileEntries; ++i)
            g.ActiveFileList[std::size_t(i)] =
                c.fillActiveList ? path(QStringLiteral("open%1.kvl").arg(i)) : QString();
        boxes.shown.clear();
        EXPECT_EQ(open(file), nullptr);
        ASSERT_EQ(boxes.prompts().size(), 1u);
        for (int i = 1; i <= kActiveFileEntries; ++i) g.ActiveFileList[std::size_t(i)].clear();

        // File New: the worksheet is untitled, so Save asks for a name (cancelled here) and
        // closing with Yes does too.
        frmSS* ws = nullptr;
        ASSERT_NO_FATAL_FAILURE(sheet(QStringLiteral("BENHR"), ws));
        EXPECT_TRUE(IsUntitledName(ws->lblInputString.Get()))
            << ws->lblInputString.Get().toStdString();
        ws->SS.SetText(benhr::kTitle, QStringLiteral("new"));
        dialogs.cancel();
        SaveWorksheet();
        dialogs.cancel();
        EXPECT_TRUE(QueryUnloadWorksheet(*ws));
        EXPECT_EQ(dialogs.requests.size(), 2u);
        dialogs.requests.clear();
        EXPECT_EQ(readWholeFile(file), before);
    }
}

TEST_F(FailedOpen, AWorksheetLeftHalfFilledSavesWhatItsChoicesShow) {
    // The data line is missing: the read ends past the end of the file after the choices.
    QStringList truncated = stableDataFile();
    truncated[6] = QStringLiteral("Type of data=       3");
    truncated.removeLast();
    const QString file = path(QStringLiteral("s.kvl"));
    writeLines(file, truncated);
    frmSS* ws = open(file);
    ASSERT_NE(ws, nullptr);
    ASSERT_EQ(boxes.prompts().size(), 1u);
    EXPECT_EQ(ws->SS.Text(stable::kDataType), QStringLiteral("l(x)"));

    // The user chooses q(x,n) in the Data Type cell; the file saved says so.
    ws->SS.SetText(stable::kDataType, QStringLiteral("q(x,n)"));
    EXPECT_EQ(ws->ComboVariableDataType, 1);
    const QString saved = path(QStringLiteral("saved.kvl"));
    dialogs.choose({saved});
    SaveWorksheetAs();
    EXPECT_TRUE(fileLines(saved).contains(QStringLiteral("Type of data=       1")));
}

}  // namespace
}  // namespace kalv::app::test
