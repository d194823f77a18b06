// The worksheets whose age table ends in a chosen open age group: trying a lower open group and
// going back keeps every number typed into the table, also in the rows below the lower group,
// and those rows stay input cells.
#include <gtest/gtest.h>

#include "applications_test_support.h"

namespace kalv::app {
namespace {

using namespace test;

struct AgeTable {
    const char* app;
    int code;
    int comboRow, comboCol;                      // the open age group's combo cell
    std::vector<std::pair<int, int>> rowRanges;  // the data rows, 0-5 down to the open group 85+
    int firstCol, lastCol;                       // the data columns
};

const AgeTable kTables[] = {
    {"BENHR", 1, 3, 2, {{12, 29}}, 1, 3},
    {"CENCT", 4, 9, 2, {{20, 37}}, 1, 3},
    {"PRESTO", 13, 22, 2, {{9, 26}}, 5, 6},
    {"PROJCT", 14, 9, 3, {{5, 22}, {43, 60}}, 7, 8},
};

class OpenAgeKeepsData : public ApplicationTest {};

TEST_F(OpenAgeKeepsData, TypedDataSurviveALowerOpenGroupAndTheWayBack) {
    for (const AgeTable& t : kTables) {
        SCOPED_TRACE(t.app);
        auto ws = newSheet(t.code);
        auto typed = [](int r, int c) { return QString::number(1000 * r + c); };
        for (const auto& [first, last] : t.rowRanges) {
            for (int r = first; r <= last; ++r) {
                for (int c = t.firstCol; c <= t.lastCol; ++c) ws->SS.SetText(r, c, typed(r, c));
            }
        }
        for (const char* item : {"85+", "70+", "85+"}) {
            SCOPED_TRACE(item);
            ASSERT_TRUE(choose(*ws, t.comboRow, t.comboCol, QString::fromLatin1(item)));
            for (const auto& [first, last] : t.rowRanges) {
                for (int r = first; r <= last; ++r) {
                    for (int c = t.firstCol; c <= t.lastCol; ++c) {
                        EXPECT_EQ(ws->SS.Text(r, c), typed(r, c)) << r << "," << c;
                        EXPECT_TRUE(isInput(*ws, r, c)) << r << "," << c;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace kalv::app
