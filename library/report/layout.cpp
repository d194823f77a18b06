// Parsing the report notation, and the cache of the compiled layouts.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "layout.h"
#include "read_only_text.h"

namespace kalv::report::detail {

namespace {

constexpr bool isField(Op op) {
    return op == Op::Int || op == Op::Fixed || op == Op::Exp || op == Op::Text || op == Op::TextOwn;
}

constexpr int kMaxWidth = 999;   // iW, fW.D, eW.D, aW
constexpr int kMaxSkip = 9999;   // bN
constexpr int kMaxCount = 9999;  // K*, K(...)
constexpr int kMaxDigits = 4;    // no number in a layout needs more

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
        p.texts.append(kLiteralPadding, ' ');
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

// Layout texts are looked up by a view of them, without making a string.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Most layouts are texts of the program that stay where they are, so they are found by their
// place and length, without hashing their text: in a table of places with room for every layout
// of a run of methods. A layout among the library's own constant texts cannot have changed since;
// any other is checked against the text.
struct Place {
    const char* data = nullptr;
    std::size_t size = 0;
    bool unchangeable = false;  // the text lies in the library's read-only memory
    std::string_view key;       // the cache entry's own text, stable while the entry lives
    const Program* program = nullptr;
};
constexpr std::size_t kPlaces = 1024;
thread_local constinit std::array<Place, kPlaces> places{};
thread_local constinit std::size_t placesTaken = 0;

// The slot a place is looked for from: its address and length mixed by a multiplication, whose
// top bits choose the slot, so that the layouts of one method, lying close together, spread.
std::size_t firstSlot(std::string_view layout) {
    static_assert(std::has_single_bit(kPlaces));
    return static_cast<std::size_t>(
        ((reinterpret_cast<std::uintptr_t>(layout.data()) ^ (layout.size() << 48)) *
         0x9E3779B97F4A7C15ull) >>
        (64 - std::countr_zero(kPlaces)));
}

// Empties the table of places; returns the slot where the layout's place is then looked for.
Place* forgetPlaces(std::string_view layout) {
    places.fill(Place{});
    placesTaken = 0;
    return &places[firstSlot(layout)];
}

// Finds the layout's compiled form among all compiled so far (each layout text is parsed once;
// the compiled forms live for the thread), or compiles it, and notes its place in `slot`: a free
// slot, or the one of another text that stood at the same place. Kept out of the common path,
// which then needs little.
[[gnu::noinline]] const Program& compileAndRemember(std::string_view layout, Place* slot) {
    thread_local std::unordered_map<std::string, Program, TextHash, std::equal_to<>> cache;
    auto it = cache.find(layout);
    if (it == cache.end()) {
        // Layouts put together at run time must not grow the cache without end.
        if (cache.size() >= 4096) {
            cache.clear();
            slot = forgetPlaces(layout);
        }
        Program program = Parser(layout).run();
        if (program.error.empty()) program.lineTemplate = buildTemplate(program);
        it = cache.emplace(std::string(layout), std::move(program)).first;
    }
    if (!slot->program && ++placesTaken > kPlaces / 2) {
        // Places of texts made at run time fill the table: it starts afresh.
        slot = forgetPlaces(layout);
        placesTaken = 1;
    }
    *slot = Place{layout.data(), layout.size(), isInReadOnlyImage(layout), it->first, &it->second};
    return it->second;
}

// The layout's compiled form when the slot holds the place of the layout's own text, or else as
// compileAndRemember finds it.
[[gnu::noinline]] const Program& checkOrCompile(std::string_view layout, Place* slot) {
    if (slot->program && slot->key == layout) return *slot->program;
    return compileAndRemember(layout, slot);
}

}  // namespace

const Program& compiled(std::string_view layout) {
    for (std::size_t slot = firstSlot(layout);; slot = (slot + 1) % kPlaces) {
        Place& p = places[slot];
        const bool samePlace = p.data == layout.data() && p.size == layout.size();
        if (samePlace && p.unchangeable) return *p.program;
        if (samePlace || !p.program) return checkOrCompile(layout, &p);
    }
}

}  // namespace kalv::report::detail
