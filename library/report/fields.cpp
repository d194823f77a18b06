// The rarer cases of the number fields: fW.D rounded from the exact decimal value, numbers
// beyond eight digits, and eW.D.
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "fields.h"

namespace kalv::report::detail {

namespace {

// The number of decimal digits of n, one for zero: the binary length gives it to within one.
int digitCount(std::uint64_t n) {
    static constexpr auto kPowers = [] {
        std::array<std::uint64_t, 20> powers{1};
        for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
        return powers;
    }();
    n |= 1;
    const int guess = (std::bit_width(n) * 1233) >> 12;  // 1233 / 4096 is just over log10(2)
    return guess + (n >= kPowers[static_cast<std::size_t>(guess)] ? 1 : 0);
}

// Writes the last `count` decimal digits of n just before `at`, two at a time, and drops them
// from n; returns where they begin.
char* digitsBefore(char* at, std::uint64_t& n, int count) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    for (; count >= 2; count -= 2) {
        const auto pair = static_cast<std::size_t>(n % 100) * 2;
        n /= 100;
        at -= 2;
        at[0] = kPairs[pair];
        at[1] = kPairs[pair + 1];
    }
    if (count == 1) {
        *--at = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    return at;
}

using Buffer = std::array<char, 1536>;

// Whether a (finite, positive) lies exactly halfway between two multiples of 10^-decimals: its
// exact binary value m * 2^e with m odd has exactly -e decimals, the last of which is a 5.
bool exactTie(double a, int decimals) {
    int k = 0;
    double f = std::frexp(a, &k);
    auto m = static_cast<std::uint64_t>(std::ldexp(f, 53));
    if (m == 0) return false;
    int e = k - 53 + std::countr_zero(m);
    return e < 0 && -e == decimals + 1;
}

// Adds one unit in the last place of a decimal text of digits and at most one point; a carry
// out of the first digit is written just before it, so begin must not be the buffer's start.
void increment(std::string_view& text, char* begin) {
    char* end = begin + text.size();
    for (char* p = end - 1; p >= begin; --p) {
        if (*p == '.') continue;
        if (*p != '9') {
            ++*p;
            return;
        }
        *p = '0';
    }
    *--begin = '1';
    text = std::string_view(begin, text.size() + 1);
}

// The magnitude a rounded to `decimals` places by scaling it by 10^decimals, as the whole
// number n of units of the last place, with the digits of the exact value: the product is off
// by at most half a unit in its last place, so it rounds like the exact value unless it lies
// that close to a half, where the product's error is taken into account. For more than 15
// decimals and for values too large for the margin it gives up (false).
bool scaledRounding(double a, int decimals, std::uint64_t& n) {
    const auto& kPowers = kPowersOfTen;
    if (decimals >= static_cast<int>(kPowers.size())) return false;
    const double r = a * kPowers[static_cast<std::size_t>(decimals)];
    if (!(r < 0x1p50)) return false;
    const auto truncated = static_cast<std::int64_t>(r);         // the floor: r is not negative
    const double fraction = r - static_cast<double>(truncated);  // exact
    double aboveHalf = fraction - 0.5;                           // exact near a half
    if (std::fabs(aboveHalf) <= r * 0x1p-51) {
        // Near a half the product's own rounding decides. The exact product is r plus an error
        // that a fused multiply-add gives exactly (the power of ten is exact), and the sign of
        // the rounded sum is that of the exact one: zero only for an exact tie, which goes up.
        aboveHalf += std::fma(a, kPowers[static_cast<std::size_t>(decimals)], -r);
        n = static_cast<std::uint64_t>(truncated + (aboveHalf >= 0 ? 1 : 0));
        return true;
    }
    n = static_cast<std::uint64_t>(truncated + (aboveHalf > 0 ? 1 : 0));
    return true;
}

// The magnitude a rounded to `decimals` places, nearest, an exact tie away from zero; the text
// has no point when decimals is 0.
std::string_view roundedFixed(double a, int decimals, Buffer& buf) {
    char* begin = buf.data() + 1;  // room for a carried digit
    char* last = buf.data() + buf.size();
    if (!exactTie(a, decimals)) {
        auto r = std::to_chars(begin, last, a, std::chars_format::fixed, decimals);
        return {begin, static_cast<std::size_t>(r.ptr - begin)};
    }
    // The tie's decimals + 1 digits are exact; drop the final 5 and round the rest up.
    auto r = std::to_chars(begin, last, a, std::chars_format::fixed, decimals + 1);
    std::size_t n = static_cast<std::size_t>(r.ptr - begin) - 1;
    if (decimals == 0) --n;  // the point before the dropped 5
    std::string_view text(begin, n);
    increment(text, begin);
    return text;
}

// Right-aligns text, with an optional minus sign, in a blank field of width columns.
void putNumber(char* field, int width, bool minus, std::string_view a, std::string_view b = {},
               std::string_view c = {}) {
    const std::size_t n = (minus ? 1 : 0) + a.size() + b.size() + c.size();
    char* p = field + (static_cast<std::size_t>(width) - n);
    if (minus) *p++ = '-';
    for (std::string_view part : {a, b, c}) {
        if (part.empty()) continue;
        std::memcpy(p, part.data(), part.size());
        p += part.size();
    }
}

// fW.D of a value too large or with too many decimals to scale exactly: from its decimal text.
void putExactFixed(char* field, int width, int decimals, double x) {
    Buffer buf;
    std::string_view text = roundedFixed(std::fabs(x), decimals, buf);
    // The text ends in the point and exactly `decimals` digits (no point when there are none).
    const std::size_t point =
        decimals ? text.size() - static_cast<std::size_t>(decimals) - 1 : text.size();
    std::string_view whole = text.substr(0, point);
    std::string_view fraction = decimals ? text.substr(point + 1) : std::string_view{};
    bool zero = true;
    for (char c : text) zero = zero && (c == '0' || c == '.');
    bool minus = std::signbit(x) && !zero;  // a value that rounds to zero has no sign
    std::size_t full = (minus ? 1 : 0) + whole.size() + 1 + fraction.size();
    if (whole == "0" && full > static_cast<std::size_t>(width)) {
        whole = {};  // the zero before the point goes first when room is short
        --full;
    }
    if (full > static_cast<std::size_t>(width)) return stars(field, width);
    putNumber(field, width, minus, whole, ".", fraction);
}

}  // namespace

// iW of a value beyond eight digits.
void putLongInt(char* field, int width, long long v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::size_t n = static_cast<std::size_t>(r.ptr - buf);
    if (n > static_cast<std::size_t>(width)) return stars(field, width);
    putRight(field, width, {buf, n});
}

// n units of the last of `decimals` places, right-aligned in a blank field of width columns
// with the point and a minus sign when negative and not zero; the zero before the point goes
// when room is short.
void putScaled(char* field, int width, int decimals, std::uint64_t n, bool negative) {
    const bool minus = negative && n != 0;  // a value that rounds to zero has no sign
    const int digits = digitCount(n);
    const int whole = std::max(digits - decimals, 1);
    int length = (minus ? 1 : 0) + whole + 1 + decimals;
    const bool wholeIsZero = n == 0 || digits <= decimals;
    const bool dropZero = wholeIsZero && length > width;
    if (dropZero) --length;
    if (length > width) return stars(field, width);
    if (whole + decimals <= 8) {
        // All the digits from one conversion, the whole part and the decimals each written by
        // one store, left to right, each running on into the columns written next.
        const std::uint64_t text = eightDigits(static_cast<std::uint32_t>(n));
        char* point = field + width - decimals - 1;
        const int wholeDigits = dropZero ? 0 : whole;
        if (minus) point[-wholeDigits - 1] = '-';
        if (wholeDigits != 0)
            putText(point - wholeDigits, text >> (8 * (8 - decimals - wholeDigits)));
        *point = '.';
        if (decimals != 0) putText(point + 1, text >> (8 * (8 - decimals)));
        return;
    }
    char* first = field + width;
    first = digitsBefore(first, n, decimals);
    *--first = '.';
    if (!dropZero) first = digitsBefore(first, n, whole);
    if (minus) *--first = '-';
}

// fW.D of any value: rounded by scaling where it can be, from its decimal text where not.
void putAnyFixed(char* field, int width, int decimals, double x) {
    // The point and the decimals alone must leave the field a column.
    if (!std::isfinite(x) || decimals >= width) return stars(field, width);
    if (std::uint64_t n = 0; scaledRounding(std::fabs(x), decimals, n))
        return putScaled(field, width, decimals, n, std::signbit(x));
    putExactFixed(field, width, decimals, x);
}

// eW.D writes 0.ddddE+xx: a zero, the point, D digits, "E", the exponent's sign and two
// digits (three digits without the "E" beyond 99, as formatted output does).
void putExp(char* field, int width, int decimals, double x) {
    if (!std::isfinite(x)) return stars(field, width);
    std::string mantissa(static_cast<std::size_t>(decimals), '0');
    int exponent = 0;
    if (x != 0) {
        // The exact decimal expansion: a = m * 2^e has exactly max(0, -e) decimals.
        double a = std::fabs(x);
        int k = 0;
        auto m = static_cast<std::uint64_t>(std::ldexp(std::frexp(a, &k), 53));
        int e2 = k - 53 + std::countr_zero(m);
        Buffer buf;
        auto r = std::to_chars(buf.data(), buf.data() + buf.size(), a, std::chars_format::fixed,
                               std::max(0, -e2));
        std::string_view exact(buf.data(), static_cast<std::size_t>(r.ptr - buf.data()));
        std::size_t point = exact.find('.');
        if (point == std::string_view::npos) point = exact.size();
        std::string digits;
        digits.reserve(exact.size());
        for (char c : exact)
            if (c != '.') digits += c;
        std::size_t first = digits.find_first_not_of('0');
        exponent = static_cast<int>(point) - static_cast<int>(first);
        for (std::size_t i = 0; i < mantissa.size() && first + i < digits.size(); ++i)
            mantissa[i] = digits[first + i];
        std::size_t rest = first + mantissa.size();
        // Nearest, and an exact tie away from zero: a first dropped digit of 5 or more rounds up.
        if (rest < digits.size() && digits[rest] >= '5') {
            std::size_t i = mantissa.size();
            while (i > 0 && mantissa[i - 1] == '9') mantissa[--i] = '0';
            if (i > 0) {
                ++mantissa[i - 1];
            } else {
                mantissa[0] = '1';
                ++exponent;
            }
        }
    }
    bool minus = std::signbit(x) && x != 0;
    char exp[16];
    int magnitude = std::abs(exponent);
    if (magnitude <= 99) {
        std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', magnitude);
    } else {
        std::snprintf(exp, sizeof exp, "%c%03d", exponent < 0 ? '-' : '+', magnitude);
    }
    std::string_view lead = "0.";
    std::size_t full = (minus ? 1 : 0) + lead.size() + mantissa.size() + 4;
    if (full > static_cast<std::size_t>(width)) {
        lead = ".";
        --full;
    }
    if (full > static_cast<std::size_t>(width)) return stars(field, width);
    putNumber(field, width, minus, lead, mantissa, exp);
}

}  // namespace kalv::report::detail
