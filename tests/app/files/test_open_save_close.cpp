// File Open's frame, readers and error report on damaged files; Save, Save As, Close and the
// save on closing of a worksheet.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <filesystem>
#include <iostream>

#include "../common/child_process.h"
#include "applications/benhr_layout.h"
#include "applications/combin_layout.h"
#include "applications/presto_layout.h"
#include "applications/stable_layout.h"
#include "applications/unabr_layout.h"
#include "common/numbers.h"
#include "common/save/safe_save.h"
#include "files/line_parsers.h"
#include "files_test_support.h"

namespace kalv::app::test {
namespace {

// Every error report from File Open begins with this line; each case appends its error number, and
// error 75 also appends the error message.
const QString kGeneral = QStringLiteral("Error handler was activated when opening new file,\n");

using Open = FilesTest;

// Opens a whole STABLE file from the shared helper and checks what the open fills in: the answer
// cells, the first age row, the numbers, the frame's date label, the comment text and the file's
// entries in both lists.
TEST_F(Open, FillsTheWorksheetAndItsFrame) {
    const QString file = path(QStringLiteral("s.kvl"));
    writeLines(file, stableDataFile());
    frmSS* ws = open(file);
    ASSERT_NE(ws, nullptr);
    EXPECT_TRUE(boxes.prompts().empty());
    EXPECT_EQ(ws->SS.Text(stable::kTitle), QStringLiteral("Stable"));
    EXPECT_EQ(ws->SS.Text(stable::kDataType), QStringLiteral("q(x,n)"));
    EXPECT_EQ(ws->SS.Text(stable::kSex), QStringLiteral("Females"));
    EXPECT_EQ(ws->SS.Text(stable::kOpenAgeGroup), QStringLiteral("Same as input data"));
    // Row 9 is the first row of the lower grid here; column 0 holds its age label and column 1
    // holds its value.
    EXPECT_EQ(ws->SS.Text(9, 0), QStringLiteral("      0 -   1"));
    // Zeros and texts that are no number leave their cells empty.
    EXPECT_EQ(Val(ws->SS.Text(9, 1)), 0.1);
    EXPECT_EQ(ws->SS.Text(10, 1), QString());
    EXPECT_EQ(ws->SS.Text(11, 1), QString());
    EXPECT_EQ(Val(ws->SS.Text(12, 1)), 0.3);
    EXPECT_EQ(ws->lblFileDate.Get(), QStringLiteral("05 March 2024"));
    // A worksheet finds its comment through FormCommentIndex, its slot in the shared CommentTexts
    // table, not through a field of its own.
    EXPECT_EQ(globals().CommentTexts[std::size_t(ws->FormCommentIndex)],
              QStringLiteral("a comment"));
    EXPECT_EQ(ws->ComboCode, 15);
    EXPECT_FALSE(ws->EditFlag);
    // A newly opened file goes to index 1 of both ActiveFileList and RecentFiles; these tests read
    // both lists from index 1, not 0.
    EXPECT_EQ(globals().ActiveFileList[1], file);
    EXPECT_EQ(globals().RecentFiles[1], file);

    // The same file again: a second worksheet, untitled.
    frmSS* copy = open(file);
    // Opening a file that is already open still yields a worksheet, but only after exactly one
    // "already open" message, and under an untitled name, so the open file keeps its single entry.
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(boxes.prompts().size(), 1u);
    EXPECT_TRUE(
        boxes.prompts()[0].startsWith(QStringLiteral("The selected file is already open.")));
    EXPECT_TRUE(IsUntitledName(copy->lblInputString.Get()));
}

// Each damaged file must end in exactly one message, and a worksheet exists afterwards only for
// the damage the reader meets after it has built the worksheet.
TEST_F(Open, DamagedFilesEndInTheErrorReport) {
    struct Case {
        const char* what;
        QStringList lines;
        QString message;    // the start of the one message
        bool worksheet;     // a worksheet was created
        int comboCode = 0;  // the worksheet's, when one was created
    };
    // Dropping the stable file's last line makes the reader run out of input, reported as error
    // 62, the same number as a file holding only its version line.
    QStringList truncated = stableDataFile();
    truncated.removeLast();
    // Month 13 lies outside 1 to 12, so the census month line fails with error 9, after the BENHR
    // worksheet already exists.
    QStringList badMonth =
        dataFileHeader("BENHR") + QStringList{QStringLiteral("Title=x"),
                                              QStringLiteral("Open Age Group=80"),
                                              QStringLiteral("Month of Census 1=13")};
    // "Q(x,n)=" followed by 130 commas gives 131 fields on one line, more than the reader takes,
    // which also ends in error 9.
    QStringList tooMany =
        dataFileHeader("UNABR") +
        QStringList{QStringLiteral("Title=x"), QStringLiteral("Q(x,n)=") + QString(130, u',')};
    // The first three cases fail after the worksheet is built, and the last three fail before it
    // exists; the "126 values" case keeps the default comboCode of 0.
    const std::vector<Case> cases = {
        {"truncated", truncated, kGeneral + QStringLiteral("error number is 62"), true, 15},
        {"month 13", badMonth, kGeneral + QStringLiteral("error number is 9"), true, 1},
        {"126 values", tooMany, kGeneral + QStringLiteral("error number is 9"), true},
        {"minor not a digit", dataFileHeader("UNABR", "4.x"),
         kGeneral + QStringLiteral("error number is 13"), false},
        {"lower-case name", dataFileHeader("unabr"),
         QStringLiteral("Error:  Application name within file not valid."), false},
        {"header only", QStringList{QStringLiteral("Version=            KALVENO 4.3")},
         kGeneral + QStringLiteral("error number is 62"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.shown.clear();
        // Each case writes to a file named after its own label, so no case opens as an untitled
        // copy of a file left open by an earlier case.
        const QString file = path(QString::fromLatin1(c.what) + QStringLiteral(".kvl"));
        writeLines(file, c.lines);
        const bool opened = open(file) != nullptr;
        EXPECT_EQ(opened, c.worksheet);
        ASSERT_EQ(boxes.prompts().size(), 1u);
        EXPECT_TRUE(boxes.prompts()[0].startsWith(c.message)) << boxes.prompts()[0].toStdString();
        // The half-filled worksheet becomes the active one, so ActiveWorksheet is the way to reach
        // it after a failed open.
        if (c.worksheet) {
            frmSS* ws = ActiveWorksheet();
            ASSERT_NE(ws, nullptr);
            // The tail did not run, but the choice cells work: the application's own code.
            EXPECT_EQ(ws->ComboCode, c.comboCode);
        }
    }
}

// A missing file and a missing folder give two different messages, shown in the order of the two
// opens.
TEST_F(Open, MissingFileAndFolder) {
    open(path(QStringLiteral("gone.kvl")));
    open(path(QStringLiteral("nofolder/gone.kvl")));
    const std::vector<QString> expected = {
        QStringLiteral("The selected file does not exist. Please select another name."),
        QStringLiteral("The selected file was not opened because its path name was not found on "
                       "drive /:.  If the file is located on a removable disk, please check that "
                       "the correct disk was inserted.")};
    EXPECT_EQ(boxes.prompts(), expected);
    // Even a failed open puts its name at the head of RecentFiles, so index 1 holds the second,
    // most recent name.
    EXPECT_EQ(globals().RecentFiles[1], path(QStringLiteral("nofolder/gone.kvl")));
}

// A file too long for its kind, a FIFO and a character device are each refused with error 75 plus
// a reason in parentheses, and none of them yields a worksheet.
TEST_F(Open, WhatNoDataFileCanBeEndsInTheErrorReport) {
    const QString access =
        kGeneral +
        QStringLiteral("error number is 75 and error message is:\nPath/File access error ");
    const QString tooLong = path(QStringLiteral("long.kvl"));
    writeLines(tooLong, stableDataFile());
    // A size of kDataFileLimit + 1 bytes is the smallest size that exceeds the limit, so the test
    // sits exactly on the boundary.
    ASSERT_TRUE(QFile::resize(tooLong, kDataFileLimit + 1));
    const QString fifo = path(QStringLiteral("fifo.kvl"));
    // Opening a FIFO for reading blocks until some writer opens it, which is why these opens run
    // in a child process.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const struct {
        QString file;
        QString message;
    } cases[] = {
        {tooLong,
         access + QStringLiteral("(the file is longer than any file of its kind: over 2 MB)")},
        {fifo, access + QStringLiteral("(not a regular file)")},
        {QStringLiteral("/dev/zero"), access + QStringLiteral("(not a regular file)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // In a child: a reader that waited for a writer, or read on without end, would not
        // come back.
        const int result = kalv::test::runInChild([&] {
            // The child exits with 0 only when nothing opened and the one message matches exactly;
            // otherwise it prints every message it saw to stderr so the failure can be read from
            // the log, and exits with 1.
            const bool opened = open(c.file) != nullptr;
            if (!opened && boxes.prompts() == std::vector<QString>{c.message}) return 0;
            for (const QString& prompt : boxes.prompts()) std::cerr << prompt.toStdString() << '\n';
            return 1;
        });
        EXPECT_EQ(result, 0);
    }
}

// A save killed while it wrote the file in place leaves the file cut and a whole copy of its old
// contents beside it: File Open's error report names the copy and how to take it back.
TEST_F(Open, AFileCutByAKilledSaveNamesTheWholeCopyOfItsOldContents) {
    // The message names the copy's owner as "root", so the test runs only as root and is skipped
    // otherwise.
    KALV_REQUIRE_ROOT("the copy is named as root's");
    const QString file = path(QStringLiteral("s.kvl"));
    writeLines(file, stableDataFile());
    // These are the bytes before any save; the copy the killed save leaves behind must match them
    // exactly.
    const QByteArray whole = readWholeFile(file);
    // A second hard link makes the save write the file in place.
    ASSERT_EQ(::link(QFile::encodeName(file).constData(),
                     QFile::encodeName(path(QStringLiteral("link.kvl"))).constData()),
              0);
    // The child starts a FileSave on the file and writes only its first 100 bytes, leaving the
    // file cut while the copy of the old contents stays beside it.
    const int killed = kalv::test::runInChild([&] {
        FileSave save(file);
        save.append(std::string_view(whole.constData(), 100));
        ::_exit(0);  // as a kill would: the save neither ends nor is undone
        // This line is never reached because _exit ends the child first; it only gives the lambda
        // an int return value.
        return 1;
    });
    ASSERT_EQ(killed, 0);
    // The copy sits in the file's own folder under a name that starts with the file's name
    // followed by ".old", so a scan of the folder for that prefix finds it.
    QStringList copies;
    for (const auto& entry :
         std::filesystem::directory_iterator(window->env.root().toStdString())) {
        const QString name = QString::fromStdString(entry.path().filename().string());
        if (name.startsWith(QStringLiteral("s.kvl.old"))) copies << path(name);
    }
    // There must be exactly one copy; none would mean the in-place save kept no backup, and two
    // would leave the message's name unclear.
    ASSERT_EQ(copies.size(), 1) << "the killed save left no copy";
    ASSERT_EQ(readWholeFile(copies[0]), whole);

    // The cut file fails as a truncated file does, with error 62, and the report then adds a
    // paragraph about the unfinished save.
    open(file);
    ASSERT_EQ(boxes.prompts().size(), 1u);
    const QString message = boxes.prompts()[0];
    EXPECT_TRUE(message.startsWith(kGeneral + QStringLiteral("error number is 62")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("\n\nA save of this file that began on ")))
        << message.toStdString();
    // %1 is the copy and %2 is the file, and each appears twice: once in the prose and once in the
    // quoted cp command.
    EXPECT_TRUE(message.endsWith(
        QStringLiteral(" did not end, so the file may hold only part of what was saved.  A whole "
                       "copy of the file as it was before that save is kept as \"%1\", which "
                       "belongs to user \"root\".  To take it back, copy the copy's contents over "
                       "\"%2\" (in a terminal: cp -- '%1' "
                       "'%2'), or open the copy and save it over the file; then open the file "
                       "again.")
            .arg(copies[0], file)))
        << message.toStdString();

    // Taken back as the message says, the file opens, and the copy is named no more.
    std::filesystem::copy_file(copies[0].toStdString(), file.toStdString(),
                               std::filesystem::copy_options::overwrite_existing);
    // Once the copy's bytes are back in the file, the file reads as whole, so the open shows no
    // message and mentions the copy no more.
    boxes.shown.clear();
    EXPECT_NE(open(file), nullptr);
    EXPECT_TRUE(boxes.prompts().empty());
}

// A truncated file still yields a worksheet, but that worksheet gets an untitled name and no
// entry, so no Save or Close can write its partial data back over the damaged file.
TEST_F(Open, AWorksheetFromAFailedOpenIsNeverSavedOverTheFile) {
    QStringList truncated = stableDataFile();
    truncated.removeLast();
    const QString file = path(QStringLiteral("s.kvl"));
    writeLines(file, truncated);
    const QByteArray before = readWholeFile(file);
    frmSS* ws = open(file);
    ASSERT_NE(ws, nullptr);
    ASSERT_EQ(boxes.prompts().size(), 1u);  // the error report
    EXPECT_TRUE(IsUntitledName(ws->lblInputString.Get()));
    EXPECT_TRUE(
        ws->Caption.Get().startsWith(QStringLiteral("Selected application is STABLE (Untitled")))
        << ws->Caption.Get().toStdString();
    // Entry 1 stays empty: a failed open takes no place in the active file list.
    EXPECT_EQ(globals().ActiveFileList[1], QString());

    // File Save asks for a name; so does closing it with Yes, the default answer.
    boxes.shown.clear();
    // A cancelled dialog lets File Save return without writing; a dialog request at all shows that
    // Save treated the worksheet as untitled.
    dialogs.cancel();
    SaveWorksheet();
    // EditFlag is set by hand so that closing asks its question; the Yes answer then leads to a
    // name dialog, again cancelled.
    ws->EditFlag = true;
    boxes.answers = {Answer::Yes};
    dialogs.cancel();
    EXPECT_TRUE(QueryUnloadWorksheet(*ws));
    // Two requests means that both Save and Close asked for a name, and neither wrote to the file.
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(readWholeFile(file), before);

    // A file that fails before its worksheet is made leaves no entry either: it opens again
    // as itself, not as a copy of an open file.
    const QString header = path(QStringLiteral("h.kvl"));
    // A file holding only its version line fails before any worksheet exists; rewriting it whole
    // must then let it open under its own name, which shows the failed open left no entry behind.
    writeLines(header, {QStringLiteral("Version=            KALVENO 4.3")});
    EXPECT_EQ(open(header), nullptr);
    writeLines(header, stableDataFile());
    boxes.shown.clear();
    frmSS* reopened = open(header);
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(boxes.prompts().empty());
    EXPECT_EQ(reopened->lblInputString.Get(), header);
}

// With every comment slot from 1 to kCommentSlots marked used, no worksheet can take a slot, so
// File Open is refused before reading and leaves entry 1 empty.
TEST_F(Open, RefusedWorksheetIsNotFilledAndLeavesNoEntry) {
    const QString file = path(QStringLiteral("s.kvl"));
    writeLines(file, stableDataFile());
    Globals& g = globals();
    for (int i = 1; i <= kCommentSlots; ++i) g.CommentSlotUsed[std::size_t(i)] = true;
    EXPECT_EQ(open(file), nullptr);
    EXPECT_EQ(boxes.prompts().size(), 1u);  // the slot table's own message
    EXPECT_EQ(g.ActiveFileList[1], QString());
}

// A cancelled File Open dialog shows no message, opens no worksheet and keeps DataFolder as it
// was, so the folder changes only on a chosen file.
TEST_F(Open, CancelledDialogShowsNothing) {
    globals().DataFolder = QStringLiteral("/kept/");
    dialogs.cancel();
    OpenDataFile();
    EXPECT_TRUE(boxes.prompts().empty());
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].title, QStringLiteral("Select KALVENO data file"));
    EXPECT_EQ(globals().DataFolder, QStringLiteral("/kept/"));
    EXPECT_EQ(ActiveWorksheet(), nullptr);
}

// A 4.2 COMBIN file stops after l5; the lines a later minor version adds are simply absent, and
// the choices fall back to E20 and SLX of 1 with their matching labels, leaving the interval cell
// empty.
TEST_F(Open, OlderMinorVersionsLackTheirLastLines) {
    const QString file = path(QStringLiteral("c.kvl"));
    writeLines(file, dataFileHeader("COMBIN", "4.2") +
                         QStringList{QStringLiteral("Title=old"), QStringLiteral("Gender Code=1"),
                                     QStringLiteral("Region Code=6"), QStringLiteral("e20=50"),
                                     QStringLiteral("l1=90000"), QStringLiteral("l5=88000")});
    frmSS* ws = open(file);
    ASSERT_NE(ws, nullptr);
    EXPECT_TRUE(boxes.prompts().empty());
    EXPECT_EQ(ws->ComboVariableE20, 1);
    EXPECT_EQ(ws->ComboVariableSLX, 1);
    EXPECT_EQ(ws->SS.Text(combin::kAdultChoice), QStringLiteral("e(20)"));
    EXPECT_EQ(ws->SS.Text(combin::kEarlyChoice), QStringLiteral("l(1) and l(5)"));
    EXPECT_EQ(ws->SS.Text(combin::kAdultLabel), QStringLiteral("Life expectancy at age 20:"));
    EXPECT_EQ(ws->SS.Text(combin::kInterval), QString());
}

// Reading a file must draw the same cells that picking the same choices by hand would, shown here
// for a PRESTO file and a PROJCT file.
TEST_F(Open, ReadersDrawWhatChoicesDraw) {
    // PRESTO with open age 70; PROJCT's migration series keeps zeros apart from blanks.
    QStringList presto = dataFileHeader("PRESTO");
    for (const char* l :
         {"Title=p", "Gender Code=3", "Region Code=5", "Title of User Model=u",
          "Model Q(x,n)=.1,.2", "Matched Value=60", "Column Code=4", "Selected Age=0",
          "Survivors to age 1=", "Survivors to age 5=", "Open Age Group=70", "Month of Census 1=1",
          "Year of Census 1=1990", "Population Census 1=1", "Month of Census 2=0",
          "Year of Census 2=2000", "Population Census 2=2"})
        presto << QString::fromLatin1(l);
    writeLines(path(QStringLiteral("p.kvl")), presto);
    frmSS* ws = open(path(QStringLiteral("p.kvl")));
    ASSERT_NE(ws, nullptr);
    EXPECT_EQ(ws->SS.Text(presto::kSex), QStringLiteral("Both Sexes"));
    EXPECT_EQ(ws->SS.Text(presto::kUserModelTitle), QString());  // family 5 drops the user model
    // Open age 70 ends the age column at a "70+" row: row 23 in column 4, with row 24 left empty.
    EXPECT_EQ(ws->SS.Text(presto::kOpenAgeGroup), QStringLiteral("70+"));
    EXPECT_EQ(ws->SS.Text(21, 4), QStringLiteral("   60 - 65"));
    EXPECT_EQ(ws->SS.Text(22, 4), QStringLiteral("   65 - 70"));
    EXPECT_EQ(ws->SS.Text(23, 4), QStringLiteral("     70+"));
    EXPECT_EQ(ws->SS.Text(24, 4), QString());
    // A census month of 0 leaves the second month cell empty instead of showing a zero.
    EXPECT_EQ(ws->SS.Text(presto::kMonth2), QString());

    // Every line starts as the placeholder "k=" and the lines below replace some of them by their
    // position in the list, so the replaced lines must sit at those exact indexes.
    QStringList projct = dataFileHeader("PROJCT");
    for (int i = 6; i <= 38; ++i) projct << QStringLiteral("k=");
    projct[6] = QStringLiteral("Base Year=2010");
    projct[9] = QStringLiteral("End Year of Proj=2020");
    projct[21] = QStringLiteral("TFR series=1200,,0,-300");
    projct[34] = QStringLiteral("Migration series,M= 1200,,0,-300");
    // A value of -1 for the open age, the base month and the region is read without any message,
    // as the empty prompts list below checks.
    projct[11] = QStringLiteral("Open Age Group=-1");
    projct[7] = QStringLiteral("Month at Base Year=-1");
    projct[13] = QStringLiteral("Region Code=-1");
    writeLines(path(QStringLiteral("j.kvl")), projct);
    ws = open(path(QStringLiteral("j.kvl")));
    ASSERT_NE(ws, nullptr);
    EXPECT_TRUE(boxes.prompts().empty());
    // Both series hold "1200,,0,-300": row 14 shows 1200 the same in both columns and row 15 is
    // blank in both, but in row 16 the migration column keeps 0 as a number while the TFR column
    // shows it blank.
    EXPECT_EQ(ws->SS.Text(14, 15), ws->SS.Text(14, 12));
    EXPECT_EQ(ws->SS.Text(15, 15), QString());
    EXPECT_EQ(Val(ws->SS.Text(16, 15)), 0);
    EXPECT_TRUE(ws->SS.IsNumber(16, 15));
    EXPECT_EQ(ws->SS.Text(16, 12), QString());
    EXPECT_EQ(Val(ws->SS.Text(17, 15)), -300);
    // The year labels follow from base year 2010 and end year 2020; row 22 stays empty, so rows
    // past the projection show nothing.
    EXPECT_EQ(ws->SS.Text(7, 11), QStringLiteral("  2010-2011"));
    EXPECT_EQ(ws->SS.Text(21, 11), QStringLiteral("  2018-2019"));
    EXPECT_EQ(ws->SS.Text(22, 11), QString());
    EXPECT_EQ(ws->SS.Text(10, 11), QStringLiteral("  2019-2020"));
}

// --- saving and closing ----------------------------------------------------------------------

using Save = FilesTest;

// File Save on an untitled worksheet first warns that the untitled name is reserved, then runs the
// Save As dialog; after that the worksheet takes the chosen name, the caption, entry 1 in both
// lists and a cleared EditFlag.
TEST_F(Save, UntitledWorksheetGoesToSaveAs) {
    frmSS* ws = nullptr;
    ASSERT_NO_FATAL_FAILURE(sheet(QStringLiteral("UNABR"), ws));
    ws->SS.SetText(unabr::kTitle, QStringLiteral("t"));
    const QString file = path(QStringLiteral("new.kvl"));
    dialogs.choose({file});
    SaveWorksheet();
    ASSERT_FALSE(boxes.prompts().empty());
    EXPECT_TRUE(boxes.prompts()[0].startsWith(
        QStringLiteral("The file name \"Untitled.KVL\" is reserved")));
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].title,
              QStringLiteral("Please select a file name for your worksheet."));
    // The test pins the dialog's flags at 2050 exactly as the program passes them.
    EXPECT_EQ(dialogs.requests[0].flags, 2050);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(ws->lblInputString.Get(), file);
    EXPECT_EQ(ws->Caption.Get(), QStringLiteral("Selected application is UNABR  (new.kvl)"));
    EXPECT_EQ(globals().ActiveFileList[1], file);
    EXPECT_EQ(globals().RecentFiles[1], file);
    EXPECT_FALSE(ws->EditFlag);
    EXPECT_EQ(globals().SaveAllFlag, 0);

    // Save of a named worksheet asks first; No writes nothing.
    ws->SS.SetText(unabr::kTitle, QStringLiteral("changed"));
    // Saving a named worksheet asks for confirmation first; a No answer leaves the worksheet
    // changed and the file as it was.
    boxes.shown.clear();
    boxes.answers.push_back(Answer::No);
    SaveWorksheet();
    EXPECT_EQ(boxes.prompts(),
              std::vector<QString>{QStringLiteral("Are you sure you want the file ") + file +
                                   QStringLiteral(" to be updated with the contents of the "
                                                  "current worksheet?")});
    EXPECT_TRUE(ws->EditFlag);
    // With no answer queued, the box returns its default, and this Save writes the changed title
    // and clears EditFlag.
    SaveWorksheet();
    EXPECT_FALSE(ws->EditFlag);
    EXPECT_TRUE(
        fromFileText(readWholeFile(file)).contains(QStringLiteral("Title=              changed")));
}

// Three Save As attempts on the second worksheet: the name the first worksheet holds, the reserved
// untitled name (in any case of letters), then a cancelled dialog, which adds no third message.
TEST_F(Save, SaveAsRefusesReservedAndOpenNames) {
    frmSS* first = nullptr;
    ASSERT_NO_FATAL_FAILURE(sheet(QStringLiteral("ICM"), first));
    dialogs.choose({path(QStringLiteral("a.kvl"))});
    SaveWorksheetAs();
    frmSS* second = nullptr;
    ASSERT_NO_FATAL_FAILURE(sheet(QStringLiteral("ICM"), second));
    ASSERT_NE(first, second);
    dialogs.choose({path(QStringLiteral("a.kvl"))});
    dialogs.choose({path(QStringLiteral("untitled.kvl"))});
    dialogs.cancel();
    boxes.shown.clear();
    SaveWorksheetAs();
    SaveWorksheetAs();
    SaveWorksheetAs();
    ASSERT_EQ(boxes.prompts().size(), 2u);
    EXPECT_TRUE(boxes.prompts()[0].startsWith(QStringLiteral("A worksheet with the file name ")));
    EXPECT_TRUE(
        boxes.prompts()[1].startsWith(QStringLiteral("The name \"Untitled.KVL\" is reserved")));
    // None of the refused names sticks: the second worksheet stays untitled and no untitled.kvl is
    // created.
    EXPECT_TRUE(IsUntitledName(second->lblInputString.Get()));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("untitled.kvl"))));
    EXPECT_EQ(globals().SaveAllFlag, 1);
}

// A worksheet is saved only into a file it can be opened from again: a name that stands for a
// descriptor the program holds open is refused before anything is written, in words that say
// so, and the worksheet keeps its own name.
TEST_F(Save, SaveAsIntoADescriptorIsRefusedBeforeAnythingIsWritten) {
    // A log with earlier lines shows whether a refused save wrote anything through the descriptor.
    const QString log = path(QStringLiteral("log.txt"));
    const std::string earlier = "earlier lines of the log\n";
    kalv::test::writeFile(log.toStdString(), earlier);
    // Opened as the program's starter opens what it gives: not closed on starting another.
    const int appending = ::open(QFile::encodeName(log).constData(), O_WRONLY | O_APPEND);
    ASSERT_GE(appending, 0);
    // Each name reaches the same descriptor a different way: via /dev/fd, via /proc/self/fd, or as
    // /dev/stdout for descriptor 1.
    const struct {
        std::string name;
        int number;
    } cases[] = {
        {"/dev/fd/" + std::to_string(appending), appending},
        {"/proc/self/fd/" + std::to_string(appending), appending},
        {"/dev/stdout", 1},
    };
    for (const auto& [name, given] : cases) {
        SCOPED_TRACE(name);
        const std::string number = std::to_string(given);
        frmSS* ws = nullptr;
        ASSERT_NO_FATAL_FAILURE(sheet(QStringLiteral("ICM"), ws));
        boxes.shown.clear();
        dialogs.choose({QString::fromStdString(name)});
        // Standard output stands for the log while the save runs.
        std::fflush(stdout);
        // Descriptor 1 is saved and pointed at the log for the /dev/stdout case only; the fflush
        // before it keeps buffered output from landing in the log.
        const int standardOutput = given == 1 ? ::dup(1) : -1;
        if (standardOutput >= 0) ::dup2(appending, 1);
        SaveWorksheetAs();
        // Standard output is restored right after the save, before any assertion, so later test
        // output goes to its usual place.
        if (standardOutput >= 0) {
            ::dup2(standardOutput, 1);
            ::close(standardOutput);
        }
        // A single message gives the read-only text plus the name and descriptor number, shown
        // instead of a write.
        ASSERT_EQ(boxes.prompts().size(), 1u);
        EXPECT_EQ(boxes.prompts()[0],
                  kReadOnlyMessage + QStringLiteral("\n\nPath/File access error: \"") +
                      QString::fromStdString(name) + QStringLiteral("\" stands for descriptor ") +
                      QString::fromStdString(number) +
                      QStringLiteral(" of the program, not for a file, and a save keeps what "
                                     "it saves in a file under a name of its own.  Save under a "
                                     "file's name."));
        // The log still holds exactly its earlier lines, so nothing was appended before the
        // refusal.
        EXPECT_EQ(readWholeFile(log), QByteArray::fromStdString(earlier));
        EXPECT_TRUE(IsUntitledName(ws->lblInputString.Get()));
    }
    ::close(appending);
}

// Save As to the name the worksheet already has is no clash with another open file: it shows no
// message and keeps a single entry.
TEST_F(Save, SaveAsToItsOwnNameKeepsOneEntry) {
    frmSS* ws = nullptr;
    ASSERT_NO_FATAL_FAILURE(sheet(QStringLiteral("CEBCS"), ws));
    const QString file = path(QStringLiteral("c.kvl"));
    dialogs.choose({file});
    dialogs.choose({file});
    SaveWorksheetAs();
    SaveWorksheetAs();
    EXPECT_TRUE(boxes.prompts().empty());
    // The second dialog is offered the current name without its folder.
    EXPECT_EQ(dialogs.requests[1].fileName, QStringLiteral("c.kvl"));
    EXPECT_EQ(globals().ActiveFileList[1], file);
    // Entry 2 stays empty, so the second save did not add a duplicate of entry 1.
    EXPECT_EQ(globals().ActiveFileList[2], QString());
    EXPECT_EQ(ws->Caption.Get(), QStringLiteral("Selected application is CEBCS  (c.kvl)"));
}

// Each save reports characters that the data file cannot hold once, even when both the title and
// the comment hold such characters.
TEST_F(Save, CharactersADataFileCannotKeepAreReportedOnce) {
    const struct {
        const char* what;
        QString title, comment;
        bool notice;
    } cases[] = {
        {"Western European", QStringLiteral("caf\u00e9 \u20ac"), QStringLiteral("na\u00efve"),
         false},
        {"title and comment", QStringLiteral("\u65e5\u672c data"), QStringLiteral("\u03a9mega"),
         true},
    };
    int n = 0;
    // The first case uses only Western European letters, which the file keeps, so no notice
    // appears; the second case's CJK title and Greek comment need one notice per save.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frmSS* ws = nullptr;
        ASSERT_NO_FATAL_FAILURE(sheet(QStringLiteral("UNABR"), ws));
        ws->SS.SetText(unabr::kTitle, c.title);
        globals().CommentTexts[std::size_t(ws->FormCommentIndex)] = c.comment;
        const QString file = path(QStringLiteral("c%1.kvl").arg(++n));
        boxes.shown.clear();
        dialogs.choose({file});
        SaveWorksheetAs();
        // Index 5 is the title line in every data file these tests write.
        const QString title = fileLines(file)[5];
        // Saving on closing writes the same characters.
        QFile::remove(file);
        ws->EditFlag = true;
        boxes.answers = {Answer::Yes};
        // Closing with Yes writes the file and returns false, meaning the window may close.
        EXPECT_FALSE(QueryUnloadWorksheet(*ws));
        EXPECT_EQ(fileLines(file)[5], title);
        EXPECT_EQ(title, QStringLiteral("Title=              ") +
                             (c.notice ? QStringLiteral("?? data") : c.title));
        const QString question = QStringLiteral("Do you want to save changes to ") + file;
        // With a notice the order is: notice at Save As, then the closing question, then the
        // notice again for the closing save.
        const std::vector<QString> expected =
            c.notice ? std::vector<QString>{kCharactersNotKept, question, kCharactersNotKept}
                     : std::vector<QString>{question};
        EXPECT_EQ(boxes.prompts(), expected);
    }
}

// The ways of saving a changed worksheet that has a file.
enum class SaveWay { Save, SaveAs, Closing, SaveAndCloseAll };

// Runs one way of saving per test parameter; answers are queued in the order each way asks, so the
// notice answer always comes last.
class CharactersNotKept : public FilesTest, public ::testing::WithParamInterface<SaveWay> {
  public:
    // Saves the worksheet to its file the way under test, `answering` giving `atNotice` at the
    // notice; true when the worksheet is still open.
    bool save(frmSS& ws, const QString& file, RecordedMessageBoxes& answering, Answer atNotice) {
        // Save asks "are you sure" before the notice, Closing asks "save changes" before it, and
        // Save As (with its name already chosen) and Save and Close All ask nothing before it.
        switch (GetParam()) {
            case SaveWay::Save:
                answering.answers = {Answer::Yes, atNotice};
                SaveWorksheet();
                return true;
            case SaveWay::SaveAs:
                dialogs.choose({file});
                answering.answers = {atNotice};
                SaveWorksheetAs();
                return true;
            case SaveWay::Closing:
                answering.answers = {Answer::Yes, atNotice};
                return QueryUnloadWorksheet(ws);
            // Closes only after events are processed, so the worksheet is still open exactly when
            // it is still the active one.
            case SaveWay::SaveAndCloseAll:
                answering.answers = {atNotice};
                SaveAndCloseAllWorksheets();
                QCoreApplication::processEvents();
                return ActiveWorksheet() == &ws;
        }
        // Reached only for a value outside the four enum values.
        return true;
    }
};

// A BENHR title in Cyrillic, which Windows-1252 lacks, is named before anything is written, with
// OK and Cancel, by every way of saving: Cancel writes nothing and keeps the worksheet changed
// and open; OK writes each of its letters as "?".
TEST_P(CharactersNotKept, AreNamedBeforeAnythingIsWritten) {
    // The worksheet is first saved with a plain title so that a named file exists whose bytes the
    // notice can be checked against.
    frmSS* ws = nullptr;
    ASSERT_NO_FATAL_FAILURE(sheet(QStringLiteral("BENHR"), ws));
    ws->SS.SetText(benhr::kTitle, QStringLiteral("Census"));
    const QString file = path(QStringLiteral("benhr.kvl"));
    dialogs.choose({file});
    SaveWorksheetAs();
    ASSERT_TRUE(boxes.prompts().empty());
    const QByteArray before = readWholeFile(file);
    // Eight Cyrillic letters, none of them in Windows-1252, so an OK answer must write eight "?".
    ws->SS.SetText(benhr::kTitle,
                   QStringLiteral("\u041f\u0435\u0440\u0435\u043f\u0438\u0441\u044c"));
    ASSERT_TRUE(ws->EditFlag);

    // Cancel runs first: it must leave file, flag, slot and entry as they were, so the OK pass
    // starts from the same state.
    for (const Answer atNotice : {Answer::Cancel, Answer::OK}) {
        const bool ok = atNotice == Answer::OK;
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // The boxes record the file's contents at each box shown, which lets the test check that
        // the notice came before any write.
        BoxesBesideAFile notices(file);
        const bool open = save(*ws, file, notices, atNotice);
        // One notice, the last box, shown while the file still held what it held before.
        const std::vector<QString> prompts = notices.prompts();
        ASSERT_FALSE(prompts.empty());
        EXPECT_EQ(prompts.back(), kCharactersNotKept);
        EXPECT_EQ(std::count(prompts.begin(), prompts.end(), kCharactersNotKept), 1);
        EXPECT_EQ(notices.shown.back().buttons, Buttons::OKCancel);
        // At the notice the file still held its earlier bytes, so nothing had been written yet.
        EXPECT_EQ(notices.fileThen.back(), before);
        if (!ok) {
            EXPECT_EQ(readWholeFile(file), before);
            EXPECT_TRUE(open);
            EXPECT_TRUE(ws->EditFlag);
            EXPECT_TRUE(globals().CommentSlotUsed[std::size_t(ws->FormCommentIndex)]);
            EXPECT_EQ(globals().ActiveFileList[1], file);
            continue;
        }
        EXPECT_EQ(fileLines(file)[5], QStringLiteral("Title=              ????????"));
        // Closing and Save and Close All close the worksheet after writing; the other two ways
        // keep it open with EditFlag cleared.
        const bool staysOpen = GetParam() == SaveWay::Save || GetParam() == SaveWay::SaveAs;
        EXPECT_EQ(open, staysOpen);
        if (staysOpen) {
            EXPECT_FALSE(ws->EditFlag);
        }
    }
}

// Indexes the names by the enum's value, so the array order must match the enum's declaration
// order.
const char* nameOf(SaveWay way) {
    constexpr std::array<const char*, 4> names = {"Save", "SaveAs", "Closing", "SaveAndCloseAll"};
    return names[std::size_t(way)];
}

void PrintTo(SaveWay way, std::ostream* out) { *out << nameOf(way); }

// Supplies the parameter names used in the instantiated test names, such as
// EveryWay/CharactersNotKept.Save/0.
std::string saveWayName(const ::testing::TestParamInfo<SaveWay>& info) {
    return nameOf(info.param);
}

INSTANTIATE_TEST_SUITE_P(EveryWay, CharactersNotKept,
                         ::testing::Values(SaveWay::Save, SaveWay::SaveAs, SaveWay::Closing,
                                           SaveWay::SaveAndCloseAll),
                         saveWayName);

// A single cell holding kDataFileLimit characters makes the whole file longer than the open limit,
// so saving would write a file that could not be opened again.
TEST_F(Save, AWorksheetTooLongToOpenAgainIsNotSaved) {
    frmSS* ws = nullptr;
    ASSERT_NO_FATAL_FAILURE(sheet(QStringLiteral("UNABR"), ws));
    ws->SS.SetText(ws->StartLowerGrid, 0, QString(int(kDataFileLimit), u'x'));
    const QString file = path(QStringLiteral("long.kvl"));
    const QString description = QStringLiteral(
        "error number is 7 and error message is:\nThe worksheet holds more text than a KALVENO "
        "data "
        "file can (over 2 MB); it was not saved.");
    dialogs.choose({file});
    SaveWorksheetAs();
    ws->EditFlag = true;
    boxes.answers = {Answer::Yes};
    // The second dialog answer is for the closing save, since the refused Save As left the
    // worksheet untitled, as the question's wording shows.
    dialogs.choose({file});
    EXPECT_TRUE(QueryUnloadWorksheet(*ws));
    const std::vector<QString> expected = {
        QStringLiteral("Error handler was activated while saving file to disk,\n") + description,
        QStringLiteral("Do you want to save changes to your UNABR worksheet"),
        QStringLiteral("Error handler was activated while unloading worksheet,\n") + description};
    EXPECT_EQ(boxes.prompts(), expected);
    // Neither save wrote the file, and the worksheet stays changed.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(ws->EditFlag);
}

// Saving a worksheet opened through a symbolic link writes the link's target, keeps the link, and
// keeps the target's owner-only mode.
TEST_F(Save, SavingThroughALinkKeepsTheLinkAndThePrivateMode) {
    const std::filesystem::path root = window->env.root().toStdString();
    std::filesystem::create_directory(root / "real");
    const QString target = QString::fromStdString((root / "real" / "data.kvl").string());
    writeLines(target, stableDataFile());
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    std::filesystem::create_symlink(root / "real" / "data.kvl", root / "link.kvl");
    frmSS* ws = open(path(QStringLiteral("link.kvl")));
    ASSERT_NE(ws, nullptr);
    ws->SS.SetText(stable::kTitle, QStringLiteral("changed"));
    boxes.answers = {Answer::Yes};
    SaveWorksheet();
    EXPECT_FALSE(ws->EditFlag);
    EXPECT_TRUE(std::filesystem::is_symlink(root / "link.kvl"));
    EXPECT_EQ(fileLines(target)[5], QStringLiteral("Title=              changed"));
    // Qt reports the running user's read and write bits beside the owner's; the test runs as the
    // file's owner, so both pairs are set and no group or other bit appears.
    EXPECT_EQ(QFile::permissions(target) & 0x7777,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser);
}

using Closing = FilesTest;

// An unchanged worksheet closes without any question, and closing frees both its comment slot and
// its entry.
TEST_F(Closing, UnchangedWorksheetClosesWithoutAQuestion) {
    const QString file = path(QStringLiteral("s.kvl"));
    writeLines(file, stableDataFile());
    frmSS* ws = open(file);
    ASSERT_NE(ws, nullptr);
    const int slot = ws->FormCommentIndex;
    EXPECT_FALSE(QueryUnloadWorksheet(*ws));
    EXPECT_TRUE(boxes.prompts().empty());
    EXPECT_FALSE(globals().CommentSlotUsed[std::size_t(slot)]);
    EXPECT_EQ(globals().ActiveFileList[1], QString());
}

// Only the comment text changed, yet this counts as a change: closing asks Yes/No/Cancel, and
// Cancel keeps the window open with its slot and entry.
TEST_F(Closing, ChangedCommentAsksAndCancelKeepsItOpen) {
    const QString file = path(QStringLiteral("s.kvl"));
    writeLines(file, stableDataFile());
    frmSS* ws = open(file);
    ASSERT_NE(ws, nullptr);
    globals().CommentTexts[std::size_t(ws->FormCommentIndex)] = QStringLiteral("new comment");
    boxes.answers.push_back(Answer::Cancel);
    EXPECT_TRUE(QueryUnloadWorksheet(*ws));
    EXPECT_EQ(boxes.prompts(),
              std::vector<QString>{QStringLiteral("Do you want to save changes to ") + file});
    EXPECT_EQ(boxes.shown[0].buttons, Buttons::YesNoCancel);
    EXPECT_TRUE(ws->EditFlag);
    EXPECT_TRUE(globals().CommentSlotUsed[std::size_t(ws->FormCommentIndex)]);
    EXPECT_EQ(globals().ActiveFileList[1], file);

    // Yes writes the file with the closing spellings, and the window may go.
    boxes.answers.push_back(Answer::Yes);
    // Closing with Yes writes the comment under the spelling "Comments =" and lets the window go.
    EXPECT_FALSE(QueryUnloadWorksheet(*ws));
    EXPECT_TRUE(fromFileText(readWholeFile(file))
                    .contains(QStringLiteral("Comments =          new comment")));
}

// Two closes with Yes: the first meets a cancelled dialog, the second the reserved name, so three
// messages appear (two questions and one notice) and the slot stays held.
TEST_F(Closing, UntitledYesAsksForANameAndRefusals) {
    frmSS* ws = nullptr;
    ASSERT_NO_FATAL_FAILURE(sheet(QStringLiteral("QFIVE"), ws));
    ws->EditFlag = true;
    dialogs.cancel();
    dialogs.choose({path(QStringLiteral("UNTITLED.KVL"))});
    boxes.answers = {Answer::Yes, Answer::Yes, Answer::OK};
    EXPECT_TRUE(QueryUnloadWorksheet(*ws));  // cancelled dialog: nothing shown
    EXPECT_TRUE(QueryUnloadWorksheet(*ws));  // reserved name
    ASSERT_EQ(boxes.prompts().size(), 3u);
    EXPECT_EQ(boxes.prompts()[0],
              QStringLiteral("Do you want to save changes to your QFIVE worksheet"));
    EXPECT_TRUE(
        boxes.prompts()[2].startsWith(QStringLiteral("The name \"Untitled.KVL\" is reserved")));
    EXPECT_TRUE(globals().CommentSlotUsed[std::size_t(ws->FormCommentIndex)]);

    // With a real name chosen, the closing save writes the file, the close proceeds, and the name
    // heads RecentFiles.
    const QString file = path(QStringLiteral("q.kvl"));
    dialogs.choose({file});
    boxes.answers = {Answer::Yes};
    EXPECT_FALSE(QueryUnloadWorksheet(*ws));
    EXPECT_TRUE(
        fromFileText(readWholeFile(file)).contains(QStringLiteral("\r\nData definition=    ")));
    EXPECT_EQ(globals().RecentFiles[1], file);
}

TEST_F(Closing, ReadOnlyFileKeepsTheWindowAndItsEntry) {
    const QString file = path(QStringLiteral("ro.kvl"));
    writeLines(file, stableDataFile());
    frmSS* ws = open(file);
    ASSERT_NE(ws, nullptr);
    // The file is made owner-read-only after opening, so the open succeeds and only the save on
    // closing fails.
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    ws->EditFlag = true;
    boxes.answers = {Answer::Yes};
    // A failed closing save shows the read-only message and keeps the window, its entry and its
    // slot.
    EXPECT_TRUE(QueryUnloadWorksheet(*ws));
    ASSERT_EQ(boxes.prompts().size(), 2u);
    EXPECT_EQ(boxes.prompts()[1], kReadOnlyMessage);
    EXPECT_EQ(globals().ActiveFileList[1], file);
    EXPECT_EQ(globals().RecentFiles[1], file);
    EXPECT_TRUE(globals().CommentSlotUsed[std::size_t(ws->FormCommentIndex)]);

    // No closes without writing.
    boxes.answers = {Answer::No};
    // No closes the window without trying to write.
    EXPECT_FALSE(QueryUnloadWorksheet(*ws));
}

// The Close command asks the same question as closing the window: Cancel keeps the worksheet
// active and No closes it.
TEST_F(Closing, CloseCommandRunsTheQuestion) {
    frmSS* ws = nullptr;
    ASSERT_NO_FATAL_FAILURE(sheet(QStringLiteral("ICM"), ws));
    ws->EditFlag = true;
    boxes.answers = {Answer::Cancel};
    CloseWorksheet();
    EXPECT_EQ(ActiveWorksheet(), ws);
    boxes.answers = {Answer::No};
    CloseWorksheet();
    // The close completes only once events are processed, so the active worksheet changes after
    // this call.
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.prompts().size(), 2u);
    EXPECT_NE(ActiveWorksheet(), ws);
}

}  // namespace
}  // namespace kalv::app::test
