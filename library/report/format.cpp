// The renderer of the report notation. A layout is compiled once into a flat list of items (the
// compiled form is cached per layout text, since a report writes the same layouts many times)
// and then run against the value list the way a formatted write runs its format.
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "report.h"
#include "text_buffer.h"

namespace kalv::report {

namespace {

constexpr int kMaxWidth = 999;   // iW, fW.D, eW.D, aW
constexpr int kMaxSkip = 9999;   // bN
constexpr int kMaxCount = 9999;  // K*, K(...)
constexpr int kMaxDigits = 4;    // no number in a layout needs more

enum class Op : std::uint8_t { Literal, Skip, Slash, Int, Fixed, Exp, Text, TextOwn, Open, Close };

struct Item {
    Op op;
    std::uint16_t width = 0;     // field width, or the skip's column count
    std::uint16_t decimals = 0;  // D of fW.D and eW.D
    std::uint16_t count = 1;     // K of K*item and K(...)
    std::uint32_t text = 0;      // literal: offset into Program::texts
    std::uint32_t length = 0;    // literal: length; Open/Close: index of the partner item
    std::uint32_t lead = 0;      // columns skipped just before the item (its first repetition)
};

constexpr bool isField(Op op) {
    return op == Op::Int || op == Op::Fixed || op == Op::Exp || op == Op::Text || op == Op::TextOwn;
}

struct Program {
    std::vector<Item> items;
    std::string texts;
    std::size_t reversion = 0;  // where a write with values left over begins again
    bool reversionHasField = false;
    std::size_t depth = 0;  // the deepest nesting of repeated groups
    std::string error;      // empty when the layout is well formed
};

// ---------------------------------------------------------------------------------------------
// Parsing

class Parser {
  public:
    explicit Parser(std::string_view layout) : s_(layout) {}

    Program run() {
        Program p;
        std::vector<std::size_t> open;  // indexes of the unclosed groups
        std::size_t lastTopGroup = std::string::npos;
        while (p.error.empty()) {
            skipSeparators();
            if (at_ >= s_.size()) break;
            char c = s_[at_];
            if (c == ')') {
                ++at_;
                if (open.empty()) return fail(p, "')' without '('");
                std::size_t begin = open.back();
                open.pop_back();
                if (begin + 1 == p.items.size()) return fail(p, "empty group");
                if (foldLiterals(p, begin) || unroll(p, begin)) {
                    if (open.empty()) lastTopGroup = begin;
                    continue;
                }
                Item close{Op::Close};
                close.length = static_cast<std::uint32_t>(begin);
                p.items[begin].length = static_cast<std::uint32_t>(p.items.size());
                p.items.push_back(close);
                if (open.empty()) lastTopGroup = begin;
                continue;
            }
            int count = 1;
            bool counted = false;
            if (isDigit(c)) {
                if (!number(count)) return fail(p, "number too long");
                if (count < 1 || count > kMaxCount) return fail(p, "repeat count out of range");
                counted = true;
                if (at_ < s_.size() && s_[at_] == '*') {
                    ++at_;
                } else if (at_ >= s_.size() || s_[at_] != '(') {
                    return fail(p, "a repeat count must be followed by '*' or '('");
                }
            }
            if (at_ < s_.size() && s_[at_] == '(') {
                if (counted && s_[at_ - 1] == '*') return fail(p, "'*' before a group");
                ++at_;
                Item item{Op::Open};
                item.count = static_cast<std::uint16_t>(count);
                open.push_back(p.items.size());
                p.depth = std::max(p.depth, open.size());
                p.items.push_back(item);
                continue;
            }
            Item item{Op::Literal};
            if (!single(p, item)) return p;
            item.count = static_cast<std::uint16_t>(count);
            push(p, item);
        }
        if (!p.error.empty()) return p;
        if (!open.empty()) return fail(p, "'(' without ')'");
        if (lastTopGroup != std::string::npos) p.reversion = lastTopGroup;
        for (std::size_t i = p.reversion; i < p.items.size(); ++i)
            if (isField(p.items[i].op)) p.reversionHasField = true;
        return p;
    }

  private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // Adds an item that is not a group. The columns skipped just before it become its lead (the
    // start of its text, for a literal), and a literal right after a literal joins it, so a
    // write takes fewer steps. Skipped columns stay pending before an empty literal, as they
    // would be without the joining.
    static void push(Program& p, Item item) {
        constexpr std::size_t kMaxBlanksInText = 256;
        if (!p.items.empty() && p.items.back().op == Op::Skip) {
            const Item skip = p.items.back();
            p.items.pop_back();
            const std::size_t blanks = std::size_t{skip.width} * skip.count + skip.lead;
            if (item.op == Op::Literal && item.count == 1 && item.length != 0 &&
                blanks <= kMaxBlanksInText) {
                // The literal's text is the last one parsed.
                p.texts.insert(item.text, blanks, ' ');
                item.length += static_cast<std::uint32_t>(blanks);
            } else {
                item.lead = static_cast<std::uint32_t>(blanks);
            }
        }
        if (item.op == Op::Literal && item.count == 1 && item.lead == 0 && !p.items.empty()) {
            Item& previous = p.items.back();
            if (previous.op == Op::Literal && previous.count == 1 &&
                previous.text + previous.length == item.text) {
                previous.length += item.length;
                return;
            }
        }
        p.items.push_back(item);
    }

    // A group of literals alone, as a rule of K("-"), becomes one literal of its text written
    // out K times, so a write does not walk it item by item.
    static bool foldLiterals(Program& p, std::size_t begin) {
        for (std::size_t i = begin + 1; i < p.items.size(); ++i)
            if (p.items[i].op != Op::Literal || p.items[i].lead != 0) return false;
        std::string once;
        for (std::size_t i = begin + 1; i < p.items.size(); ++i)
            for (int k = 0; k < p.items[i].count; ++k)
                once.append(p.texts, p.items[i].text, p.items[i].length);
        Item literal{Op::Literal};
        literal.text = static_cast<std::uint32_t>(p.texts.size());
        for (int k = 0; k < p.items[begin].count; ++k) p.texts += once;
        literal.length = static_cast<std::uint32_t>(p.texts.size() - literal.text);
        p.items.resize(begin);
        p.items.push_back(literal);
        return true;
    }

    // A short group of single items, as 4(b2 a3 f4.3), is written out K times in its place, so
    // a write does not go back and count; its first item stays where the group began.
    static bool unroll(Program& p, std::size_t begin) {
        constexpr std::size_t kMaxUnrolled = 64;
        const std::size_t size = p.items.size() - begin - 1;
        const std::size_t count = p.items[begin].count;
        if (count * size > kMaxUnrolled) return false;
        for (std::size_t i = begin + 1; i < p.items.size(); ++i)
            if (p.items[i].op == Op::Open || p.items[i].op == Op::Close) return false;
        const std::vector<Item> body(p.items.begin() + static_cast<std::ptrdiff_t>(begin) + 1,
                                     p.items.end());
        p.items.resize(begin);
        for (std::size_t k = 0; k < count; ++k)
            p.items.insert(p.items.end(), body.begin(), body.end());
        return true;
    }

    void skipSeparators() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == ',' || s_[at_] == '\t')) ++at_;
    }

    bool number(int& value) {
        int digits = 0;
        value = 0;
        while (at_ < s_.size() && isDigit(s_[at_])) {
            if (++digits > kMaxDigits) return false;
            value = value * 10 + (s_[at_++] - '0');
        }
        return true;
    }

    // One item that is not a group: a literal, a skip, a line end or a field.
    bool single(Program& p, Item& item) {
        if (at_ >= s_.size()) return failed(p, "an item is missing after '*'");
        char c = s_[at_];
        if (c == '"' || c == '\'') {
            // A quote of the same kind is written doubled inside the literal.
            ++at_;
            std::size_t start = p.texts.size();
            for (;;) {
                if (at_ >= s_.size()) return failed(p, "unterminated literal");
                char t = s_[at_++];
                if (t == c) {
                    if (at_ < s_.size() && s_[at_] == c) {
                        ++at_;
                    } else {
                        break;
                    }
                }
                p.texts += t;
            }
            item.op = Op::Literal;
            item.text = static_cast<std::uint32_t>(start);
            item.length = static_cast<std::uint32_t>(p.texts.size() - start);
            return true;
        }
        if (c == '/') {
            ++at_;
            item.op = Op::Slash;
            return true;
        }
        char letter = static_cast<char>(c | 0x20);  // lower case
        ++at_;
        int width = 0;
        bool hasWidth = at_ < s_.size() && isDigit(s_[at_]);
        if (hasWidth && !number(width)) return failed(p, "number too long");
        switch (letter) {
            case 'b':
                if (!hasWidth || width > kMaxSkip) return failed(p, "bN needs a column count");
                item.op = Op::Skip;
                item.width = static_cast<std::uint16_t>(width);
                return true;
            case 'a':
                item.op = hasWidth ? Op::Text : Op::TextOwn;
                break;
            case 'i':
                item.op = Op::Int;
                if (!hasWidth) return failed(p, "iW needs a width");
                break;
            case 'f':
            case 'e': {
                item.op = letter == 'f' ? Op::Fixed : Op::Exp;
                int decimals = 0;
                if (!hasWidth || at_ >= s_.size() || s_[at_] != '.') {
                    return failed(p, "fW.D and eW.D need a width and decimals");
                }
                ++at_;
                if (at_ >= s_.size() || !isDigit(s_[at_]) || !number(decimals) ||
                    decimals > kMaxWidth)
                    return failed(p, "fW.D and eW.D need a width and decimals");
                if (letter == 'e' && decimals < 1) return failed(p, "eW.D needs D of 1 or more");
                item.decimals = static_cast<std::uint16_t>(decimals);
                break;
            }
            default:
                --at_;
                return failed(p, std::string("unexpected '") + c + "'");
        }
        if (hasWidth && (width < 1 || width > kMaxWidth))
            return failed(p, "field width out of range");
        item.width = static_cast<std::uint16_t>(width);
        return true;
    }

    bool failed(Program& p, std::string message) {
        p.error = std::move(message) + " at column " + std::to_string(at_ + 1);
        return false;
    }
    Program& fail(Program& p, std::string message) {
        failed(p, std::move(message));
        return p;
    }

    std::string_view s_;
    std::size_t at_ = 0;
};

// Parses each layout text once; the compiled forms live for the thread.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

const Program& compiled(std::string_view layout) {
    thread_local std::unordered_map<std::string, Program, TextHash, std::equal_to<>> cache;
    // Most layouts are texts of the program that stay where they are: a few recent ones are
    // found by their place and length, checked against the text, without hashing it.
    struct Recent {
        const char* data = nullptr;
        std::size_t size = 0;
        std::string_view key;  // the cache entry's own text, stable while the entry lives
        const Program* program = nullptr;
    };
    thread_local std::array<Recent, 64> recent{};
    const auto slot = static_cast<std::size_t>(
                          (reinterpret_cast<std::uintptr_t>(layout.data()) >> 3) ^ layout.size()) %
                      recent.size();
    Recent& r = recent[slot];
    if (r.program && r.data == layout.data() && r.size == layout.size() && r.key == layout)
        return *r.program;
    auto it = cache.find(layout);
    if (it == cache.end()) {
        // Layouts put together at run time must not grow the cache without end.
        if (cache.size() >= 4096) {
            cache.clear();
            recent.fill(Recent{});
        }
        it = cache.emplace(std::string(layout), Parser(layout).run()).first;
    }
    r = Recent{layout.data(), layout.size(), it->first, &it->second};
    return it->second;
}

// ---------------------------------------------------------------------------------------------
// The value list, element by element

struct Element {
    enum Kind { Integer, Real, Text } kind = Integer;
    long long i = 0;
    double d = 0;
    std::string_view s;
};

class Values {
  public:
    explicit Values(std::span<const Value> values) : v_(values) {}

    // Whether an element is left, without taking it.
    bool more() {
        if (element_ < count_) return true;
        for (; at_ < v_.size(); ++at_) {
            const auto& v = v_[at_].get();
            const auto* reals = std::get_if<std::span<const double>>(&v);
            const auto* integers = std::get_if<std::span<const std::int32_t>>(&v);
            if (!(reals && reals->empty()) && !(integers && integers->empty())) return true;
        }
        return false;
    }

    // Takes the next element into e; false when none is left. An array entry is taken up once
    // and then gives its elements one by one.
    bool next(Element& e) {
        if (element_ < count_) {
            takeElement(e);
            return true;
        }
        while (at_ < v_.size()) {
            const auto& v = v_[at_++].get();
            switch (v.index()) {
                case 0:
                    e.kind = Element::Integer;
                    e.i = *std::get_if<0>(&v);
                    return true;
                case 1:
                    e.kind = Element::Real;
                    e.d = *std::get_if<1>(&v);
                    return true;
                case 2:
                    e.kind = Element::Text;
                    e.s = *std::get_if<2>(&v);
                    return true;
                case 3: {
                    const auto& reals = *std::get_if<3>(&v);
                    reals_ = reals.data();
                    integers_ = nullptr;
                    count_ = reals.size();
                    break;
                }
                default: {
                    const auto& integers = *std::get_if<4>(&v);
                    reals_ = nullptr;
                    integers_ = integers.data();
                    count_ = integers.size();
                    break;
                }
            }
            element_ = 0;
            if (count_ != 0) {
                takeElement(e);
                return true;
            }
        }
        return false;
    }

  private:
    void takeElement(Element& e) {
        if (reals_) {
            e.kind = Element::Real;
            e.d = reals_[element_];
        } else {
            e.kind = Element::Integer;
            e.i = integers_[element_];
        }
        ++element_;
    }

    std::span<const Value> v_;
    std::size_t at_ = 0;  // the next entry to take up
    // The array entry being taken element by element: its reals or its integers.
    const double* reals_ = nullptr;
    const std::int32_t* integers_ = nullptr;
    std::size_t element_ = 0;
    std::size_t count_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Fields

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
    static constexpr std::array<double, 16> kPowers = {
        1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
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

// One write's lines at the end of the text. Columns skipped with bN become blanks only when
// something is written after them, so a line never ends in a skip's blanks.
class Line {
  public:
    explicit Line(TextBuffer& out) : out_(out) {}

    void skip(std::size_t n) { skipped_ += n; }
    // Where a field of n (at least one) columns is written: the caller fills all n.
    char* field(std::size_t n) {
        char* at = out_.extend(skipped_ + n);
        blank(at, skipped_);
        at += skipped_;
        skipped_ = 0;
        return at;
    }
    // The same for a right-aligned field: its n columns come blank, for the caller to write its
    // text over their end.
    char* blankField(std::size_t n) {
        char* at = out_.extend(skipped_ + n);
        blank(at, skipped_ + n);
        at += skipped_;
        skipped_ = 0;
        return at;
    }
    void put(std::string_view text) {
        if (!text.empty()) std::memcpy(field(text.size()), text.data(), text.size());
    }
    void end() {
        *out_.extend(1) = '\n';
        skipped_ = 0;
    }

  private:
    // Blanks n columns at `at`; a few are written as one block of a fixed size, which may reach
    // into the buffer's slack beyond them, where what comes next is written anyway.
    static void blank(char* at, std::size_t n) {
        static constexpr auto kBlanks = [] {
            std::array<char, TextBuffer::kSlack> b{};
            b.fill(' ');
            return b;
        }();
        if (n <= kBlanks.size()) {
            std::memcpy(at, kBlanks.data(), kBlanks.size());
        } else {
            std::memset(at, ' ', n);
        }
    }

    TextBuffer& out_;
    std::size_t skipped_ = 0;
};

void stars(Line& line, int width) {
    std::memset(line.field(static_cast<std::size_t>(width)), '*', static_cast<std::size_t>(width));
}

// Writes text right-aligned in width columns (text no wider than the field).
void putRight(Line& line, int width, std::string_view text) {
    const auto w = static_cast<std::size_t>(width);
    char* at = line.blankField(w);
    std::memcpy(at + (w - text.size()), text.data(), text.size());
}

// Right-aligns text, with an optional minus sign, in width columns.
void putNumber(Line& line, int width, bool minus, std::string_view a, std::string_view b = {},
               std::string_view c = {}) {
    const std::size_t n = (minus ? 1 : 0) + a.size() + b.size() + c.size();
    const auto w = static_cast<std::size_t>(width);
    char* p = line.field(w);
    std::memset(p, ' ', w - n);
    p += w - n;
    if (minus) *p++ = '-';
    for (std::string_view part : {a, b, c}) {
        if (part.empty()) continue;
        std::memcpy(p, part.data(), part.size());
        p += part.size();
    }
}

// Writes the last `count` decimal digits of n just before `at`, two at a time, and drops them
// from n; returns where they begin.
[[gnu::always_inline]] inline char* digitsBefore(char* at, std::uint64_t& n, int count) {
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

// The number of decimal digits of n, one for zero: the binary length gives it to within one.
[[gnu::always_inline]] inline int digitCount(std::uint64_t n) {
    static constexpr auto kPowers = [] {
        std::array<std::uint64_t, 20> powers{1};
        for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
        return powers;
    }();
    n |= 1;
    const int guess = (std::bit_width(n) * 1233) >> 12;  // 1233 / 4096 is just over log10(2)
    return guess + (n >= kPowers[static_cast<std::size_t>(guess)] ? 1 : 0);
}

// Numbers of at most eight digits are converted eight digits at a time, with no loop and no
// branch on the digits.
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

// Writes eight characters at `at`: the text wanted, at their beginning, and whatever runs on
// past it into the columns written next (or into the text buffer's slack).
void putText(char* at, std::uint64_t text) { std::memcpy(at, &text, sizeof text); }

void renderInt(Line& line, int width, const Element& e) {
    long long v = e.i;
    if (e.kind == Element::Text) return stars(line, width);
    if (e.kind == Element::Real) {
        // A real in an integer field is truncated towards zero, as a real-to-integer
        // conversion is everywhere in the library.
        if (!std::isfinite(e.d) || std::fabs(e.d) >= 9.2e18) return stars(line, width);
        v = static_cast<long long>(e.d);
    }
    if (v > -static_cast<long long>(kEightDigits) && v < static_cast<long long>(kEightDigits)) {
        const auto magnitude = static_cast<std::uint32_t>(v < 0 ? -v : v);
        const int digits = digitCount(magnitude);
        if (digits + (v < 0 ? 1 : 0) > width) return stars(line, width);
        char* end = line.blankField(static_cast<std::size_t>(width)) + width;
        if (v < 0) end[-digits - 1] = '-';
        putText(end - digits, eightDigits(magnitude) >> (8 * (8 - digits)));
        return;
    }
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::size_t n = static_cast<std::size_t>(r.ptr - buf);
    if (n > static_cast<std::size_t>(width)) return stars(line, width);
    putRight(line, width, {buf, n});
}

double realOf(const Element& e) {
    return e.kind == Element::Integer ? static_cast<double>(e.i) : e.d;
}

// n units of the last of `decimals` places, right-aligned in width columns with the point and
// a minus sign when negative and not zero; the zero before the point goes when room is short.
// The digits are written straight into the field from its right end.
void putScaled(Line& line, int width, int decimals, std::uint64_t n, bool negative) {
    const bool minus = negative && n != 0;  // a value that rounds to zero has no sign
    const int digits = digitCount(n);
    const int whole = std::max(digits - decimals, 1);
    int length = (minus ? 1 : 0) + whole + 1 + decimals;
    const bool wholeIsZero = n == 0 || digits <= decimals;
    const bool dropZero = wholeIsZero && length > width;
    if (dropZero) --length;
    if (length > width) return stars(line, width);
    if (whole + decimals <= 8) {
        // All the digits from one conversion, the whole part and the decimals each written by
        // one store, left to right, each running on into the columns written next.
        const std::uint64_t text = eightDigits(static_cast<std::uint32_t>(n));
        char* point = line.blankField(static_cast<std::size_t>(width)) + width - decimals - 1;
        const int wholeDigits = dropZero ? 0 : whole;
        if (minus) point[-wholeDigits - 1] = '-';
        if (wholeDigits != 0)
            putText(point - wholeDigits, text >> (8 * (8 - decimals - wholeDigits)));
        *point = '.';
        if (decimals != 0) putText(point + 1, text >> (8 * (8 - decimals)));
        return;
    }
    char* first = line.blankField(static_cast<std::size_t>(width)) + width;
    first = digitsBefore(first, n, decimals);
    *--first = '.';
    if (!dropZero) first = digitsBefore(first, n, whole);
    if (minus) *--first = '-';
}

void renderFixed(Line& line, int width, int decimals, const Element& e) {
    if (e.kind == Element::Text) return stars(line, width);
    double x = realOf(e);
    // The point and the decimals alone must leave the field a column.
    if (!std::isfinite(x) || decimals >= width) return stars(line, width);
    if (std::uint64_t n = 0; scaledRounding(std::fabs(x), decimals, n))
        return putScaled(line, width, decimals, n, std::signbit(x));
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
    if (full > static_cast<std::size_t>(width)) return stars(line, width);
    putNumber(line, width, minus, whole, ".", fraction);
}

// eW.D writes 0.ddddE+xx: a zero, the point, D digits, "E", the exponent's sign and two
// digits (three digits without the "E" beyond 99, as formatted output does).
void renderExp(Line& line, int width, int decimals, const Element& e) {
    if (e.kind == Element::Text) return stars(line, width);
    double x = realOf(e);
    if (!std::isfinite(x)) return stars(line, width);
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
    if (full > static_cast<std::size_t>(width)) return stars(line, width);
    putNumber(line, width, minus, lead, mantissa, exp);
}

// aW: a longer text is cut to its leftmost W characters, a shorter one is right-aligned.
void renderText(Line& line, int width, const Element& e) {
    if (e.kind != Element::Text) return stars(line, width);
    auto w = static_cast<std::size_t>(width);
    if (e.s.size() >= w) return line.put(e.s.substr(0, w));
    putRight(line, width, e.s);
}

// a: the whole text, however long; a value that is not a text is one asterisk.
void renderOwnText(Line& line, const Element& e) {
    if (e.kind != Element::Text) return stars(line, 1);
    line.put(e.s);
}

struct Loop {
    std::size_t open;
    int left;
};

// The open repeated groups of a write: on the stack for the nesting of every real layout.
class LoopStack {
  public:
    explicit LoopStack(std::size_t depth) {
        if (depth > kOnStack) more_.resize(depth);
        loops_ = depth > kOnStack ? more_.data() : onStack_.data();
    }
    void push(Loop loop) { loops_[size_++] = loop; }
    Loop& back() { return loops_[size_ - 1]; }
    void pop() { --size_; }

  private:
    static constexpr std::size_t kOnStack = 8;
    std::array<Loop, kOnStack> onStack_;
    std::vector<Loop> more_;
    Loop* loops_;
    std::size_t size_ = 0;
};

}  // namespace

std::string layoutError(std::string_view layout) { return compiled(layout).error; }

void formatInto(TextBuffer& out, std::string_view layout, std::span<const Value> values) {
    const Program& p = compiled(layout);
    if (!p.error.empty()) {
        for (std::string_view part :
             {std::string_view("*** LAYOUT ERROR: "), std::string_view(p.error),
              std::string_view(": "), layout, std::string_view("\n")})
            out.append(part);
        return;
    }
    Line line(out);
    Values list(values);
    LoopStack loops(p.depth);
    const std::size_t n = p.items.size();
    std::size_t pc = 0;
    for (;;) {
        if (pc == n) {
            line.end();
            // Values left over: again from the last top-level group, on a new line.
            if (!list.more() || !p.reversionHasField) break;
            pc = p.reversion;
            continue;
        }
        const Item& item = p.items[pc];
        line.skip(item.lead);
        // Renders the item's fields, one value each; when the list runs out the write ends
        // before the field that needs a value (false).
        auto fields = [&](auto render) {
            for (int k = 0; k < item.count; ++k) {
                Element e;
                if (!list.next(e)) {
                    line.end();
                    return false;
                }
                render(e);
            }
            return true;
        };
        switch (item.op) {
            case Op::Literal:
                for (int k = 0; k < item.count; ++k)
                    line.put(std::string_view(p.texts).substr(item.text, item.length));
                break;
            case Op::Skip:
                line.skip(static_cast<std::size_t>(item.width) * item.count);
                break;
            case Op::Slash:
                for (int k = 0; k < item.count; ++k) line.end();
                break;
            case Op::Open:
                loops.push({pc, item.count});
                break;
            case Op::Close:
                if (--loops.back().left > 0) {
                    pc = loops.back().open + 1;
                    continue;
                }
                loops.pop();
                break;
            case Op::Int:
                if (!fields([&](const Element& e) { renderInt(line, item.width, e); })) return;
                break;
            case Op::Fixed:
                if (!fields(
                        [&](const Element& e) { renderFixed(line, item.width, item.decimals, e); }))
                    return;
                break;
            case Op::Exp:
                if (!fields(
                        [&](const Element& e) { renderExp(line, item.width, item.decimals, e); }))
                    return;
                break;
            case Op::Text:
                if (!fields([&](const Element& e) { renderText(line, item.width, e); })) return;
                break;
            case Op::TextOwn:
                if (!fields([&](const Element& e) { renderOwnText(line, e); })) return;
                break;
        }
        ++pc;
    }
}

std::string format(std::string_view layout, std::span<const Value> values) {
    thread_local TextBuffer out;
    out.clear();
    formatInto(out, layout, values);
    return std::string(out.view());
}

}  // namespace kalv::report
