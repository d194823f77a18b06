// The reading of "qtables.txt" from the program folder: the header count in characters 1 to 3
// of the first line, the count lines that alone find the blocks and runs, the fixed columns of
// a table line and where each lands, numbers read by their leading number, and the failures
// that stop a run (no file, a file too short, a run too long for the table, a count too large).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/run_error.h"
#include "run/qfive_table_file.h"
#include "run_test_support.h"
#include "tolerances.h"

namespace kalv::app {
namespace {

using kalv::test::RunEnvironment;

// A decimal read from the file against the same decimal formed as a sum in the test.
constexpr double kDecimalAsSum = 1e-9;

// A table line as the file lays it out: level in 1-7, e(0) in 8-12, then eight values of 8
// characters, each after a blank from the second on (13-20, 22-29, ..., 76-83).
std::string tableLine(int level, int e0, double first) {
    char line[100];
    std::snprintf(line, sizeof line, "%7d%5d%8.5f %8.5f %8.5f %8.5f %8.5f %8.5f %8.5f %8.5f", level,
                  e0, first, first + 0.01, first + 0.02, first + 0.03, first + 0.04, first + 0.05,
                  first + 0.06, first + 0.07);
    return line;
}

// A file of nine blocks of `lines` lines per run; block j's run r line i starts at
// j/10 + r/100 + i/10000, e(0) 20 + i.
std::string tablesFile(int lines, const std::string& end = "\r\n") {
    std::string text = "  2 header lines follow" + end + "first" + end + "second" + end;
    for (int j = 1; j <= 9; ++j) {
        text += "  " + std::to_string(lines) + "  family" + end;
        for (int r = 1; r <= 2; ++r)
            for (int i = 1; i <= lines; ++i)
                text += tableLine(i, 20 + i, j / 10.0 + r / 100.0 + i / 10000.0) + end;
    }
    return text;
}

struct QtabFile : ::testing::Test {
    QfiveTables load(const std::string& text) {
        kalv::test::writeFile((env.programFolder() + kQtabFileName).toStdString(), text);
        return LoadQtab();
    }
    // The error number a load raises, 0 for none.
    int failureOf(const std::string& text) {
        try {
            load(text);
        } catch (const RunError& e) {
            return e.number();
        }
        return 0;
    }
    RunEnvironment env;
};

TEST_F(QtabFile, PlacesEveryFieldOfEveryLine) {
    for (const std::string end : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(end == "\r\n" ? "CR LF" : end == "\n" ? "LF" : "CR");
        QfiveTables t = load(tablesFile(3, end));
        for (int j = 1; j <= 9; ++j) {
            EXPECT_EQ(t.NQTAB(j), 3);
            for (int r = 1; r <= 2; ++r)
                for (int i = 1; i <= 3; ++i) {
                    const double first = j / 10.0 + r / 100.0 + i / 10000.0;
                    // Field 8 is the five characters before the first value; the value in
                    // characters 40 to 47 (first + 0.03) has no field.
                    EXPECT_EQ(t.qtab(i, 8, j, r), 20 + i);
                    const double expected[] = {0, 0.00, 0.01, 0.02, 0.04, 0.05, 0.06, 0.07};
                    for (int k = 1; k <= 7; ++k)
                        EXPECT_NEAR(t.qtab(i, k, j, r), first + expected[k], kDecimalAsSum)
                            << i << "," << k << "," << j << "," << r;
                }
        }
        // Lines beyond the counts and the whole of run 3 stay 0.
        for (int k = 1; k <= 8; ++k)
            for (int j = 1; j <= 9; ++j) {
                EXPECT_EQ(t.qtab(4, k, j, 1), 0);
                for (int i = 1; i <= 100; ++i) EXPECT_EQ(t.qtab(i, k, j, 3), 0);
            }
    }
}

TEST_F(QtabFile, CountLinesAloneFindTheBlocks) {
    struct Case {
        const char* what;
        std::string counts;      // the count lines of blocks 1 and 2
        std::vector<int> nqtab;  // NQTAB(1), NQTAB(2)
    };
    const Case cases[] = {
        {"a count line without a number gives a block without lines",
         "Latin American\r\n1",
         {0, 1}},
        {"a negative count reads no lines", "-3\r\n1", {-3, 1}},
        {"counts are rounded halves to even", "0.5\r\n1.5", {0, 2}},
        {"blanks, the count and a family name", "  0  Latin American\r\n  2  Chilean", {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No header lines: the count line of block 1 is line 2.
        std::string text = "0\r\n" + c.counts + "\r\n";
        for (int i = 1; i <= 2 * c.nqtab[1]; ++i) text += tableLine(i, 30, 0.25) + "\r\n";
        for (int j = 3; j <= 9; ++j) text += "0\r\n";
        QfiveTables t = load(text);
        EXPECT_EQ(t.NQTAB(1), c.nqtab[0]);
        EXPECT_EQ(t.NQTAB(2), c.nqtab[1]);
        for (int j = 3; j <= 9; ++j) EXPECT_EQ(t.NQTAB(j), 0);
        EXPECT_EQ(t.qtab(1, 8, 1, 1), 0);
        EXPECT_EQ(t.qtab(1, 8, 2, 1), 30);
        EXPECT_EQ(t.qtab(c.nqtab[1], 8, 2, 2), 30);
    }
}

TEST_F(QtabFile, OnlyTheFirstThreeCharactersCountTheHeaderLines) {
    // "12 words": twelve header lines, which may hold anything, then the blocks.
    std::string text = "12 header lines follow, not 120\r\n";
    for (int h = 1; h <= 12; ++h) text += "   5 looks like a count\r\n";
    text += "  7  Chilean\r\n";
    for (int i = 1; i <= 14; ++i) text += tableLine(i, 20 + i, 0.1) + "\r\n";
    for (int j = 2; j <= 9; ++j) text += "0\r\n";
    QfiveTables t = load(text);
    EXPECT_EQ(t.NQTAB(1), 7);
    EXPECT_EQ(t.qtab(7, 8, 1, 2), 34);
    EXPECT_EQ(t.NQTAB(2), 0);
}

TEST_F(QtabFile, FieldsReadByTheirLeadingNumber) {
    // Characters 13 to 20 of a line, then a line 50 characters long.
    struct Case {
        const char* field;
        double value;
    };
    const Case cases[] = {
        {"0 .5    ", 0.5}, {"1.2E-3  ", 0.0012}, {"  -.25  ", -0.25}, {"abc     ", 0},
        {"1.5D2   ", 150}, {"\t7\t     ", 7},    {"        ", 0},     {"3x4     ", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const std::string line = "      1   20" + std::string(c.field) + " 0.2";
        QfiveTables t = load("0\r\n1\r\n" + line + "\r\n" + line +
                             "\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
        EXPECT_DOUBLE_EQ(t.qtab(1, 1, 1, 1), c.value);
        EXPECT_DOUBLE_EQ(t.qtab(1, 1, 1, 2), c.value);
        EXPECT_EQ(t.qtab(1, 8, 1, 1), 20);
        EXPECT_EQ(t.qtab(1, 2, 1, 1), 0.2);
    }

    // 50 characters: fields 8, 1, 2, 3 and the two characters of field 4 that it reaches.
    const std::string shortLine = tableLine(1, 25, 0.1).substr(0, 48) + "12";
    ASSERT_EQ(shortLine.size(), 50u);
    QfiveTables t = load("0\r\n1\r\n" + shortLine + "\r\n" + shortLine +
                         "\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
    EXPECT_EQ(t.qtab(1, 8, 1, 1), 25);
    EXPECT_NEAR(t.qtab(1, 1, 1, 1), 0.1, kalv::test::kRoundingNoise);
    EXPECT_NEAR(t.qtab(1, 3, 1, 1), 0.12, kalv::test::kRoundingNoise);
    EXPECT_EQ(t.qtab(1, 4, 1, 1), 12);
    for (int k = 5; k <= 7; ++k) EXPECT_EQ(t.qtab(1, k, 1, 1), 0) << k;
}

TEST_F(QtabFile, ARunOfAHundredLinesFillsTheTable) {
    QfiveTables t = load(tablesFile(100));
    EXPECT_EQ(t.NQTAB(9), 100);
    EXPECT_NEAR(t.qtab(100, 1, 9, 2), 0.9 + 0.02 + 0.01, kDecimalAsSum);
}

TEST_F(QtabFile, Failures) {
    struct Case {
        const char* what;
        std::string text;
        int error;
    };
    std::string tooLong = tablesFile(101);
    const Case cases[] = {
        {"a run of 101 lines has no room for its last", tooLong, err::SubscriptOutOfRange},
        {"a count of 101 on a file that ends first", "0\r\n101\r\n" + tableLine(1, 20, 0.1),
         err::InputPastEndOfFile},
        {"the file ends inside block 9", tablesFile(3).substr(0, tablesFile(3).size() - 90),
         err::InputPastEndOfFile},
        {"the header lines run past the end", "  5\r\nonly one\r\n", err::InputPastEndOfFile},
        {"an empty file", "", err::InputPastEndOfFile},
        {"a count beyond the 4-byte range", "0\r\n3000000000\r\n", err::Overflow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(failureOf(c.text), c.error);
    }
    // No file in the program folder.
    std::remove((env.programFolder() + kQtabFileName).toStdString().c_str());
    try {
        LoadQtab();
        ADD_FAILURE() << "no error without a file";
    } catch (const RunError& e) {
        EXPECT_EQ(e.number(), err::FileNotFound);
    }
}

TEST_F(QtabFile, TheShippedFileLoads) {
    const std::string shipped =
        kalv::test::readFile(std::string(KALV_SOURCE_DIR) + "/data/qtables.txt");
    QfiveTables t = load(shipped);
    for (int j = 1; j <= 9; ++j) EXPECT_EQ(t.NQTAB(j), 81) << j;
    // Level 1 of the Latin American males: e(0) 20, q(1), q(2), q(3), then q(5) after the
    // skipped q(4), and q(20) last.
    EXPECT_EQ(t.qtab(1, 8, 1, 1), 20);
    EXPECT_DOUBLE_EQ(t.qtab(1, 1, 1, 1), 0.310167);
    EXPECT_DOUBLE_EQ(t.qtab(1, 3, 1, 1), 0.474086);
    EXPECT_DOUBLE_EQ(t.qtab(1, 4, 1, 1), 0.530212);
    EXPECT_DOUBLE_EQ(t.qtab(1, 7, 1, 1), 0.624922);
    EXPECT_EQ(t.qtab(82, 8, 1, 1), 0);
}

}  // namespace
}  // namespace kalv::app
