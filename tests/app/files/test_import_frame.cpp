// The import's frame: the fixed-column and free-form reading, the choice of the application,
// the refusals, the state a completed import leaves and what survives a failure.
#include <QDate>
#include <QFileInfo>
#include <QLocale>

#include "applications/cebcs_layout.h"
#include "applications/liftb_layout.h"
#include "files/import_command.h"
#include "files/import_reader.h"
#include "import_test_support.h"

namespace kalv::app::test {
namespace {

// Each case reads one line through the three readers of OldFormatReader: field takes width
// characters from the 1-based column first and stops at the end of the line, number reads the
// leading number of that field with blanks dropped, and code rounds that number to the nearest
// integer with halves going to the even neighbour. For example, "12 1 990" read from column 4 with
// width 5 gives "1 990", then 1990.
TEST(ImportReader, FieldsAndTheNumberRule) {
    // One row of the table: the line to read, its first column and width, and the text, number and
    // integer code expected from that span.
    struct Case {
        const char* line;
        int first, width;
        const char* field;
        double number;
        std::int32_t code;
    } cases[] = {
        {"12 1990", 1, 2, "12", 12, 12},
        {"12 1 990", 4, 5, "1 990", 1990, 1990},  // blanks inside a number are ignored
        {"  12x  ", 1, 5, "  12x", 12, 12},       // the number prefix
        {"x12", 1, 3, "x12", 0, 0},               // a letter first reads 0
        {"ab", 4, 2, "", 0, 0},                   // a field past the end of the line
        {"123", 2, 5, "23", 23, 23},              // only the characters that exist
        {"2.5", 1, 3, "2.5", 2.5, 2},             // halves go to the even neighbour
        {"3.5", 1, 3, "3.5", 3.5, 4},
        {"  -7", 1, 4, "  -7", -7, -7},
        {"", 1, 1, "", 0, 0},
    };
    for (const Case& c : cases) {
        QString buffer = QString::fromLatin1(c.line);
        // A new reader is built for each case, so no position or state carries from one line to
        // the next.
        OldFormatReader in(buffer);
        // The line itself is streamed with each failure so the failing case can be found in the
        // table.
        EXPECT_EQ(in.field(c.first, c.width), QString::fromLatin1(c.field)) << c.line;
        EXPECT_EQ(in.number(c.first, c.width), c.number) << c.line;
        EXPECT_EQ(in.code(c.first, c.width), c.code) << c.line;
    }
}

// Free-form reading needs the fixture's files and data input, unlike the column tests above.
class ImportFree : public ImportTest {};

// freeNumber takes items from the file opened by OpenDataInput, moving to the next line when one
// runs out and skipping blank lines. Commas and blanks both separate items. An item that is not a
// number, or an empty one between two commas, reads 0, as in "x,,7" giving 0, 0, 7. Items left
// over after the third call are never read.
TEST_F(ImportFree, FreeFormItemsSpreadOverLines) {
    struct Case {
        QStringList lines;
        std::array<double, 3> items;
    } cases[] = {
        {{"0.2, 0.05", "0.01"}, {0.2, 0.05, 0.01}},
        {{"0.2 0.05 0.01"}, {0.2, 0.05, 0.01}},
        {{"", "   .1", "", ".2 ,.3"}, {0.1, 0.2, 0.3}},
        {{"x,,7"}, {0, 0, 7}},
        {{"1", "2", "3", "4"}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        writeLines(path("free.txt"), c.lines);
        OpenDataInput(path("free.txt"));
        QString buffer;
        // The buffer stays empty because every item comes from the open data input and not from
        // this string.
        OldFormatReader in(buffer);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(in.freeNumber(), c.items[k]) << c.lines.join('|').toStdString();
        // The input is closed after each case, so the next OpenDataInput starts on the file just
        // rewritten.
        CloseDataInput();
    }
    // A file with two items is read three times; the third read must throw RunError carrying
    // InputPastEndOfFile rather than return 0.
    writeLines(path("free.txt"), {"1, 2"});
    OpenDataInput(path("free.txt"));
    QString buffer;
    OldFormatReader in(buffer);
    in.freeNumber();
    in.freeNumber();
    try {
        in.freeNumber();
        FAIL() << "no end of file";
    } catch (const RunError& e) {
        EXPECT_EQ(e.number(), err::InputPastEndOfFile);
    }
    CloseDataInput();
}

// The argument is a month/day/year timestamp with a 12-hour clock: "3/7/2001" becomes 7 March, not
// 3 July. The result is a day-month-year label, and an empty string gives an empty label.
TEST(ImportDate, LastModifiedDateAsLabel) {
    EXPECT_EQ(ImportedFileDateLabel(QStringLiteral("3/7/2001 4:05:06 PM")), "07 March 2001");
    EXPECT_EQ(ImportedFileDateLabel(QStringLiteral("12/31/1999 11:59:59 AM")), "31 December 1999");
    EXPECT_EQ(ImportedFileDateLabel(QString()), "");
}

// Answers that name no application return no worksheet and show nothing. Applications that have no
// earlier-version layout also return none, but show one OK box. In neither case is a data input
// left open or the recent-files list changed.
TEST_F(ImportTest, NoApplicationChosenOrOneWithoutLayout) {
    struct Case {
        const char* answer;
        const char* message;
    } cases[] = {
        {"NONE", nullptr},
        {"", nullptr},
        {"CORMOR",
         "Data import is not available for application CORMOR.  This application was added to "
         "version 4.3 of KALVENO."},
        {"TIMSER",
         "Data import is not available for application TIMSER.  This application was added to "
         "version 4.3 of KALVENO."},
    };
    for (const Case& c : cases) {
        // The shown boxes are cleared so that prompts() counts only this case's messages.
        boxes.shown.clear();
        // An earlier choice left in the program-wide answer is not taken for this one.
        globals().SelectedApplication = QStringLiteral("LIFTB");
        EXPECT_EQ(import(QString::fromLatin1(c.answer), {"Title", " 1 1"}), nullptr) << c.answer;
        EXPECT_FALSE(DataInputOpen());
        if (c.message) {
            ASSERT_EQ(boxes.prompts().size(), 1u) << c.answer;
            EXPECT_EQ(boxes.prompts()[0], QString::fromLatin1(c.message));
            EXPECT_EQ(boxes.shown[0].buttons, Buttons::OK);
        } else {
            EXPECT_TRUE(boxes.prompts().empty()) << c.answer;
        }
        // The refused import leaves RecentFiles[1] still holding old.dat.
        EXPECT_EQ(globals().RecentFiles[1], path("old.dat"));
    }
}

// The imported file does not become the worksheet's file. Its caption and input label say
// Untitled, the edit flag marks it as changed, and the date label comes from the file's
// last-modified date. Selection collapses onto row 1, column 0.
TEST_F(ImportTest, CompletedImportLeavesAnUntitledChangedWorksheet) {
    writeLines(path("cebcs.dat"),
               {"  Old title  ", " 6 1990 1  27.5",
                Repeated({"1", "2", "3", "4", "5", "6", "7", "99999"}, 6),
                Repeated({"1", "2", "3", "4", "5", "6", "7"}, 6), "a line after the layout"});
    // The file information is taken right after writing, so the expected date matches the file the
    // import reads.
    const QFileInfo info(path("cebcs.dat"));
    frmSS* ws = importFile(QStringLiteral("CEBCS"), path("cebcs.dat"));
    ASSERT_NE(ws, nullptr);
    EXPECT_TRUE(
        ws->Caption.Get().startsWith(QStringLiteral("Selected application is CEBCS  (Untitled")))
        << ws->Caption.Get().toStdString();
    EXPECT_TRUE(ws->lblInputString.Get().endsWith(QStringLiteral("Untitled.KVL")));
    // The title cell holds the first line with its surrounding blanks trimmed.
    EXPECT_EQ(ws->SS.Text(cebcs::kTitle), "Old title");
    EXPECT_TRUE(ws->EditFlag);
    EXPECT_EQ(ws->ComboCode, 3);
    EXPECT_EQ(ws->lblFileDate.Get(),
              QLocale::c().toString(info.lastModified().date(), QStringLiteral("dd MMMM yyyy")));
    EXPECT_EQ(ws->SS.Row(), 1);
    EXPECT_EQ(ws->SS.Col(), 0);
    EXPECT_EQ(ws->SS.RowSel(), 1);
    EXPECT_EQ(ws->SS.ColSel(), 0);
    EXPECT_FALSE(DataInputOpen());
    EXPECT_TRUE(boxes.prompts().empty());
    // Characters beyond the last field and lines beyond the layout are not read.
    EXPECT_EQ(ws->SS.Text(20, 2), "7    ");
    // TmpStr is left holding the second data line, the last one the layout reads; the trailing
    // line never reaches it.
    EXPECT_EQ(globals().TmpStr, Repeated({"1", "2", "3", "4", "5", "6", "7"}, 6));
}

// A file holding only a title makes the next read fail. The worksheet is still returned with the
// title set, and the single message is the end-of-file report. The date label falls back to
// today's date.
TEST_F(ImportTest, TitleLineOnlyEndsAtTheFirstFurtherRead) {
    frmSS* ws = import(QStringLiteral("LIFTB"), {"  Only a title"});
    ASSERT_NE(ws, nullptr);
    EXPECT_EQ(ws->SS.Text(liftb::kTitle), "Only a title");
    // The import failed half way; the choice cells still work.
    EXPECT_EQ(ws->ComboCode, ApplicationCode(QStringLiteral("LIFTB")));
    EXPECT_TRUE(ws->EditFlag);
    EXPECT_EQ(ws->lblFileDate.Get(),
              QLocale::c().toString(QDate::currentDate(), QStringLiteral("dd MMMM yyyy")));
    ASSERT_EQ(boxes.prompts().size(), 1u);
    EXPECT_EQ(boxes.prompts()[0], reportOf(err::InputPastEndOfFile));
    EXPECT_FALSE(DataInputOpen());
}

// In each case a code outside its name table is written to the worksheet member first, and the
// import then stops with SubscriptOutOfRange. For example, BENHR month 13 sets ComboVariableMonth1
// to 13 before the report.
TEST_F(ImportTest, CodeOutsideItsTableStopsAfterTheMemberIsSet) {
    struct Case {
        const char* application;
        QStringList lines;
        // A pointer to a Worksheet member lets one loop check a different combo field for each
        // application; ws->*member reads it through the frmSS.
        std::int32_t Worksheet::*member;
        std::int32_t code;
    } cases[] = {
        {"BENHR", {"T", "13 1990 12 2000 85"}, &Worksheet::ComboVariableMonth1, 13},
        {"QFIVE", {"T", " 6 1990 1  27.5 7", "", ""}, &Worksheet::ComboVariableDataDefinition, 7},
        {"BESTFT", {"T", "      4"}, &Worksheet::ComboVariableSex, 4},
        {"WIDOW", {"T", " 6 1990 3"}, &Worksheet::ComboVariableSex, 3},
        {"FERTPF", {"T", "  -1"}, &Worksheet::ComboVariableMonth1, -1},
    };
    for (const Case& c : cases) {
        boxes.shown.clear();
        frmSS* ws = import(QString::fromLatin1(c.application), c.lines);
        ASSERT_NE(ws, nullptr) << c.application;
        EXPECT_EQ(ws->*c.member, c.code) << c.application;
        EXPECT_EQ(ws->ComboCode, ApplicationCode(QString::fromLatin1(c.application)))
            << c.application;
        EXPECT_TRUE(ws->EditFlag);
        ASSERT_EQ(boxes.prompts().size(), 1u) << c.application;
        EXPECT_EQ(boxes.prompts()[0], reportOf(err::SubscriptOutOfRange)) << c.application;
        EXPECT_FALSE(DataInputOpen());
    }
}

// For every application, a file holding exactly the lines its layout reads imports without a
// message. The same file less its last line ends in the end-of-file report.
TEST_F(ImportTest, ShortFilesEndInTheEndOfFileReport) {
    struct Case {
        const char* application;
        int lines;  // lines the layout reads, title included
    } cases[] = {
        {"BENHR", 11}, {"BESTFT", 9},  {"CEBCS", 4},  {"CENCT", 11}, {"COMBIN", 2}, {"COMPAR", 4},
        {"FERTCB", 6}, {"FERTPF", 6},  {"ICM", 3},    {"LIFTB", 5},  {"MATCH", 9},  {"ORPHAN", 4},
        {"PRESTO", 9}, {"PROJCT", 46}, {"STABLE", 4}, {"UNABR", 4},  {"WIDOW", 3},  {"QFIVE", 5},
    };
    for (const Case& c : cases) {
        // Every code reads 1 or 0; ICM finds one free-form item on each line.
        QStringList lines(c.lines + (QStringLiteral("ICM") == c.application ? 2 : 0),
                          QStringLiteral("1"));
        for (const bool complete : {false, true}) {
            boxes.shown.clear();
            frmSS* ws = import(QString::fromLatin1(c.application),
                               complete ? lines : lines.mid(0, lines.size() - 1));
            ASSERT_NE(ws, nullptr) << c.application;
            EXPECT_FALSE(DataInputOpen());
            if (complete) {
                EXPECT_TRUE(boxes.prompts().empty()) << c.application;
            } else {
                ASSERT_EQ(boxes.prompts().size(), 1u) << c.application;
                EXPECT_EQ(boxes.prompts()[0], reportOf(err::InputPastEndOfFile)) << c.application;
            }
            // A worksheet left by a failed import keeps working choice cells too.
            EXPECT_EQ(ws->ComboCode, QStringLiteral("ICM UNABR").contains(c.application)
                                         ? 0
                                         : ApplicationCode(c.application))
                << c.application;
        }
    }
}

// With comment slots 1 to 50 all marked as used, the import returns no worksheet. The worksheet
// count is unchanged and no data input stays open.
TEST_F(ImportTest, NoWorksheetLeftToFill) {
    Globals& g = globals();
    // Only indices 1 to 50 are set; index 0 is left as it was.
    for (int i = 1; i <= 50; ++i) g.CommentSlotUsed[std::size_t(i)] = true;
    const int before = WorksheetCount();
    EXPECT_EQ(import(QStringLiteral("LIFTB"), {"T", "    1 1", "", "", ""}), nullptr);
    EXPECT_EQ(WorksheetCount(), before);
    EXPECT_FALSE(DataInputOpen());
}

}  // namespace
}  // namespace kalv::app::test
