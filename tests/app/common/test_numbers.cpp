// Number text and conversions: Str, Val, the strict conversions, rounding and Format patterns.
#include <gtest/gtest.h>

#include <cmath>

#include "common/numbers.h"
#include "common/run_error.h"
#include "error_of.h"

using namespace kalv::app;
using kalv::test::errorOf;

// Str puts a blank where a minus would go and drops the zero before the point (0.987 gives "
// .987"). It keeps 15 significant digits (1/3 gives fifteen 3s, 0.1 + 0.2 gives .3). It uses the
// exponent form from 1E+15 up and below .0001, with a sign and at least two exponent digits.
TEST(Numbers, StrWritesTheGeneralNumberTextForm) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, " 0"},
        {100, " 100"},
        {-5, "-5"},
        {0.987, " .987"},
        {-0.5, "-.5"},
        {1.5, " 1.5"},
        {1234.5, " 1234.5"},
        {0.1 + 0.2, " .3"},
        {1.0 / 3, " .333333333333333"},
        {2.0 / 3, " .666666666666667"},
        {123456789012345, " 123456789012345"},
        {1e15, " 1E+15"},
        {1e20, " 1E+20"},
        {-2.5e-7, "-2.5E-07"},
        {0.0001, " .0001"},
        {0.00001, " 1E-05"},
        {1e100, " 1E+100"},
    };
    for (const auto& c : cases) EXPECT_EQ(Str(c.value), QString::fromLatin1(c.text)) << c.value;
}

// Val reads the number the text begins with and stops at the first character that cannot continue
// it. Blanks, tabs and line ends inside are passed over ("1 000" gives 1000), D serves as an
// exponent letter, an exponent without digits is ignored, and a value too small to hold gives 0.
// &H and &O read hexadecimal and octal up to the first digit outside the base, and a sign before
// the & gives 0.
TEST(Numbers, ValTakesTheNumberTheTextBeginsWith) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"  12abc", 12},
        {"1 000", 1000},
        {"1.5D2", 150},
        {"2e3", 2000},
        {"1e", 1},
        {"1E+", 1},
        {"-.5", -0.5},
        {".", 0},
        {"abc", 0},
        {"", 0},
        {"+7", 7},
        {"1,234", 1},
        {"\t4\n2", 42},
        {"  -3.25E-1x", -0.325},
        {"1e-400", 0},
        {"12.5.6", 12.5},
        // Hexadecimal and octal numbers, blanks passed over as anywhere else.
        {"&H2", 2},
        {"&h1f", 31},
        {"&HFFg", 255},
        {"& H 1 0", 16},
        {"&O17", 15},
        {"&o78", 7},
        {"&H", 0},
        {"&X1", 0},
        {"-&H2", 0},
        {"&HE2", 226},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Val(QString::fromLatin1(c.text)), c.value) << c.text;
    // A value too large to hold raises Overflow instead of giving infinity.
    EXPECT_EQ(errorOf([] { Val(QStringLiteral("1e400")); }), err::Overflow);
}

// CDbl accepts one number with blanks only around it. A second number, trailing text, a comma or
// no digits at all raises TypeMismatch, and a value too large raises Overflow.
TEST(Numbers, StrictConversionRefusesAnythingButOneNumber) {
    EXPECT_DOUBLE_EQ(CDbl(QStringLiteral(" 12.5 ")), 12.5);
    EXPECT_DOUBLE_EQ(CDbl(QStringLiteral("1D3")), 1000);
    EXPECT_DOUBLE_EQ(CDbl(QStringLiteral("-.25")), -0.25);
    for (const char* bad : {"", " ", "abc", "12abc", "1 2", ".", "-", "1,5"})
        EXPECT_EQ(errorOf([bad] { CDbl(QString::fromLatin1(bad)); }), err::TypeMismatch) << bad;
    EXPECT_EQ(errorOf([] { CDbl(QStringLiteral("1e400")); }), err::Overflow);
    EXPECT_EQ(errorOf([] { CInt(QStringLiteral("x")); }), err::TypeMismatch);
    // Text passes through the same rounding as numbers: 12.5 goes to the even 12.
    EXPECT_EQ(CInt(QStringLiteral("12.5")), 12);
}

// CInt rounds halves to even and then must fit -32768 to 32767. -32768.5 rounds to -32768 and
// fits, while 32767.5 rounds to 32768 and overflows. NaN overflows too.
TEST(Numbers, WholeNumbersRoundHalvesToEvenAndOverflow) {
    const struct {
        double value;
        // No case expects -1 as a result, so -1 can stand for "raises Overflow".
        long long expected;  // -1 marks overflow
    } ints[] = {{2.5, 2},           {3.5, 4},      {-2.5, -2},   {0.5, 0},
                {1.5, 2},           {74.5, 74},    {74.6, 75},   {32767.4, 32767},
                {-32768.5, -32768}, {32767.5, -1}, {-32769, -1}, {NAN, -1}};
    for (const auto& c : ints) {
        if (c.expected == -1)
            EXPECT_EQ(errorOf([&] { CInt(c.value); }), err::Overflow) << c.value;
        else
            EXPECT_EQ(CInt(c.value), c.expected) << c.value;
    }
    // CLng keeps the same half-to-even rule over the 32-bit range: 2147483647.5 rounds up to
    // 2147483648, one past the top.
    EXPECT_EQ(CLng(892.5), 892);
    EXPECT_EQ(CLng(2147483647.4), 2147483647);
    EXPECT_EQ(errorOf([] { CLng(2147483647.5); }), err::Overflow);
    EXPECT_EQ(errorOf([] { CLng(1e12); }), err::Overflow);
}

// With no decimal count roundHalfEven rounds to a whole number. 0.125 is an exact binary tie and
// goes to the even 0.12, while 0.375 goes up to 0.38 because 7 is odd.
TEST(Numbers, RoundHalfEvenAtDecimals) {
    EXPECT_DOUBLE_EQ(roundHalfEven(2.5), 2);
    EXPECT_DOUBLE_EQ(roundHalfEven(0.125, 2), 0.12);
    EXPECT_DOUBLE_EQ(roundHalfEven(0.375, 2), 0.38);
    EXPECT_DOUBLE_EQ(roundHalfEven(-1.23456, 3), -1.235);
}

// Format rounds halves away from zero on the number's 15-digit decimal form. That is why 1.005,
// stored a little below 1.005, still gives 1.01. A 0 in the pattern always prints a digit, a #
// prints none for a leading zero (so 0 with "#,###" is empty), and a comma groups thousands.
TEST(Numbers, FormatLaysOutNumbersByPattern) {
    const struct {
        double value;
        const char* pattern;
        const char* text;
    } cases[] = {
        {5, "0.", "5."},
        {5.5, "0.", "6."},
        {4.5, "0.", "5."},  // halves away from zero
        {2.5, "0", "3"},
        {0.5, "0", "1"},
        {0.4, "0", "0"},
        {-1.5, "0.0", "-1.5"},
        {123.456, "0.00", "123.46"},
        {1.005, "0.00", "1.01"},  // on the 15-digit decimal form
        {99.996, "0.00", "100.00"},
        {0.12345, "0.0000", "0.1235"},
        {12.3, "0.00000", "12.30000"},
        {1e-7, "0.00000", "0.00000"},
        {0.98765432, "0.000", "0.988"},
        {1234567, "#,###", "1,234,567"},
        {999.5, "#,###", "1,000"},
        {100, "#,###", "100"},
        {0, "#,###", ""},
        {0.3, "#", ""},
        {7, "######", "7"},
        {123456.7, "######", "123457"},
        {-2500, "#,###", "-2,500"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.value, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.text))
            << c.value << " " << c.pattern;
}
