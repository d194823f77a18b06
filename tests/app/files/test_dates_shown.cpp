// The dates a worksheet shows and a data file records, on fixed days below the tenth, where a
// one-digit day would show.
#include "common/file_dates.h"
#include "files/import_command.h"
#include "files_test_support.h"

namespace kalv::app::test {
namespace {

class DatesShown : public FilesTest {
  protected:
    // Passes a null QDate to undo the fixed day this test set, before the base teardown runs.
    void TearDown() override {
        SetToday(QDate());
        FilesTest::TearDown();
    }
};

TEST_F(DatesShown, NewWorksheetAndSavedFileShowTheFixedDay) {
    struct Case {
        QDate day;
        const char* label;
    };
    // Every day is below the tenth, yet each label shows two digits, the full month name and the
    // year.
    for (const Case& c :
         {Case{QDate(2026, 3, 5), "05 March 2026"}, Case{QDate(2024, 1, 1), "01 January 2024"},
          Case{QDate(2031, 9, 9), "09 September 2031"}}) {
        SetToday(c.day);
        frmSS* ws = nullptr;
        ASSERT_NO_FATAL_FAILURE(sheet(QStringLiteral("LIFTB"), ws));
        EXPECT_EQ(ws->lblFileDate.Get(), QString::fromLatin1(c.label));
        const QString file = path(QStringLiteral("dated.kvl"));
        int result = 1;
        // Starts at 1, so only a write that reports 0 passes. The third file line must carry the
        // same label after its 20-character key part.
        WriteWorksheetFile(*ws, file, QStringLiteral("LIFTB"), result);
        ASSERT_EQ(result, 0);
        EXPECT_EQ(fileLines(file)[2],
                  QStringLiteral("When last updated=  ") + QString::fromLatin1(c.label));
    }
}

// "3/5/2024" gives 05 March, so a slashed date is read month first. The time part is ignored, and
// year-month-day input is accepted as well.
TEST_F(DatesShown, ImportedFileDateKeepsTwoDigitDays) {
    EXPECT_EQ(ImportedFileDateLabel(QStringLiteral("3/5/2024 9:07:02 AM")), "05 March 2024");
    EXPECT_EQ(ImportedFileDateLabel(QStringLiteral("1/2/1999")), "02 January 1999");
    EXPECT_EQ(ImportedFileDateLabel(QStringLiteral("2003-07-04")), "04 July 2003");
}

}  // namespace
}  // namespace kalv::app::test
