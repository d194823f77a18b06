// The data-file writer's lines and failures, and the line parsers.
#include <QFile>
#include <cstring>
#include <map>

#include "temp_dir.h"

#include "applications/fertcb_layout.h"
#include "applications/icm_layout.h"
#include "applications/unabr_layout.h"
#include "files/line_parsers.h"
#include "files_test_support.h"

namespace kalv::app::test {
namespace {

using Writer = FilesTest;

// Returns the value after the 20-character key of the first line that starts with `key`. When no
// line matches, it records a failure and returns an empty string, so the test can go on.
QString lineOf(const QStringList& lines, const char* key) {
    for (const QString& l : lines)
        if (l.startsWith(QString::fromLatin1(key))) return l.mid(20);
    ADD_FAILURE() << "no line " << key;
    return {};
}

// Writes `ws` to w.kvl and returns its lines. `result` starts at 1, so the test fails unless the
// writer reports 0.
QStringList save(FilesTest& t, Worksheet& ws, const QString& app) {
    const QString file = t.path(QStringLiteral("w.kvl"));
    int result = 1;
    WriteWorksheetFile(ws, file, app, result);
    EXPECT_EQ(result, 0);
    return FilesTest::fileLines(file);
}

// Empty cells are written as 0. "0.0500" becomes " .05", "abc" becomes " 0" and "-0.5" becomes
// "-.5": a number that isn't negative takes a leading space where a minus would stand.
TEST_F(Writer, IcmWritesItsThreeCellsAsNumbers) {
    frmSS* ws = nullptr;
    ASSERT_NO_FATAL_FAILURE(sheet(QStringLiteral("ICM"), ws));
    EXPECT_EQ(save(*this, *ws, QStringLiteral("ICM"))[6],
              QStringLiteral("Q(x,n)=              0, 0, 0"));
    const CellRange& q = icm::kProbabilities;
    ws->SS.SetText(q.Row1, q.Col1, QStringLiteral("0.0500"));
    ws->SS.SetText(q.Row1 + 1, q.Col1, QStringLiteral("abc"));
    ws->SS.SetText(q.Row2, q.Col1, QStringLiteral("-0.5"));
    EXPECT_EQ(save(*this, *ws, QStringLiteral("ICM"))[6],
              QStringLiteral("Q(x,n)=              .05, 0,-.5"));
}

// The Data= line's field count (commas plus one) depends on ComboVariableDataType. For example,
// LIFTB writes 21 fields for types -1 and 2 but 22 for type 3.
TEST_F(Writer, ListLengthFollowsTheDataType) {
    struct Case {
        const char* app;
        const char* key;
        std::int32_t type;
        int fields;
    };
    for (const Case& c : {Case{"LIFTB", "Data=", -1, 21}, Case{"LIFTB", "Data=", 2, 21},
                          Case{"LIFTB", "Data=", 3, 22}, Case{"STABLE", "Data=", 3, 22},
                          Case{"COMPAR", "Data=", 1, 17}, Case{"COMPAR", "Data=", 3, 18}}) {
        SCOPED_TRACE(std::string(c.app) + " " + std::to_string(c.type));
        frmSS* ws = nullptr;
        ASSERT_NO_FATAL_FAILURE(sheet(QString::fromLatin1(c.app), ws));
        ws->ComboVariableDataType = c.type;
        const QString v = lineOf(save(*this, *ws, QString::fromLatin1(c.app)), c.key);
        EXPECT_EQ(v.count(u',') + 1, c.fields);
    }
}

TEST_F(Writer, EmptyCellsKeepEveryFieldAndBareKeys) {
    frmSS* ws = nullptr;
    ASSERT_NO_FATAL_FAILURE(sheet(QStringLiteral("TIMSER"), ws));
    // Only rows 5 to 14 of column 8 are filled, and each " 12 " is written trimmed.
    for (int r = 5; r < 15; ++r) ws->SS.SetText(r, 8, QStringLiteral(" 12 "));
    QStringList lines = save(*this, *ws, QStringLiteral("TIMSER"));
    const QString values = lineOf(lines, "Time Series value=  ");
    // Still 100 fields (99 commas): the 90 empty cells keep their places.
    EXPECT_EQ(values.count(u','), 99);
    EXPECT_TRUE(values.startsWith(QStringLiteral("12,12,")));
    EXPECT_EQ(lineOf(lines, "Selected Interval=  "), QString());
    // An unset gender is written as -1, while an unset interval leaves its value empty.
    EXPECT_EQ(lineOf(lines, "Gender Code=        "), QStringLiteral("-1"));

    frmSS* fert = nullptr;
    ASSERT_NO_FATAL_FAILURE(sheet(QStringLiteral("FERTCB"), fert));
    fert->SS.SetText(fertcb::kTitle, QStringLiteral("  A title  "));
    lines = save(*this, *fert, QStringLiteral("FERTCB"));
    // The title goes out exactly as typed, blanks on both sides included, after its 20-character
    // key.
    EXPECT_EQ(lines[5], QStringLiteral("Title=                A title  "));
    EXPECT_EQ(lineOf(lines, "Month of Census 2=  "), QStringLiteral("-1"));
    // An empty year is a bare key with nothing after it.
    EXPECT_EQ(lines[10], QStringLiteral("Year of Census 2=   "));
    EXPECT_EQ(lineOf(lines, "Children Ever Born2="), QStringLiteral(",,,,,,"));
}

// Grid Cells joins every cell from row StartLowerGrid to the last row, over all columns, with
// tabs. With all cells empty the value is cells - 1 tabs. When StartLowerGrid equals Rows there
// are no cells, and only the key remains.
TEST_F(Writer, OutputAreaIsEveryCellJoinedByTabs) {
    frmSS* ws = nullptr;
    ASSERT_NO_FATAL_FAILURE(sheet(QStringLiteral("CORMOR"), ws));
    const int cells = (ws->SS.Rows() - ws->StartLowerGrid) * ws->SS.Cols();
    QStringList lines = save(*this, *ws, QStringLiteral("CORMOR"));
    EXPECT_EQ(lines[4], QStringLiteral("Grid Cells=         ") + QString(cells - 1, u'\t'));
    ws->StartLowerGrid = ws->SS.Rows();
    lines = save(*this, *ws, QStringLiteral("CORMOR"));
    EXPECT_EQ(lines[4], QStringLiteral("Grid Cells=         "));
}

TEST_F(Writer, CharactersThatWouldShiftLinesOrFieldsAreKeptOut) {
    frmSS* ws = nullptr;
    ASSERT_NO_FATAL_FAILURE(sheet(QStringLiteral("UNABR"), ws));
    // The CR and the LF each become a space ("two  lines"), so the file keeps its seven lines.
    ws->SS.SetText(unabr::kTitle, QStringLiteral("two\r\nlines"));
    // "1,5" in a numeric cell is written as 1. The Q(x,n) line still has 18 fields (17 commas), so
    // no field is shifted.
    ws->SS.SetText(unabr::kObserved.Row1, unabr::kObserved.Col1, QStringLiteral("1,5"));
    // A tab inside a grid cell becomes a space, so the tab-joined cells keep their count.
    ws->SS.SetText(ws->StartLowerGrid, 0, QStringLiteral("a\tb"));
    const QStringList lines = save(*this, *ws, QStringLiteral("UNABR"));
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[5], QStringLiteral("Title=              two  lines"));
    EXPECT_TRUE(lines[6].startsWith(QStringLiteral("Q(x,n)=             1,,")));
    EXPECT_EQ(lines[6].mid(20).count(u','), 17);
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("Grid Cells=         a b\t")));
}

// The lower-case name doesn't match, so the writer returns -1, shows kApplicationNameNotValid,
// creates no file and leaves EditFlag set.
TEST_F(Writer, UnknownApplicationNameWritesNothing) {
    frmSS* ws = nullptr;
    ASSERT_NO_FATAL_FAILURE(sheet(QStringLiteral("UNABR"), ws));
    ws->EditFlag = true;
    const QString file = path(QStringLiteral("x.kvl"));
    int result = 0;
    WriteWorksheetFile(*ws, file, QStringLiteral("unabr"), result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{kApplicationNameNotValid});
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(ws->EditFlag);
}

// A read-only target gives result 75 and kReadOnlyMessage. The file keeps its old bytes
// ("old\r\n", as writeLines ends each line) and the worksheet stays marked as edited.
TEST_F(Writer, ReadOnlyFileIsReportedAndKept) {
    frmSS* ws = nullptr;
    ASSERT_NO_FATAL_FAILURE(sheet(QStringLiteral("UNABR"), ws));
    const QString file = path(QStringLiteral("ro.kvl"));
    writeLines(file, {QStringLiteral("old")});
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    ws->EditFlag = true;
    int result = 0;
    WriteWorksheetFile(*ws, file, QStringLiteral("UNABR"), result);
    EXPECT_EQ(result, 75);
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{kReadOnlyMessage});
    EXPECT_TRUE(ws->EditFlag);
    EXPECT_EQ(fromFileText(readWholeFile(file)), QStringLiteral("old\r\n"));
}

// A folder that doesn't exist gives 76 and the general error message, which names the number.
TEST_F(Writer, MissingFolderGivesTheGeneralMessage) {
    frmSS* ws = nullptr;
    ASSERT_NO_FATAL_FAILURE(sheet(QStringLiteral("UNABR"), ws));
    int result = 0;
    WriteWorksheetFile(*ws, path(QStringLiteral("none/x.kvl")), QStringLiteral("UNABR"), result);
    EXPECT_EQ(result, 76);
    ASSERT_EQ(boxes.prompts().size(), 1u);
    EXPECT_TRUE(boxes.prompts()[0].startsWith(
        QStringLiteral("Error handler was activated while saving file to disk,\nerror number is "
                       "76 and error message is:")));
}

// With onClosing true, QFIVE writes a "Data definition=" key. CORMOR's last key is "Selected
// Interval N=" on a save but "Selected Interval=  " on closing; both are 20 characters.
TEST_F(Writer, ClosingSpellsTwoKeysItsOwnWay) {
    frmSS* q = nullptr;
    ASSERT_NO_FATAL_FAILURE(sheet(QStringLiteral("QFIVE"), q));
    QString text;
    ASSERT_TRUE(BuildWorksheetFileText(*q, QStringLiteral("QFIVE"), true, text));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nData definition=    ")));
    frmSS* c = nullptr;
    ASSERT_NO_FATAL_FAILURE(sheet(QStringLiteral("CORMOR"), c));
    ASSERT_TRUE(BuildWorksheetFileText(*c, QStringLiteral("CORMOR"), false, text));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nSelected Interval N=\r\n")));
    ASSERT_TRUE(BuildWorksheetFileText(*c, QStringLiteral("CORMOR"), true, text));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nSelected Interval=  \r\n")));
}

// Each application's file has 5 header lines plus one line per key. Every key, and every closing
// spelling of one, is 20 characters, which lineOf's mid(20) relies on.
TEST(KeyTable, EveryKeyIsTwentyCharactersAndTheLineCountsHold) {
    const std::map<QString, int> lines = {
        {"BENHR", 14},  {"STABLE", 11}, {"PRESTO", 22}, {"CENCT", 22},  {"PROJCT", 38},
        {"ICM", 7},     {"BESTFT", 12}, {"UNABR", 7},   {"LIFTB", 10},  {"MATCH", 16},
        {"COMPAR", 9},  {"COMBIN", 14}, {"CORMOR", 11}, {"TIMSER", 16}, {"WIDOW", 12},
        {"ORPHAN", 11}, {"CEBCS", 12},  {"QFIVE", 15},  {"FERTCB", 12}, {"FERTPF", 16}};
    ASSERT_EQ(DataFileApplications().size(), 20u);
    for (const char* app : DataFileApplications()) {
        const auto keys = DataFileKeys(QString::fromLatin1(app));
        EXPECT_EQ(5 + int(keys.size()), lines.at(QString::fromLatin1(app))) << app;
        for (const KeyLine& k : keys) {
            EXPECT_EQ(std::strlen(k.key), 20u) << app << " " << k.key;
            if (k.closingKey) {
                EXPECT_EQ(std::strlen(k.closingKey), 20u);
            }
        }
    }
}

// --- the line parsers ---------------------------------------------------------------------

class Parsers : public ::testing::Test {
  protected:
    // Fills the label tables in the shared globals before each parser test.
    void SetUp() override { fillLabelTables(globals()); }
    // Opens a data file of these lines on the input channel.
    void input(const QByteArray& bytes) {
        file = QString::fromStdString(dir.path().string()) + QStringLiteral("/p.kvl");
        writeWholeFile(file, bytes);
        OpenDataInput(file);
    }
    kalv::test::TempDir dir;
    QString file;
};

TEST_F(Parsers, SplitKeysAndValues) {
    struct Case {
        QByteArray line;
        QString key;
        int count;
        std::vector<double> values;
        std::vector<bool> blanks;
    };
    // Empty fields read as 0 and are flagged blank. "12abc" reads as 12, and "1 5" as 15. Without
    // '=', the whole line is the key and also the value text, so "no equals 4" reads as 0. "   "
    // gives an empty key and one unflagged 0.
    const std::vector<Case> cases = {
        {"Data=1,2,3", "Data", 3, {1, 2, 3}, {false, false, false}},
        {"Data=1,,3", "Data", 3, {1, 0, 3}, {false, true, false}},
        {"  Key = 12abc , 1 5", "Key", 2, {12, 15}, {false, false}},
        {"no equals 4,5", "no equals 4,5", 2, {0, 5}, {false, false}},
        {"D=1,", "D", 2, {1, 0}, {false, true}},
        {"a=b=c", "a", 1, {0}, {false}},
        {"a= , ", "a", 2, {0, 0}, {true, true}},
        {"   ", "", 1, {0}, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        Globals& g = globals();
        // Writes the line twice, once with a CRLF ending and once with an LF ending, so both
        // readers see the same text under each line ending.
        input(c.line + "\r\n" + c.line + "\n");
        // Sentinel values show that both outputs are overwritten.
        std::int32_t count = -7;
        QString key = QStringLiteral("before");
        ReadKeyNumbersBlank(g.KeyNumbers, g.KeyBlanks, count, key);
        EXPECT_EQ(key, c.key);
        ASSERT_EQ(count, c.count);
        for (int i = 0; i < count; ++i) {
            // The buffers are 1-based: the first value lands at index 1.
            EXPECT_EQ(g.KeyNumbers[std::size_t(i + 1)], c.values[std::size_t(i)]);
            EXPECT_EQ(g.KeyBlanks[std::size_t(i + 1)], c.blanks[std::size_t(i)]);
        }
        ReadKeyNumbers(g.KeyNumbers, count, key);
        EXPECT_EQ(count, c.count);
    }
}

TEST_F(Parsers, EmptyValuesLeaveTheBuffersAlone) {
    Globals& g = globals();
    g.KeyNumbers[1] = 9;
    g.KeyStrings[1] = QStringLiteral("kept");
    // The file holds a key with only blanks, an empty line, and a key whose line ends in a lone
    // CR.
    input("Key=   \r\n\r\nKey=\r");
    std::int32_t count = 5;
    QString key = QStringLiteral("before");
    ReadKeyNumbers(g.KeyNumbers, count, key);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(key, QStringLiteral("Key"));
    // With no values, the buffer keeps its earlier contents.
    EXPECT_EQ(g.KeyNumbers[1], 9);
    key = QStringLiteral("before");
    ReadKeyStrings(g.KeyStrings, count, key);  // the empty line
    EXPECT_EQ(count, 0);
    // An empty line leaves `key` as it was and sets the count to 0.
    EXPECT_EQ(key, QStringLiteral("before"));
    ReadKeyStrings(g.KeyStrings, count, key);
    EXPECT_EQ(g.KeyStrings[1], QStringLiteral("kept"));
    try {
        ReadKeyNumbers(g.KeyNumbers, count, key);
        ADD_FAILURE() << "read past the end";
    } catch (const RunError& e) {
        // Reading past the last line throws RunError 62.
        EXPECT_EQ(e.number(), 62);
    }
}

// The value as a whole loses its outer blanks, but each field keeps the blanks inside the line: "
// a " becomes "a ", " b" stays, and "c " becomes "c".
TEST_F(Parsers, TextsKeepTheirBlanks) {
    Globals& g = globals();
    input("Labels= a , b,,c ");
    std::int32_t count = 0;
    QString key;
    ReadKeyStrings(g.KeyStrings, count, key);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(g.KeyStrings[1], QStringLiteral("a "));
    EXPECT_EQ(g.KeyStrings[2], QStringLiteral(" b"));
    EXPECT_EQ(g.KeyStrings[3], QString());
    EXPECT_EQ(g.KeyStrings[4], QStringLiteral("c"));
}

// 125 values fit. Value 126 throws RunError 9, and `count` keeps the 125 from the previous read.
TEST_F(Parsers, AtMost125Values) {
    Globals& g = globals();
    QByteArray ok = "X=1", tooMany;
    for (int i = 2; i <= 125; ++i) ok += "," + QByteArray::number(i);
    tooMany = ok + ",126";
    input(ok + "\r\n" + tooMany + "\r\n");
    std::int32_t count = 0;
    QString key;
    ReadKeyNumbers(g.KeyNumbers, count, key);
    EXPECT_EQ(count, 125);
    EXPECT_EQ(g.KeyNumbers[125], 125);
    try {
        ReadKeyNumbers(g.KeyNumbers, count, key);
        ADD_FAILURE() << "126 values accepted";
    } catch (const RunError& e) {
        EXPECT_EQ(e.number(), 9);
        EXPECT_EQ(count, 125);
    }
}

// The encoded comment holds no LF. Decoding turns the lone LF into CRLF and keeps the literal
// backslash-n and the trailing backslash as typed.
TEST(Comments, LineBreaksAndBackslashesTravelOnOneLine) {
    const QString comment = QStringLiteral("a\\n\r\nb\nc\\");
    const QString encoded = EncodeComment(comment);
    EXPECT_FALSE(encoded.contains(u'\n'));
    EXPECT_EQ(DecodeComment(encoded), QStringLiteral("a\\n\r\nb\r\nc\\"));
}

}  // namespace
}  // namespace kalv::app::test
