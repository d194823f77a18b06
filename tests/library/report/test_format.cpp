// The renderer of the report notation: how each field renders a value, and how a write walks
// its layout when the value list runs out or outlasts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "report.h"

using kalv::report::format;
using kalv::report::layoutError;
using kalv::report::Value;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct FieldCase {
    const char* layout;
    Value value;
    const char* expected;  // the line without its end
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.layout << " -> " << c.expected; }

class OneField : public testing::TestWithParam<FieldCase> {};

TEST_P(OneField, RendersAsDocumented) {
    const FieldCase& c = GetParam();
    EXPECT_EQ(format(c.layout, {c.value}), std::string(c.expected) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Fixed, OneField,
    testing::Values(
        // The zero before the point only where the width leaves room for it.
        FieldCase{"f6.5", 0.12345, ".12345"}, FieldCase{"f7.5", 0.12345, "0.12345"},
        FieldCase{"f7.5", 0.03125, "0.03125"}, FieldCase{"f6.5", 0.03125, ".03125"},
        FieldCase{"f6.5", 1.0, "******"}, FieldCase{"f4.1", -0.5, "-0.5"},
        FieldCase{"f3.1", -0.5, "-.5"}, FieldCase{"f2.1", -0.5, "**"},
        // The point is written also for no decimals.
        FieldCase{"f7.0", 100000.0, "100000."}, FieldCase{"f6.0", 100000.0, "******"},
        FieldCase{"f2.0", 0.4, "0."}, FieldCase{"f1.0", 0.4, "."},
        FieldCase{"f8.0", -1234.0, "  -1234."},
        // The exact binary value rounded to nearest, an exact tie away from zero.
        FieldCase{"f5.2", 0.125, " 0.13"}, FieldCase{"f5.2", -0.125, "-0.13"},
        FieldCase{"f5.2", 0.625, " 0.63"}, FieldCase{"f4.1", 0.25, " 0.3"},
        FieldCase{"f4.0", 2.5, "  3."}, FieldCase{"f4.0", -2.5, " -3."},
        FieldCase{"f4.0", 0.5, "  1."}, FieldCase{"f5.2", 0.115, " 0.12"},
        FieldCase{"f5.2", 0.145, " 0.14"}, FieldCase{"f5.2", 1.005, " 1.00"},
        FieldCase{"f9.5", 0.999995, "  0.99999"}, FieldCase{"f4.2", 9.995, "9.99"},
        FieldCase{"f4.2", 9.996, "****"}, FieldCase{"f4.1", 9.96, "10.0"},
        FieldCase{"f9.5", 99999.999999, "*********"},
        // Eight digits and more, with and without the zero before the point.
        FieldCase{"f10.2", 123456.78, " 123456.78"}, FieldCase{"f11.2", 1234567.89, " 1234567.89"},
        FieldCase{"f10.8", 0.12345678, "0.12345678"}, FieldCase{"f9.8", 0.12345678, ".12345678"},
        FieldCase{"f9.7", -0.1234567, "-.1234567"}, FieldCase{"f10.7", -0.1234567, "-0.1234567"},
        FieldCase{"f10.0", -99999999.0, "-99999999."}, FieldCase{"f9.0", -99999999.0, "*********"},
        // A value that rounds to zero has no minus sign.
        FieldCase{"f6.2", -0.001, "  0.00"}, FieldCase{"f6.2", -0.0, "  0.00"},
        FieldCase{"f3.0", -0.4, " 0."},
        // An integer in a real field; what cannot be written as a number is asterisks.
        FieldCase{"f8.3", 42, "  42.000"}, FieldCase{"f8.3", kNaN, "********"},
        FieldCase{"f8.3", -kInf, "********"}, FieldCase{"f8.3", "TEXT", "********"},
        FieldCase{"f5.5", 0.0, "*****"}));

// Exact ties (odd multiples of 2^-(D+1), the only values exactly halfway at D decimals) at 2, 3
// and 4 decimals go away from zero, with and without the zero before the point, in values of
// few digits and of more than eight.
INSTANTIATE_TEST_SUITE_P(
    Ties, OneField,
    testing::Values(FieldCase{"f5.2", 0.375, " 0.38"}, FieldCase{"f5.2", -0.375, "-0.38"},
                    FieldCase{"f4.2", 0.875, "0.88"}, FieldCase{"f3.2", 0.875, ".88"},
                    FieldCase{"f6.2", 9.875, "  9.88"},
                    FieldCase{"f12.2", 1234567.875, "  1234567.88"},
                    FieldCase{"f6.3", 0.0625, " 0.063"}, FieldCase{"f6.3", -0.0625, "-0.063"},
                    FieldCase{"f4.3", 0.0625, ".063"}, FieldCase{"f6.3", 0.1875, " 0.188"},
                    FieldCase{"f7.3", 2.4375, "  2.438"}, FieldCase{"f6.3", 9.9375, " 9.938"},
                    FieldCase{"f7.3", -2.4375, " -2.438"},
                    FieldCase{"f14.3", 123456789.0625, " 123456789.063"},
                    FieldCase{"f7.4", 0.03125, " 0.0313"}, FieldCase{"f7.4", -0.09375, "-0.0938"},
                    FieldCase{"f5.4", 0.03125, ".0313"}, FieldCase{"f8.4", 1.65625, "  1.6563"},
                    FieldCase{"f15.4", 12345678.96875, "  12345678.9688"}));

// Whether x lies exactly halfway between two multiples of 10^-d (the C library rounds those to
// even, the report away from zero; the table above holds such ties).
bool exactTie(double x, int d) {
    char digits[1200];
    std::snprintf(digits, sizeof digits, "%.1100f", std::fabs(x));
    const std::string rest = std::string(digits).substr(std::string(digits).find('.') + 1 + d);
    return rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos;
}

// What fW.D writes for x, from the C library's exact rounding (x is not an exact tie): a value
// that rounds to zero has no sign, the zero before the point goes first when the field is short,
// and what still does not fit is asterisks.
std::string expectedFixed(double x, int width, int d) {
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.*f", d, x);
    std::string text = digits;
    if (d == 0) text += ".";
    if (text.find_first_not_of("-0.") == std::string::npos && text[0] == '-') text.erase(0, 1);
    const std::size_t zero = text[0] == '-' ? 1 : 0;
    if (text.size() > static_cast<std::size_t>(width) && text.compare(zero, 2, "0.") == 0)
        text.erase(zero, 1);
    if (text.size() > static_cast<std::size_t>(width)) return std::string(width, '*');
    return std::string(width - text.size(), ' ') + text;
}

// Random values of every size, and values a hair from a half, against the C library's exact
// rounding, in wide fields and in fields just wide enough or too narrow.
TEST(Fixed, AgreesWithExactRoundingOnRandomValues) {
    std::mt19937_64 random(20261212);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 16), decimals(0, 12), narrowing(0, 4);
    for (int i = 0; i < 50000; ++i) {
        const int d = decimals(random);
        double x = mantissa(random) * std::pow(10.0, exponent(random));
        if (i % 3 == 0) {
            // Just beside a half of the last decimal place.
            const double half = (std::floor(x * std::pow(10.0, d)) + 0.5) / std::pow(10.0, d);
            x = std::nextafter(half, i % 2 ? 0.0 : kInf);
            if (std::fabs(x * std::pow(10.0, d)) >= 0x1p60) continue;
        }
        if (i % 5 == 0) x = -x;
        if (exactTie(x, d)) continue;
        int width = 40;
        if (i % 2 == 0) {
            // Around the width the value needs, down to the least fW.D allows.
            const int needed = static_cast<int>(expectedFixed(x, 400, d).find_first_not_of(' '));
            width = std::max(d + 1, 400 - needed - narrowing(random));
        }
        const std::string layout = "f" + std::to_string(width) + "." + std::to_string(d);
        ASSERT_EQ(format(layout, {x}), expectedFixed(x, width, d) + "\n") << x << " in " << layout;
    }
}

TEST(Fixed, HugeValuesInWideFields) {
    EXPECT_EQ(format("f300.1", {1e300}), std::string(300, '*') + "\n");
    std::string wide = format("f999.2", {-1.7976931348623157e308});
    ASSERT_EQ(wide.size(), 1000u);
    EXPECT_EQ(wide.substr(wide.size() - 4), ".00\n");
    EXPECT_EQ(wide.find_first_not_of(' '), 999u - 3 - 309 - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Integer, OneField,
    testing::Values(FieldCase{"i3", 7, "  7"}, FieldCase{"i3", -12, "-12"},
                    FieldCase{"i3", 1000, "***"}, FieldCase{"i3", -100, "***"},
                    FieldCase{"i1", 0, "0"}, FieldCase{"i12", -2147483647 - 1, " -2147483648"},
                    FieldCase{"i8", 99999999, "99999999"}, FieldCase{"i9", 100000000, "100000000"},
                    FieldCase{"i9", -99999999, "-99999999"}, FieldCase{"i8", -99999999, "********"},
                    // A real in an integer field is truncated towards zero.
                    FieldCase{"i3", 3.99, "  3"}, FieldCase{"i3", -3.99, " -3"},
                    FieldCase{"i3", -0.5, "  0"}, FieldCase{"i5", kNaN, "*****"},
                    FieldCase{"i5", 1e30, "*****"}, FieldCase{"i5", "12", "*****"}));

INSTANTIATE_TEST_SUITE_P(
    Exponent, OneField,
    testing::Values(
        FieldCase{"e11.4", 1234.5, " 0.1235E+04"}, FieldCase{"e11.4", -1234.5, "-0.1235E+04"},
        FieldCase{"e10.3", 0.0, " 0.000E+00"}, FieldCase{"e10.3", -0.0, " 0.000E+00"},
        FieldCase{"e9.3", -0.000123, "-.123E-03"}, FieldCase{"e10.3", 0.0009995, " 0.999E-03"},
        FieldCase{"e10.3", 0.00099951, " 0.100E-02"}, FieldCase{"e10.3", 0.5, " 0.500E+00"},
        FieldCase{"e10.3", 7, " 0.700E+01"},
        // The two digits after "E" hold exponents up to 99 either way; from 100 on,
        // three digits stand in place of the "E", also where rounding reaches it.
        FieldCase{"e10.3", 1.5e98, " 0.150E+99"}, FieldCase{"e10.3", -1.5e98, "-0.150E+99"},
        FieldCase{"e10.3", 1.5e-100, " 0.150E-99"}, FieldCase{"e10.3", 1e-100, " 0.100E-99"},
        FieldCase{"e10.3", 1.5e99, " 0.150+100"}, FieldCase{"e10.3", 9.9996e98, " 0.100+100"},
        FieldCase{"e10.3", 1.5e-101, " 0.150-100"}, FieldCase{"e8.3", 1e200, ".100+201"},
        FieldCase{"e10.3", 1e-300, " 0.100-299"}, FieldCase{"e7.3", 1.0, "*******"},
        FieldCase{"e12.3", kInf, "************"}));

INSTANTIATE_TEST_SUITE_P(Text, OneField,
                         testing::Values(FieldCase{"a5", "ABCDEFG", "ABCDE"},
                                         FieldCase{"a5", "AB", "   AB"},
                                         FieldCase{"a1", "ABCD", "A"},
                                         FieldCase{"a", "  xyz", "  xyz"},
                                         FieldCase{"a4", "", "    "}, FieldCase{"a5", 12, "*****"},
                                         FieldCase{"a", 1.5, "*"}));

// A title in the banner's a72 or a40 field: the leftmost characters of a long one, a short one
// right-aligned.
TEST(Title, IsCutOrRightAligned) {
    std::string longTitle = "SURVEY OF 1998" + std::string(80, ' ');
    std::vector<char> label(longTitle.begin(), longTitle.end());
    std::string banner = "     *** ERROR IN ICM FOR DATA SET ";
    EXPECT_EQ(format(R"(b5 "*** ERROR IN ICM FOR DATA SET " a72)", {std::span<char>(label)}),
              banner + longTitle.substr(0, 72) + "\n");

    std::string seventyFive(75, 'T');
    seventyFive[71] = 'L';
    EXPECT_EQ(format("a72", {seventyFive}), seventyFive.substr(0, 72) + "\n");
    EXPECT_EQ(format("a72", {seventyFive}).substr(71, 2), "L\n");
    EXPECT_EQ(format("a40", {"SHORT"}), std::string(35, ' ') + "SHORT\n");
    EXPECT_EQ(format("a40 a32", {"T", "PATTERN"}),
              std::string(39, ' ') + "T" + std::string(25, ' ') + "PATTERN\n");
}

struct WriteCase {
    const char* name;
    const char* layout;
    std::vector<double> values;
    std::string expected;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class Write : public testing::TestWithParam<WriteCase> {};

TEST_P(Write, WalksTheLayout) {
    const WriteCase& c = GetParam();
    EXPECT_EQ(format(c.layout, {c.values}), c.expected);
}

std::vector<double> upTo(int n) {
    std::vector<double> v;
    for (int i = 1; i <= n; ++i) v.push_back(i / 100.0);
    return v;
}

std::string fields(int from, int to) {
    std::string s;
    char buf[16];
    for (int i = from; i <= to; ++i) {
        std::snprintf(buf, sizeof buf, "%9.5f", i / 100.0);
        s += buf;
    }
    return s;
}

std::string times(int n, const std::string& text) {
    std::string s;
    for (int i = 0; i < n; ++i) s += text;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Write,
    testing::Values(
        WriteCase{"LiteralsAndSkips", R"(b3 "AB" b2 "C")", {}, "   AB  C\n"},
        // Narrow fields side by side, each whole and none writing over its neighbours.
        WriteCase{"NarrowFieldsSideBySide",
                  R"(i1 i1 f3.1 i1 "|" f2.0 f5.3 b1 i2)",
                  {1, 2, 0.5, 3, 7, -0.25, -4},
                  "120.53|7.-.250 -4\n"},
        // Skips alone never leave blanks at the end of a line.
        WriteCase{"TrailingSkipWritesNothing", R"(b5 "X" b3)", {}, "     X\n"},
        WriteCase{"SkipOnlyLine",
                  R"(b7 / "Y")",
                  {},
                  "\n"
                  "Y\n"},
        // A literal blank is text: the banner's leading line holds one blank.
        WriteCase{"BlankLiteralLine", R"(" " / b5 "*** ERROR")", {}, " \n     *** ERROR\n"},
        WriteCase{"TwoSlashesLeaveEmptyLines", R"("TEXT" / /)", {}, "TEXT\n\n\n"},
        WriteCase{"LeadingSlashes", R"(/ / "T")", {}, "\n\nT\n"},
        WriteCase{"RepeatedLiteralGroup",
                  R"(b2 16("-") b3 3("=") 2*"+")",
                  {},
                  "  ----------------   ===++\n"},
        WriteCase{"RepeatedLineEnds", R"("A" 3(/) "B")", {}, "A\n\n\nB\n"},
        WriteCase{"NestedGroups", R"(2(b1 2(i1 "," ) "|"))", {1, 2, 3, 4}, " 1,2,| 3,4,|\n"},
        WriteCase{"RepeatedFields", "3*i2 2*f5.1", {1, 2, 3, 4.25, 5}, " 1 2 3  4.3  5.0\n"},
        // The value list runs out: the write stops before the next field that needs a
        // value, writing what lies on the way, and ends the line in progress.
        WriteCase{"ListRunsOutMidLine", R"(b5 "A=" i3 " B=" i3 / "C")", {1}, "     A=  1 B=\n"},
        WriteCase{"ListRunsOutAfterLineEnd", R"(i2 / "NEXT" b4 i2 "LOST")", {1}, " 1\nNEXT\n"},
        WriteCase{"EmptyListStopsAtFirstField", R"(b5 "V" i3 "W")", {}, "     V\n"},
        WriteCase{
            "HeadingWithoutFields", R"("$" b5 "TITLE" / b2 "SUB")", {}, "$     TITLE\n  SUB\n"},
        WriteCase{"TenThenEight", "/ b5 10*f9.5 / b5 12*f9.5", upTo(18),
                  "\n     " + fields(1, 10) + "\n     " + fields(11, 18) + "\n"},
        WriteCase{"TenExactly", "/ b5 10*f9.5 / b5 12*f9.5", upTo(10),
                  "\n     " + fields(1, 10) + "\n\n"},
        // More values than fields: again from the last top-level group, on a new line.
        WriteCase{"ReversionToLastGroup",
                  "b1 i2 2(b1 i3)",
                  {1, 2, 3, 4, 5, 6, 7},
                  "  1   2   3\n   4   5\n   6   7\n"},
        WriteCase{"ReversionToLastOfTwoGroups",
                  R"(i1 2(i2) "|" 1(b1 i1) "!")",
                  {1, 2, 3, 4, 5, 6},
                  "1 2 3| 4!\n 5!\n 6!\n"},
        WriteCase{"ReversionToInnerNestingsOuterGroup",
                  R"("X" 2(i1 2(i2)) "Y")",
                  {1, 2, 3, 4, 5, 6, 7},
                  "X1 2 34 5 6Y\n7\n"},
        WriteCase{"ReversionWithoutGroup", "b1 i2 i3", {1, 2, 3, 4, 5}, "  1  2\n  3  4\n  5\n"},
        WriteCase{"ReversionRunsOutMidPass", "2(b1 i1 / )", {1, 2, 3}, " 1\n 2\n\n 3\n\n"},
        // Values given to a layout without fields are ignored.
        WriteCase{"ValuesForAHeading", R"("X" 2("-"))", {1, 2}, "X--\n"},
        // Skipped columns become blanks only before what is written after them, however the
        // skip, the item after it and a repeat count stand together.
        WriteCase{"SkipBeforeEmptyLiteralAtLineEnd", R"("A" b3 "" / "B")", {}, "A\nB\n"},
        WriteCase{"SkipBeforeEmptyLiteralThenText", R"("A" b3 "" "B")", {}, "A   B\n"},
        WriteCase{
            "SkipLeadsOnlyTheFirstRepeat", R"(b2 3*i2 b1 2*"ab")", {1, 2, 3}, "   1 2 3 abab\n"},
        WriteCase{"LongSkipBeforeLiteral", R"(b300 "X")", {}, std::string(300, ' ') + "X\n"},
        WriteCase{"SkipsAddUp", R"(b2 3*b1 b1 "X" b1 b1)", {}, "      X\n"},
        WriteCase{"SkipBeforeFieldWithoutValue", R"("A" b4 i2)", {}, "A\n"},
        WriteCase{"LiteralsAroundARule", R"("<" 2("-") b2 "X" ">")", {}, "<--  X>\n"},
        // Short and long repeated groups run out of values and start again alike.
        WriteCase{"ShortGroupRunsOut", R"(3(b1 i1 ","))", {1, 2}, " 1, 2,\n"},
        WriteCase{"LongGroupRunsOut", R"(30(b1 i1 ","))", {1, 2}, " 1, 2,\n"},
        WriteCase{"ReversionToAShortGroup",
                  R"(i1 3(b1 i1) "!")",
                  {1, 2, 3, 4, 5, 6, 7},
                  "1 2 3 4!\n 5 6 7!\n"},
        WriteCase{"ReversionToAShortGroupRunsOut", R"(i1 3(b1 i1) "!")",
                  std::vector<double>(5, 7.0), "7" + times(3, " 7") + "!\n 7\n"},
        WriteCase{"ReversionToALongGroupRunsOut", R"(i1 33(b1 i1) "!")",
                  std::vector<double>(35, 7.0), "7" + times(33, " 7") + "!\n 7\n"}));

// Most layouts are written by filling in what one pass writes, laid out in advance; the rest (a
// text of its own length, more fields or columns than a pass is laid out for) and the passes
// after the first are walked item by item. Both stop and start again alike.
TEST(Write, LayoutsLaidOutInAdvanceOrNotRunOutAndStartAgainAlike) {
    EXPECT_EQ(format(R"(b5 "A=" a " B=" i3 / "C")", {"x"}), "     A=x B=\n");
    EXPECT_EQ(format("b1 a i2", {"p", 1, "q", 2, "r"}), " p 1\n q 2\n r\n");
    EXPECT_EQ(format("600*i2", {1, 2, 3}), " 1 2 3\n");
    for (int skip : {4000, 5000}) {
        SCOPED_TRACE(skip);
        const std::string layout = "b" + std::to_string(skip) + R"( "X" i2 i2)";
        const std::string blanks(static_cast<std::size_t>(skip), ' ');
        EXPECT_EQ(format(layout, {}), blanks + "X\n");
        EXPECT_EQ(format(layout, {5, 6, 7}), blanks + "X 5 6\n" + blanks + "X 7\n");
    }
    // Each field of a pass laid out in advance is written whole, none over its neighbours.
    EXPECT_EQ(
        format(R"(f4.3 "|" f4.1 a2 i1 "|" f11.0 f2.0)", {0.0664, 63.66, "LT", 7, 123456789.0, 3.0}),
        ".066|63.7LT7| 123456789.3.\n");
}

TEST(Values, ArraysSupplyEveryElementInOrder) {
    std::vector<double> reals = {0.5, 1.5};
    std::vector<std::int32_t> ints = {7, 8, 9};
    std::vector<char> label = {'L', 'A', 'B'};
    std::span<double> realSpan(reals);
    std::span<std::int32_t> intSpan(ints);
    std::span<const double> none;
    EXPECT_EQ(format(R"(a4 2*f4.1 3*i2 " " a f3.0 i3)",
                     {std::span<char>(label), realSpan, none, intSpan, "x", 2.0, 3L}),
              " LAB 0.5 1.5 7 8 9 x 2.  3\n");
}

// A pass takes single values as they stand and array elements one by one; an array may end in
// one pass and go on in the next.
TEST(Values, ArraysRunAcrossPasses) {
    const std::vector<double> reals = {2.0, 3.0, 4.0};
    const std::vector<std::int32_t> ints = {5, 6};
    const std::vector<double> none;
    struct Case {
        const char* layout;
        std::vector<Value> values;
        const char* expected;
    };
    const Case cases[] = {
        {"i2 i2", {1, reals, 5}, " 1 2\n 3 4\n 5\n"},
        {"i2 i2", {reals, ints}, " 2 3\n 4 5\n 6\n"},
        {"i2 i2 /", {none, 1, none, 2, none}, " 1 2\n\n"},
        {"f4.1 i2", {none, reals, none, ints, "X"}, " 2.0 3\n 4.0 5\n 6.0**\n"},
        {R"("<" 2(i2) ">")", {ints, reals}, "< 5 6>\n 2 3>\n 4\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(format(c.layout, c.values), c.expected);
    }
}

TEST(Literal, QuotesInsideLiterals) {
    EXPECT_EQ(format(R"(b5 '"AGE" MUST BE' " A ""TEST""" 'IT''S')"),
              "     \"AGE\" MUST BE A \"TEST\"IT'S\n");
    EXPECT_EQ(format(R"("A","B",i2)", {3}), "AB 3\n");
    EXPECT_EQ(format(R"("")"), "\n");
}

TEST(Layout, MalformedLayoutsAreReportedNotRendered) {
    const char* bad[] = {"f9",   "i",    R"("abc)", "(i3", "i3)",     "10",  "3*",       "x5",
                         "f5.",  "e9.0", "0(i3)",   "()",  "3*(i2)",  "i0",  "99999*i3", "i12345",
                         "f9.x", "b",    "a0",      "2*",  "f1000.2", "e8.", "#"};
    for (const char* layout : bad) {
        SCOPED_TRACE(layout);
        EXPECT_FALSE(layoutError(layout).empty());
        std::string out = format(layout, {1.0, 2.0});
        EXPECT_EQ(out.rfind("*** LAYOUT ERROR: ", 0), 0u) << out;
        EXPECT_EQ(out.back(), '\n');
    }
    for (const char* good : {R"(b5 10*f9.5 / 3(b1 i2) a a5 e9.2 "x" 'y' /)", "", "  "}) {
        SCOPED_TRACE(good);
        EXPECT_EQ(layoutError(good), "");
    }
}

TEST(Layout, TheSameTextInReusedStorageIsParsedAfresh) {
    std::string layout = "i3";
    EXPECT_EQ(format(layout, {1}), "  1\n");
    layout = "i4";
    EXPECT_EQ(format(layout, {1}), "   1\n");
    layout = "i3";
    EXPECT_EQ(format(layout, {1}), "  1\n");
}

// Layouts put together at run time, more than the writer keeps the places of, each written as
// its own text, also when written again after the others.
TEST(Layout, ManyLayoutsMadeAtRunTimeAreEachTheirOwn) {
    std::vector<std::string> layouts;
    for (int k = 1; k <= 1500; ++k)
        layouts.push_back("i" + std::to_string(k % 60 + 1) + " " + std::to_string(k) + "(\"x\")");
    for (int round = 0; round < 2; ++round) {
        for (std::size_t k = 0; k < layouts.size(); k += round == 0 ? 1 : 7) {
            const int width = static_cast<int>((k + 1) % 60 + 1);
            const std::string expected = std::string(static_cast<std::size_t>(width - 1), ' ') +
                                         "3" + std::string(k + 1, 'x') + "\n";
            ASSERT_EQ(format(layouts[k], {3}), expected) << layouts[k];
        }
    }
}

TEST(Layout, EmptyLayoutWritesOneEmptyLine) { EXPECT_EQ(format("", {}), "\n"); }

}  // namespace
