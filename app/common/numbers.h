// Numbers as text and text as numbers, with the rules the worksheets, data files and settings
// files were written with. None of these follow the user's locale: "." is the decimal point.
#pragma once

#include <QString>
#include <cstdint>

namespace kalv::app {

// The general number text form: a blank before a number that is not negative ("-" before a
// negative one), up to 15 significant digits without trailing zeros, no decimal point for a
// whole number and no zero before the point below 1: Str(100) is " 100", Str(0.987) is " .987",
// Str(-0.5) is "-.5", Str(1E+20) is " 1E+20", Str(0.00001) is " 1E-05".
QString Str(double value);

// The value of the number with which the text begins, 0 when it begins with none. Blanks, tabs
// and line feeds anywhere in the text are ignored ("1 000" is 1000); the exponent may be
// written with E or D; "&H" and "&O" begin a hexadecimal and an octal number ("&H1F" is 31,
// "&O17" is 15). Raises 6 when the number does not fit a double.
double Val(const QString& text);

// Strict conversions: the whole text, blanks around it aside, must be one number, else error
// 13 (Type mismatch); 6 when it does not fit.
double CDbl(const QString& text);

// Whole numbers, rounded to the nearest with halves going to the even neighbour (2.5 is 2,
// 3.5 is 4); error 6 (Overflow) outside the type's range.
std::int16_t CInt(double value);
std::int32_t CLng(double value);
std::int16_t CInt(const QString& text);
std::int32_t CLng(const QString& text);

// The value rounded to the given number of decimals, halves to even.
double roundHalfEven(double value, int decimals = 0);

// The number laid out by a display pattern of digit placeholders: "0" (always a digit), "#" (a
// digit only where it is significant), "." (the decimal point, shown even with no decimals:
// Format(5, "0.") is "5.") and "," between placeholders for thousands separators ("#,###").
// Other characters are copied as they stand. Halves round away from zero on the number's
// 15-digit decimal form, so Format(2.5, "0") is "3" and Format(0, "#,###") is "".
QString Format(double value, const QString& pattern);

}  // namespace kalv::app
