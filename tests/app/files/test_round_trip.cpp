// Every application's worksheet saved and opened again: each input cell, list and combo choice
// comes back, with the comment and the output area.
#include <QFileInfo>
#include <utility>
#include <vector>

#include "applications/timser_layout.h"
#include "common/numbers.h"
#include "common/run_error.h"
#include "files_test_support.h"

namespace kalv::app::test {
namespace {

// Combo codes that make every line of the application come back: the user-defined model
// (family 0) where there is one, COMBIN's second choices (which show the N cell), female
// respondents for WIDOW (male respondents drop the first proportion).
std::int32_t codeFor(const QString& app, const KeyLine& line) {
    if (line.member == &Worksheet::ComboVariableRegion) return 0;
    if (line.label == LabelTable::Choice) return 2;
    if (line.member == &Worksheet::ComboVariableOAG) return 80;
    if (line.member == &Worksheet::ComboVariableMonth1) return 3;
    if (line.member == &Worksheet::ComboVariableMonth2) return 11;
    if (line.member == &Worksheet::ComboVariableOutputColumn) return 8;
    if (app == QStringLiteral("WIDOW") && line.member == &Worksheet::ComboVariableSex) return 2;
    if (line.member == &Worksheet::ComboVariableDataType &&
        (app == QStringLiteral("LIFTB") || app == QStringLiteral("COMPAR") ||
         app == QStringLiteral("STABLE")))
        return 3;
    return 1;
}

int valuesOf(const Worksheet& ws, const KeyLine& line) {
    if (line.kind == KeyKind::ColumnByType && ws.ComboVariableDataType > 2) return line.countLx;
    return line.count;
}

// MATCH's interval cell shows only for the New families; the family 0 of this test hides it.
bool comesBack(const QString& app, const KeyLine& line) {
    return !((app == QStringLiteral("MATCH") || app == QStringLiteral("TIMSER")) &&
             line.row == 10 && line.col == 3);
}

void fill(Worksheet& ws, const QString& app) {
    // Choices first: they decide how many values a list has.
    for (const KeyLine& line : DataFileKeys(app))
        if (line.kind == KeyKind::Code) ws.*line.member = codeFor(app, line);
    int n = 0;
    for (const KeyLine& line : DataFileKeys(app)) {
        ++n;
        switch (line.kind) {
            case KeyKind::Text:
                ws.SS.SetText(line.row, line.col, QStringLiteral("v%1").arg(n));
                break;
            case KeyKind::Code:
                break;
            case KeyKind::TextColumn:
                for (int k = 0; k < line.count; ++k)
                    ws.SS.SetText(line.row + k, line.col, QStringLiteral("P %1").arg(k + 1));
                break;
            default:
                for (int k = 0; k < valuesOf(ws, line); ++k)
                    ws.SS.SetText(line.row + k, line.col,
                                  QString::number(n * 1000 + k + 1) + QStringLiteral(".25"));
        }
    }
}

void compare(const Worksheet& saved, const Worksheet& opened, const QString& app) {
    int n = 5;
    for (const KeyLine& line : DataFileKeys(app)) {
        ++n;
        SCOPED_TRACE(app.toStdString() + " line " + std::to_string(n));
        if (!comesBack(app, line)) continue;
        switch (line.kind) {
            case KeyKind::Text:
                EXPECT_EQ(opened.SS.Text(line.row, line.col), saved.SS.Text(line.row, line.col));
                break;
            case KeyKind::Code:
                EXPECT_EQ(opened.*line.member, saved.*line.member);
                if (line.labelRow >= 0 && line.label != LabelTable::Choice) {
                    EXPECT_EQ(opened.SS.Text(line.labelRow, line.labelCol),
                              CodeLabel(line.label, saved.*line.member));
                }
                break;
            case KeyKind::TextColumn:
                for (int k = 0; k < line.count; ++k)
                    EXPECT_EQ(opened.SS.Text(line.row + k, line.col),
                              saved.SS.Text(line.row + k, line.col));
                break;
            default:
                for (int k = 0; k < valuesOf(saved, line); ++k)
                    EXPECT_EQ(Val(opened.SS.Text(line.row + k, line.col)),
                              Val(saved.SS.Text(line.row + k, line.col)))
                        << "row " << line.row + k;
        }
    }
}

class RoundTrip : public FilesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RoundTrip, EveryInputComesBack) {
    const QString app = QString::fromLatin1(GetParam());
    frmSS* ws = nullptr;
    ASSERT_NO_FATAL_FAILURE(sheet(app, ws));
    fill(*ws, app);
    // The comment and the output area travel too, a comment of two lines included.
    Globals& g = globals();
    g.CommentTexts[std::size_t(ws->FormCommentIndex)] = QStringLiteral("first\r\nsecond \\ end");
    const int last = ws->SS.Rows() - 1, lastCol = ws->SS.Cols() - 1;
    ws->SS.SetText(ws->StartLowerGrid, 0, QStringLiteral(" output "));
    ws->SS.SetText(last, lastCol, QStringLiteral("end"));

    const QString file = path(app + QStringLiteral(".kvl"));
    int result = 99;
    WriteWorksheetFile(*ws, file, app, result);
    ASSERT_EQ(result, 0) << boxes.prompts().size();
    EXPECT_FALSE(ws->EditFlag);

    const QStringList lines = fileLines(file);
    ASSERT_EQ(lines.size(), 5 + qsizetype(DataFileKeys(app).size()));
    EXPECT_EQ(lines[0], QStringLiteral("Version=            KALVENO 4.3"));
    EXPECT_EQ(lines[1], QStringLiteral("Application name=   ") + app);
    for (qsizetype i = 5; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].left(20),
                  QString::fromLatin1(DataFileKeys(app)[std::size_t(i - 5)].key));

    frmSS* back = open(file);
    ASSERT_NE(back, nullptr) << (boxes.prompts().empty() ? ""
                                                         : boxes.prompts().back().toStdString());
    EXPECT_TRUE(boxes.prompts().empty());
    compare(*ws, *back, app);
    EXPECT_EQ(g.CommentTexts[std::size_t(back->FormCommentIndex)],
              QStringLiteral("first\r\nsecond \\ end"));
    EXPECT_EQ(back->FormCommentSave, g.CommentTexts[std::size_t(back->FormCommentIndex)]);
    EXPECT_EQ(back->SS.Text(back->StartLowerGrid, 0), QStringLiteral(" output "));
    EXPECT_EQ(back->SS.Text(last, lastCol), QStringLiteral("end"));
    EXPECT_FALSE(back->EditFlag);
    EXPECT_EQ(back->ComboCode, RestoredComboCode(app));
    EXPECT_EQ(back->lblInputString.Get(), file);

    // Saved again, the file is the same but for nothing.
    const QString again = path(app + QStringLiteral("2.kvl"));
    WriteWorksheetFile(*back, again, app, result);
    ASSERT_EQ(result, 0);
    QStringList second = fileLines(again);
    QStringList first = lines;
    // The interval of a family-0 worksheet is not shown, so it is not saved again.
    const int interval = app == QStringLiteral("MATCH")    ? 15
                         : app == QStringLiteral("TIMSER") ? 12
                                                           : -1;
    if (interval > 0) {
        first.removeAt(interval);
        second.removeAt(interval);
    }
    EXPECT_EQ(second, first);
}

// Records each message with whether the file existed when it was shown.
// Sets a TIMSER worksheet's number of data points to the last choice of its box, 10000.
void chooseTenThousandPoints(frmSS& ws) {
    ws.SS.Select(timser::kDataPoints.Row, timser::kDataPoints.Col);
    ASSERT_TRUE(ws.SS.EditCell());
    ws.SS.ChooseComboItem(ws.SS.ComboCount() - 1);
    ASSERT_EQ(ws.TimserDataPoints, 10000);
}

// The notice of a TIMSER worksheet whose time points beyond the first 100 hold data.
QString pointsNotice(int holdingData, int beyond) {
    return QStringLiteral(
               "Notice:  A KALVENO data file keeps the first 100 time points of a TIMSER "
               "worksheet.  This worksheet has %1 time points that hold data, %2 of them after "
               "point 100: their labels and values are not saved, and the file opens with 100 "
               "points.  Choose OK to save the first 100 points, or Cancel not to save.")
        .arg(holdingData)
        .arg(beyond);
}

TEST_F(FilesTest, TimserPointsBeyondWhatTheFileKeepsAreNamedBeforeTheSave) {
    // A data file keeps the series of the first 100 time points. A worksheet of 10,000 points
    // with a label or value beyond them hears, before the file is written, how many of its points
    // hold data (not how many it could hold) and how many of those are lost; one whose further
    // points are empty loses nothing and is saved without a word.
    const struct {
        const char* what;
        int firstPoints;                // points 1 to this hold a label and a value
        std::vector<int> labelsBeyond;  // further points holding only a label
        std::vector<int> valuesBeyond;  // further points holding only a value
        QString notice;                 // none when empty
    } cases[] = {
        {"120 points", 120, {}, {}, pointsNotice(120, 20)},
        {"the first and the last", 1, {}, {10000}, pointsNotice(2, 1)},
        {"labels alone beyond", 100, {101, 5000}, {}, pointsNotice(102, 2)},
        {"nothing beyond", 100, {}, {}, QString()},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frmSS* ws = nullptr;
        ASSERT_NO_FATAL_FAILURE(sheet(QStringLiteral("TIMSER"), ws));
        ASSERT_NO_FATAL_FAILURE(chooseTenThousandPoints(*ws));
        const auto rowOf = [](int point) { return timser::kFirstSeriesRow + point - 1; };
        for (int k = 1; k <= c.firstPoints; ++k) {
            ws->SS.SetText(rowOf(k), timser::kLabelColumn, QString::number(1949 + k));
            ws->SS.SetText(rowOf(k), timser::kValueColumn, QStringLiteral(".05"));
        }
        for (int k : c.labelsBeyond)
            ws->SS.SetText(rowOf(k), timser::kLabelColumn, QString::number(1949 + k));
        for (int k : c.valuesBeyond)
            ws->SS.SetText(rowOf(k), timser::kValueColumn, QStringLiteral(".01"));

        const QString file = path(QStringLiteral("t%1.kvl").arg(++n));
        int result = 99;
        {
            BoxesBesideAFile notices(file);
            WriteWorksheetFile(*ws, file, QStringLiteral("TIMSER"), result);
            const bool beyond = !c.notice.isEmpty();
            EXPECT_EQ(notices.prompts(),
                      beyond ? std::vector<QString>{c.notice} : std::vector<QString>{});
            // Shown while no file was there yet.
            EXPECT_EQ(notices.fileThen,
                      beyond ? std::vector<QByteArray>{QByteArray()} : std::vector<QByteArray>{});
            ASSERT_EQ(result, 0);
            // The points the file does not keep are still only in the worksheet.
            EXPECT_EQ(ws->EditFlag, beyond);
        }

        frmSS* back = open(file);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->TimserDataPoints, 100);
        EXPECT_EQ(back->SS.Text(timser::kFirstSeriesRow, timser::kLabelColumn),
                  QStringLiteral("1950"));
        EXPECT_TRUE(boxes.shown.empty());
    }
}

// The notice of points not kept lets the user cancel the save: nothing is written and the
// worksheet stays changed. After a save that kept only the first points, closing the worksheet
// still asks whether to save it.
TEST_F(FilesTest, TimserSaveCancelledAtTheNoticeWritesNothingAndCloseStillAsks) {
    frmSS* ws = nullptr;
    ASSERT_NO_FATAL_FAILURE(sheet(QStringLiteral("TIMSER"), ws));
    ASSERT_NO_FATAL_FAILURE(chooseTenThousandPoints(*ws));
    ws->SS.SetText(timser::kFirstSeriesRow, timser::kValueColumn, QStringLiteral(".05"));
    ws->SS.SetText(timser::kFirstSeriesRow + 9999, timser::kValueColumn, QStringLiteral(".01"));
    ws->EditFlag = true;

    const QString file = path(QStringLiteral("t.kvl"));
    int result = 0;
    boxes.answers = {Answer::Cancel};
    WriteWorksheetFile(*ws, file, QStringLiteral("TIMSER"), result);
    EXPECT_EQ(result, err::DialogCancelled);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(ws->EditFlag);
    ASSERT_EQ(boxes.prompts().size(), 1u);
    EXPECT_TRUE(boxes.prompts()[0].startsWith(QStringLiteral("Notice:  A KALVENO data file")));
    EXPECT_EQ(boxes.shown[0].buttons, Buttons::OKCancel);

    // The close of an unsaved worksheet: Yes, then Cancel at the notice keeps it open, unwritten.
    SetWorksheetFileName(*ws, file);
    AddToActiveFileList(file);
    boxes.shown.clear();
    boxes.answers = {Answer::Yes, Answer::Cancel};
    EXPECT_TRUE(QueryUnloadWorksheet(*ws));
    EXPECT_EQ(boxes.prompts().size(), 2u);
    EXPECT_FALSE(QFileInfo::exists(file));

    // Saved with its first 100 points: closing asks again.
    boxes.shown.clear();
    boxes.answers = {Answer::OK};
    WriteWorksheetFile(*ws, file, QStringLiteral("TIMSER"), result);
    ASSERT_EQ(result, 0);
    EXPECT_TRUE(QFileInfo::exists(file));
    boxes.shown.clear();
    boxes.answers = {Answer::Cancel};
    EXPECT_TRUE(QueryUnloadWorksheet(*ws));
    EXPECT_EQ(boxes.prompts(),
              std::vector<QString>{QStringLiteral("Do you want to save changes to ") + file});
}

INSTANTIATE_TEST_SUITE_P(Applications, RoundTrip,
                         ::testing::Values("BENHR", "BESTFT", "CEBCS", "QFIVE", "CENCT", "COMBIN",
                                           "COMPAR", "CORMOR", "FERTCB", "FERTPF", "ICM", "LIFTB",
                                           "MATCH", "ORPHAN", "PRESTO", "PROJCT", "STABLE",
                                           "TIMSER", "UNABR", "WIDOW"));

}  // namespace
}  // namespace kalv::app::test
