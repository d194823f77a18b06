#include "common/number_chars.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

#include "common/numbers.h"

namespace kalv::app {

namespace {

constexpr int kSignificant = 15;

// 10 to the powers 0 to 22, all exact in a double: what std::pow(10.0, d) gives for them.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The significant digits of |value| (trailing zeros dropped, at least one) and the decimal
// exponent of the first one.
struct Digits {
    char digits[kSignificant];
    int count = 0;
    int exponent = 0;
};

// Rounds |value| (finite, not zero) to 15 significant digits.
Digits significantDigits(double value) {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                   std::chars_format::scientific, kSignificant - 1);
    // buf holds d.dddddddddddddde±XX.
    Digits d;
    d.digits[0] = buf[0];
    std::memcpy(d.digits + 1, buf + 2, kSignificant - 1);
    d.count = kSignificant;
    while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
    const char* exponent = buf + kSignificant + 2;  // past "e"
    const bool negative = *exponent == '-';
    std::from_chars(exponent + 1, res.ptr, d.exponent);
    if (negative) d.exponent = -d.exponent;
    return d;
}

// Writes the digits in the plain or the exponent form, as Str lays them out.
char* layOut(const Digits& d, char* out) {
    if (d.exponent >= kSignificant || d.exponent < -4) {
        *out++ = d.digits[0];
        if (d.count > 1) {
            *out++ = '.';
            std::memcpy(out, d.digits + 1, std::size_t(d.count - 1));
            out += d.count - 1;
        }
        const int e = std::abs(d.exponent);
        *out++ = 'E';
        *out++ = d.exponent < 0 ? '-' : '+';
        if (e < 10) *out++ = '0';
        return std::to_chars(out, out + 8, e).ptr;
    }
    if (d.exponent < 0) {
        *out++ = '.';
        std::memset(out, '0', std::size_t(-d.exponent - 1));
        out += -d.exponent - 1;
        std::memcpy(out, d.digits, std::size_t(d.count));
        return out + d.count;
    }
    const int whole = d.exponent + 1;
    if (d.count <= whole) {
        std::memcpy(out, d.digits, std::size_t(d.count));
        out += d.count;
        std::memset(out, '0', std::size_t(whole - d.count));
        return out + (whole - d.count);
    }
    std::memcpy(out, d.digits, std::size_t(whole));
    out += whole;
    *out++ = '.';
    std::memcpy(out, d.digits + whole, std::size_t(d.count - whole));
    return out + (d.count - whole);
}

// The digits of a whole number scaled by 10^-decimals, when that is exactly what the 15-digit
// rounding of its double gives: fewer than 15 digits (a decimal of at most 15 significant
// digits survives the trip through a double) and a first digit the plain form shows.
bool scaledDigits(double whole, int decimals, Digits& d) {
    if (!(std::fabs(whole) < 1e14)) return false;
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(std::fabs(whole)));
    const int length = int(res.ptr - buf);
    d.exponent = length - 1 - decimals;
    if (d.exponent < -4) return false;
    std::memcpy(d.digits, buf, std::size_t(length));
    d.count = length;
    while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
    return true;
}

// The text of a number whose digits are known.
NumberChars fromDigits(bool negative, const Digits& d) {
    NumberChars n;
    char* out = n.chars;
    *out++ = negative ? '-' : ' ';
    out = layOut(d, out);
    n.size = int(out - n.chars);
    return n;
}

}  // namespace

NumberChars strChars(double value) {
    Digits d;
    // Whole numbers, the most common, without the general conversion.
    if (value != 0 && std::nearbyint(value) == value && scaledDigits(value, 0, d)) {
        return fromDigits(value < 0, d);
    }
    NumberChars n;
    char* out = n.chars;
    *out++ = value < 0 ? '-' : ' ';
    if (value == 0 || !std::isfinite(value)) {
        n.chars[0] = ' ';
        *out++ = '0';
    } else {
        out = layOut(significantDigits(value), out);
    }
    n.size = int(out - n.chars);
    return n;
}

NumberChars roundedStrChars(double value, int decimals) {
    const int scale = decimals > 0 ? decimals : 0;
    if (scale >= int(std::size(kPowersOfTen))) return strChars(roundHalfEven(value, decimals));
    const double whole = std::nearbyint(scale > 0 ? value * kPowersOfTen[scale] : value);
    Digits d;
    if (whole == 0 || !scaledDigits(whole, scale, d)) {
        return strChars(roundHalfEven(value, decimals));
    }
    return fromDigits(whole < 0, d);
}

}  // namespace kalv::app
