// The routine that reads a run's error table: which row a code finds, the scroll of its ranges
// in order, the run's own step between the scroll and the message, and codes that change
// nothing.
#include <gtest/gtest.h>

#include <vector>

#include "headless_grid.h"
#include "run/run_error_table.h"
#include "run/run_frame.h"
#include "run_test_support.h"
#include "view_at_message.h"

namespace kalv::app {
namespace {

// The grid scrolled down to row 60 before the routine runs.
struct ErrorGrid : kalv::test::HeadlessGrid {
    ErrorGrid() { SS.SetTopRow(60); }
};

const QString kFirst = QStringLiteral("Error: first");
const QString kSecond = QStringLiteral("Error: second");

// Code 1 scrolls to the top; code 2 shows rows 20 and then 40 as the top row; code 3 scrolls
// to row 30 without a message; code 4 has a message and keeps the view.
std::vector<RunErrorCase> table(bool withOtherCodes) {
    std::vector<RunErrorCase> rows = {
        {1, {{3, 0, 999, 999}}, kFirst},
        {2, {{20, 0, 999, 999}, {40, 0, 999, 999}}, kSecond},
        {3, {{30, 0, 999, 999}}, QString()},
        {4, {}, QStringLiteral("Warning: kept")},
    };
    if (withOtherCodes) rows.push_back({kAnyOtherErrorCode, {{8, 0, 999, 999}}, QString()});
    return rows;
}

TEST(ReportRunError, EachCodeScrollsAndTellsByItsOwnRow) {
    kalv::test::application();
    struct Case {
        const char* what;
        int code;
        bool withOtherCodes;
        std::vector<QString> prompts;
        int topAtEnd;
    };
    const Case cases[] = {
        {"a row's range, then its message", 1, false, {kFirst}, 3},
        {"two ranges one after the other: the last one wins", 2, false, {kSecond}, 40},
        {"a row without a message only scrolls", 3, false, {}, 30},
        {"a row without ranges keeps the view", 4, false, {QStringLiteral("Warning: kept")}, 60},
        {"no error and no row: nothing", 0, false, {}, 60},
        {"a code without a row: nothing", 12, false, {}, 60},
        {"a code without a row takes the row of other codes", 12, true, {}, 8},
        {"a code with a row of its own keeps it", 1, true, {kFirst}, 3},
        {"0 is not among the other codes", 0, true, {}, 60},
        {"nor is a negative code", -2, true, {}, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ErrorGrid g;
        kalv::test::ViewAtMessage seen(g);
        ReportRunError(g, table(c.withOtherCodes), c.code);
        EXPECT_EQ(seen.prompts, c.prompts);
        EXPECT_EQ(g.SS.TopRow(), c.topAtEnd);
        // The message comes after the scroll.
        if (!c.prompts.empty()) {
            EXPECT_EQ(seen.tops, std::vector<int>{c.topAtEnd});
        }
    }
}

TEST(ReportRunError, TheRunsOwnStepComesBetweenScrollAndMessageForEveryCode) {
    kalv::test::application();
    const QString note = QStringLiteral("Error: note");
    for (int code : {1, 3, 0, 12}) {
        SCOPED_TRACE(code);
        ErrorGrid g;
        kalv::test::ViewAtMessage seen(g);
        std::vector<int> topAtStep;
        ReportRunError(g, table(false), code, [&] {
            topAtStep.push_back(g.SS.TopRow());
            ShowRunMessage(note);
        });
        ASSERT_EQ(topAtStep.size(), 1u);
        EXPECT_EQ(topAtStep[0], g.SS.TopRow());
        ASSERT_FALSE(seen.prompts.empty());
        EXPECT_EQ(seen.prompts[0], note);
        EXPECT_EQ(seen.prompts.size(), code == 1 ? 2u : 1u);
    }
}

TEST(EitherOrMessage, PutsOrOnALineOfItsOwn) {
    EXPECT_EQ(EitherOrMessage(QStringLiteral("Error: A"), QStringLiteral("B.")),
              QStringLiteral("Error: A\ror\rB."));
}

}  // namespace
}  // namespace kalv::app
