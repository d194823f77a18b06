// The fields of the report notation, each written into a blank field of its width: iW, fW.D and
// aW here, where the common values are written without a call; what is rarer (eW.D, numbers
// beyond eight digits, values near a half of their last place) in fields.cpp.
//
// A field writer may store up to kFieldOverrun characters past the field's end: the writer of the
// text puts back or writes over what stood there, or keeps them beyond the text's end
// (TextBuffer::kSlack).
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "layout.h"
#include "report.h"

namespace kalv::report::detail {

// Whole words are stored where a field's text is shorter.
inline constexpr std::size_t kFieldOverrun = 8;

// A field of asterisks: the value does not fit or is of the other kind.
inline void stars(char* field, int width) {
    std::memset(field, '*', static_cast<std::size_t>(width));
}

// Numbers of at most eight digits are converted in one step, without a loop over the digits.
constexpr std::uint64_t kEightDigits = 100'000'000;

// The eight decimal digits of n (below 10^8) as characters in reading order: two halves of four
// digits, each split into two pairs and each pair into two digits side by side in one word, by
// multiplications standing for the divisions by 100 and 10.
[[gnu::always_inline]] inline std::uint64_t eightDigits(std::uint32_t n) {
    static_assert(std::endian::native == std::endian::little);
    const std::uint64_t halves = (n / 10000) | (std::uint64_t{n % 10000} << 32);
    const std::uint64_t high = ((halves * 10486) >> 20) & 0x0000007F0000007F;  // / 100
    const std::uint64_t pairs = ((halves - 100 * high) << 16) | high;
    const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000F;  // / 10
    return tens + ((pairs - 10 * tens) << 8) + 0x3030303030303030;
}

// The three decimal digits of each number below 1000 as characters in reading order, and how
// many of them are not leading zeros (one for zero).
inline constexpr auto kThreeDigits = [] {
    std::array<std::uint32_t, 1000> digits{};
    for (std::uint32_t n = 0; n < digits.size(); ++n)
        digits[n] = (0x30 + n / 100) | (0x30 + n / 10 % 10) << 8 | (0x30 + n % 10) << 16;
    return digits;
}();
inline constexpr auto kSignificantDigits = [] {
    std::array<std::uint8_t, 1000> digits{};
    for (std::size_t n = 0; n < digits.size(); ++n) digits[n] = n >= 100 ? 3 : n >= 10 ? 2 : 1;
    return digits;
}();

// A number below 10^8 in decimal: its eight digits as characters in reading order, leading zeros
// included, and how many are not leading zeros (one at least).
struct DecimalText {
    std::uint64_t text;
    int digits;
};

// Below a thousand the digits are five zeros and a group of three from a table, below a million
// two zeros and two such groups, and so is their count: both are ready sooner than by computing
// them, and how soon is what limits a run of number fields.
[[gnu::always_inline]] inline DecimalText decimalText(std::uint32_t n) {
    if (n < 1000)
        return {0x303030303030 | std::uint64_t{kThreeDigits[n]} << 40, kSignificantDigits[n]};
    if (n < 1'000'000) {
        const std::uint32_t thousands = n / 1000;
        const std::uint32_t units = n - thousands * 1000;
        return {0x3030 | std::uint64_t{kThreeDigits[thousands]} << 16 |
                    std::uint64_t{kThreeDigits[units]} << 40,
                3 + kSignificantDigits[thousands]};
    }
    return {eightDigits(n), n >= 10'000'000 ? 8 : 7};
}

// Writes eight characters at `at`: the text wanted, at their beginning, and whatever runs on
// past it into the columns written next (or into the text buffer's slack).
inline void putText(char* at, std::uint64_t text) { std::memcpy(at, &text, sizeof text); }

inline constexpr std::array<double, 16> kPowersOfTen = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The rarer cases, in fields.cpp.
void putLongInt(char* field, int width, long long v);
void putScaled(char* field, int width, int decimals, std::uint64_t n, bool negative);
void putAnyFixed(char* field, int width, int decimals, double x);
void putExp(char* field, int width, int decimals, double x);

// The renderers below take one element of a value list: a Value of kind Integer, Real or Text.

[[gnu::always_inline]] inline void renderInt(char* field, int width, const Value& e) {
    if (e.kind() == Value::Text) return stars(field, width);
    long long v = 0;
    if (e.kind() == Value::Real) {
        // A real in an integer field is truncated towards zero, as a real-to-integer
        // conversion is everywhere in the library.
        if (!std::isfinite(e.real()) || std::fabs(e.real()) >= 9.2e18) return stars(field, width);
        v = static_cast<long long>(e.real());
    } else {
        v = e.integer();
    }
    if (v > -static_cast<long long>(kEightDigits) && v < static_cast<long long>(kEightDigits)) {
        const auto [text, digits] = decimalText(static_cast<std::uint32_t>(v < 0 ? -v : v));
        if (digits + (v < 0 ? 1 : 0) > width) return stars(field, width);
        char* end = field + width;
        if (v < 0) end[-digits - 1] = '-';
        putText(end - digits, text >> (8 * (8 - digits)));
        return;
    }
    putLongInt(field, width, v);
}

inline double realOf(const Value& e) {
    return e.kind() == Value::Integer ? static_cast<double>(e.integer()) : e.real();
}

// n (below 10^8) units of the last of `decimals` (at most 7) places, right-aligned in a blank
// field of width columns with the point, and with a minus sign when Minus is 1; the zero before
// the point goes when room is short. As putScaled, with one conversion and two stores.
template <int Minus>
[[gnu::always_inline]] inline void putShortFixed(char* field, int width, int decimals,
                                                 std::uint32_t n) {
    const auto [text, digits] = decimalText(n);
    int whole = std::max(digits - decimals, 1);
    const int room = width - decimals - 1;  // the columns before the point
    if (Minus + whole > room) {
        const bool wholeIsZero = n == 0 || digits <= decimals;
        if (!wholeIsZero || Minus > room) return stars(field, width);
        whole = 0;
    }
    char* point = field + room;
    if (Minus != 0) point[-whole - 1] = '-';
    // The whole part and then the decimals, each one store running on past its columns (the
    // decimals' shift in two steps, as a shift by the whole word is not defined).
    if (whole != 0) putText(point - whole, text >> (8 * (8 - decimals - whole)));
    *point = '.';
    putText(point + 1, (text >> (8 * (7 - decimals))) >> 8);
}

// As above, with a minus sign when negative and not zero (a value that rounds to zero has no
// sign); the sign is settled first, so that the common body has no test of it.
[[gnu::always_inline]] inline void putShortFixed(char* field, int width, int decimals,
                                                 std::uint32_t n, bool negative) {
    if (negative && n != 0) [[unlikely]]
        return putShortFixed<1>(field, width, decimals, n);
    putShortFixed<0>(field, width, decimals, n);
}

// fW.D. Most values have eight digits at most and lie clearly off a half of their last place:
// they are rounded and written here, the rest by putAnyFixed.
[[gnu::always_inline]] inline void renderFixed(char* field, int width, int decimals,
                                               const Value& e) {
    if (e.kind() != Value::Real) [[unlikely]] {
        if (e.kind() == Value::Text) return stars(field, width);
        return putAnyFixed(field, width, decimals, static_cast<double>(e.integer()));
    }
    const double x = e.real();
    if (decimals <= 7 && decimals < width) {
        const double r = std::fabs(x) * kPowersOfTen[static_cast<std::size_t>(decimals)];
        if (r < static_cast<double>(kEightDigits - 1)) {  // false for what is not finite
            const auto truncated = static_cast<std::int64_t>(r);
            const double aboveHalf = (r - static_cast<double>(truncated)) - 0.5;  // exact
            // Off a half by more than the product's error: it rounds as the exact value does,
            // and adding a half carries it past a whole number exactly when it lies above one
            // (the sum's own rounding is smaller than that margin). The sum is on its own the
            // shorter way to the digits; the test above runs beside it.
            if (std::fabs(aboveHalf) > r * 0x1p-51) [[likely]] {
                const auto n = static_cast<std::uint32_t>(static_cast<std::int64_t>(r + 0.5));
                return putShortFixed(field, width, decimals, n, std::signbit(x));
            }
        }
    }
    putAnyFixed(field, width, decimals, x);
}

// Copies n characters exactly; the few a field usually holds without a call.
[[gnu::always_inline]] inline void copyExact(char* to, const char* from, std::size_t n) {
    if (n >= 4 && n <= 16) {
        // Two blocks of half the size or more, from the two ends, overlapping in the middle.
        if (n >= 8) {
            std::uint64_t first = 0, last = 0;
            std::memcpy(&first, from, 8);
            std::memcpy(&last, from + n - 8, 8);
            std::memcpy(to, &first, 8);
            std::memcpy(to + n - 8, &last, 8);
        } else {
            std::uint32_t first = 0, last = 0;
            std::memcpy(&first, from, 4);
            std::memcpy(&last, from + n - 4, 4);
            std::memcpy(to, &first, 4);
            std::memcpy(to + n - 4, &last, 4);
        }
    } else if (n != 0 && n < 4) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    } else if (n != 0) {
        std::memcpy(to, from, n);
    }
}

// Writes text right-aligned in a blank field of width columns (text no wider than the field).
[[gnu::always_inline]] inline void putRight(char* field, int width, std::string_view text) {
    copyExact(field + (static_cast<std::size_t>(width) - text.size()), text.data(), text.size());
}

// aW: a longer text is cut to its leftmost W characters, a shorter one is right-aligned.
[[gnu::always_inline]] inline void renderText(char* field, int width, const Value& e) {
    if (e.kind() != Value::Text) return stars(field, width);
    const std::string_view text = e.text();
    const auto w = static_cast<std::size_t>(width);
    if (text.size() >= w) return copyExact(field, text.data(), w);
    putRight(field, width, text);
}

// Renders one field into a blank field of its width. The fields most reports are made of are
// asked for first, each by a test the processor learns, rather than by a jump through a table.
[[gnu::always_inline]] inline void renderField(char* field, Op op, int width, int decimals,
                                               const Value& e) {
    if (op == Op::Fixed) [[likely]]
        return renderFixed(field, width, decimals, e);
    if (op == Op::Text) return renderText(field, width, e);
    if (op == Op::Int) return renderInt(field, width, e);
    if (e.kind() == Value::Text) return stars(field, width);
    return putExp(field, width, decimals, realOf(e));  // eW.D
}

}  // namespace kalv::report::detail
