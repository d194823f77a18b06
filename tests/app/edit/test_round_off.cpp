// Round off on the model: the answer read as a number of places, the range check and its
// second question, rounding halves to even, protected cells skipped, and a text that ends the
// walk.
#include <cmath>

#include "common/numbers.h"
#include "edit/round_off.h"
#include "edit/undo.h"
#include "edit_test_support.h"

namespace kalv::app::test {
namespace {
// This file's own namespace keeps its using-directive from the files after it in a unity
// build.
namespace round_off_tests {

using namespace round_off_messages;

class RoundOff : public EditTest {
  protected:
    // Numbers in (10,1) to (10,4); the selection is those four cells.
    void fill(std::initializer_list<const char*> texts) {
        int c = 1;
        for (const char* t : texts) ws.SS.SetText(10, c++, QString::fromUtf8(t));
        select(10, 1, 10, 4);
    }
    QStringList row10() const {
        QStringList out;
        for (int c = 1; c <= 4; ++c) out << ws.SS.Text(10, c);
        return out;
    }
    void run(std::initializer_list<const char*> answers) {
        for (const char* a : answers) inputs.answers.push_back(QString::fromUtf8(a));
        mnuRoundOffSelection_Click(target());
    }
};

TEST_F(RoundOff, AsksWithTitlePromptAndDefault) {
    fill({"1.26", "2", "3", "4"});
    run({"1"});
    ASSERT_EQ(inputs.shown.size(), 1u);
    EXPECT_EQ(inputs.shown[0].title, QString("Round Off Input Data"));
    EXPECT_EQ(inputs.shown[0].prompt,
              QString("Enter the number of decimal places to round off the selected numbers.  "
                      "Valid choices are 0 through 10.  If a mistake is made, choose \"Undo\" "
                      "from the menu.\r\rWARNING: CALCULATIONS WILL BE BASED ON ROUNDED NUMBERS"));
    EXPECT_EQ(inputs.shown[0].defaultText, QString("0"));
    EXPECT_EQ(row10(), (QStringList{"1.3", "2", "3", "4"}));
}

// The answer is the number it begins with, rounded half to even; 0 to 10 is accepted, anything
// else is refused and asked again.
TEST_F(RoundOff, TheAnswer) {
    struct Case {
        const char* name;
        std::initializer_list<const char*> answers;
        QStringList expected;
        int questions;
        int refusals;
    };
    const Case cases[] = {
        {"letters only read as 0", {"abc"}, {"2", "4", "0", "-2"}, 1, 0},
        {"10.5 reads as 10", {"10.5"}, {"2.5", "3.5", "0.125", "-2.5"}, 1, 0},
        {"-0.4 reads as 0", {"-0.4"}, {"2", "4", "0", "-2"}, 1, 0},
        {"a number and a word", {"2 places"}, {"2.5", "3.5", "0.12", "-2.5"}, 1, 0},
        {"&H2 reads as hexadecimal 2", {"&H2"}, {"2.5", "3.5", "0.12", "-2.5"}, 1, 0},
        {"&O12 reads as octal 10", {"&O12"}, {"2.5", "3.5", "0.125", "-2.5"}, 1, 0},
        {"10.6 reads as 11 and is refused", {"10.6", "1"}, {"2.5", "3.5", "0.1", "-2.5"}, 2, 1},
        {"-1 is refused, then cancelled", {"-1", ""}, {"2.5", "3.5", "0.125", "-2.5"}, 2, 1},
        {"cancel", {}, {"2.5", "3.5", "0.125", "-2.5"}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        boxes.shown.clear();
        inputs.shown.clear();
        fill({"2.5", "3.5", "0.125", "-2.5"});
        run(c.answers);
        EXPECT_EQ(row10(), c.expected);
        EXPECT_EQ(int(inputs.shown.size()), c.questions);
        EXPECT_EQ(boxes.prompts(), std::vector<QString>(std::size_t(c.refusals), kOutOfRange));
        // The snapshot is taken before the question, so also a cancelled one replaces it.
        EXPECT_EQ(ws.RestoreCode, 2);
    }
}

TEST_F(RoundOff, ProtectedCellsAreSkipped) {
    fill({"1.5", "2.5", "3.5", "4.5"});
    ws.SS.SetCellBackColor(10, 2, kProtected);
    ws.SS.SetCellBackColor(10, 3, kProtected);
    run({"0"});
    EXPECT_EQ(row10(), (QStringList{"2", "2.5", "3.5", "4"}));

    select(10, 2, 10, 3);
    run({"0"});
    EXPECT_EQ(row10(), (QStringList{"2", "2.5", "3.5", "4"}));
    EXPECT_TRUE(boxes.shown.empty());
}

// A text that is no number, or an empty cell, stops the walk: the cells before it keep their
// rounded numbers, the rest their texts. Undo puts the first ones back.
TEST_F(RoundOff, ATextStopsTheWalk) {
    for (const char* stopper : {"Males", ""}) {
        SCOPED_TRACE(stopper);
        SetUp();
        boxes.shown.clear();
        fill({"1.5", "2.5", stopper, "4.5"});
        run({"0"});
        EXPECT_EQ(row10(), (QStringList{"2", "2", stopper, "4.5"}));
        EXPECT_EQ(boxes.prompts(), std::vector<QString>{kTypeMismatch});
        mnuEditUndo_Click(target());
        EXPECT_EQ(row10(), (QStringList{"1.5", "2.5", stopper, "4.5"}));
    }
}

// A number too large to carry digits at the chosen place keeps its value instead of
// overflowing on the way.
TEST(RoundToPlaces, HalvesToEvenAndLargeNumbers) {
    EXPECT_EQ(RoundToPlaces(2.5, 0), 2);
    EXPECT_EQ(RoundToPlaces(3.5, 0), 4);
    EXPECT_EQ(RoundToPlaces(0.125, 2), 0.12);
    EXPECT_EQ(RoundToPlaces(1e300, 10), 1e300);
    EXPECT_EQ(RoundToPlaces(-1e300, 10), -1e300);
    EXPECT_FALSE(std::signbit(RoundToPlaces(-0.4, 0)));
}

TEST_F(RoundOff, NoChildWindowAsksNothing) {
    mnuRoundOffSelection_Click(EditTarget{});
    EXPECT_TRUE(inputs.shown.empty());
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace round_off_tests
}  // namespace
}  // namespace kalv::app::test
