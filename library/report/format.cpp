// The writer of the report notation. A layout's compiled form (layout.h) is run against the value
// list the way a formatted write runs its format: most layouts by filling in their line
// template, the rest (and the passes after the first) by walking their items.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fields.h"
#include "layout.h"
#include "report.h"
#include "text_buffer.h"

namespace kalv::report {

namespace detail {

namespace {

// How many elements an entry of a value list gives: an array its elements, any other one.
std::size_t elementCount(const Value& v) {
    switch (v.kind()) {
        case Value::Reals:
            return v.reals().size();
        case Value::Integers:
            return v.integers().size();
        default:
            return 1;
    }
}

// The value list, element by element: each element is a Value of kind Integer, Real or Text.
class Values {
  public:
    explicit Values(std::span<const Value> values) : v_(values) {}

    // Whether an element is left, without taking it.
    bool more() {
        if (element_ < count_) return true;
        for (; at_ < v_.size(); ++at_)
            if (elementCount(v_[at_]) != 0) return true;
        return false;
    }

    // Takes the next element into e; false when none is left. An array entry is taken up once
    // and then gives its elements one by one.
    [[gnu::always_inline]] bool next(Value& e) {
        if (element_ < count_) {
            takeElement(e);
            return true;
        }
        while (at_ < v_.size()) {
            const Value& v = v_[at_++];
            switch (v.kind()) {
                case Value::Reals:
                    reals_ = v.reals().data();
                    integers_ = nullptr;
                    count_ = v.reals().size();
                    break;
                case Value::Integers:
                    reals_ = nullptr;
                    integers_ = v.integers().data();
                    count_ = v.integers().size();
                    break;
                default:
                    e = v;
                    return true;
            }
            element_ = 0;
            if (count_ != 0) {
                takeElement(e);
                return true;
            }
        }
        return false;
    }

    // The list's entries themselves, which are elements while they are not arrays.
    std::span<const Value> entries() const { return v_; }

    // Copies of the elements from entry `from` on, at most `limit` of them, the arrays taken
    // apart, into `room`.
    std::span<const Value> elementsFrom(std::size_t from, std::size_t limit,
                                        std::vector<Value>& room) const {
        room.clear();
        Values rest(v_.subspan(std::min(from, v_.size())));
        for (Value e(0LL); room.size() < limit && rest.next(e);) room.push_back(e);
        return room;
    }

    // Passes over n entries that are single values, of a list none of which is taken yet.
    void passEntries(std::size_t n) { at_ += n; }

    // Passes over n elements, from an entry none of whose elements is taken yet.
    void skip(std::size_t n) {
        for (; n != 0 && at_ < v_.size(); ++at_) {
            const Value& v = v_[at_];
            const std::size_t count = elementCount(v);
            if (count > n) {
                // Within an array: the rest of its elements are taken one by one.
                reals_ = v.kind() == Value::Reals ? v.reals().data() : nullptr;
                integers_ = v.kind() == Value::Integers ? v.integers().data() : nullptr;
                count_ = count;
                element_ = n;
                ++at_;
                return;
            }
            n -= count;
        }
    }

  private:
    [[gnu::always_inline]] void takeElement(Value& e) {
        e = reals_ ? Value(reals_[element_]) : Value(static_cast<long long>(integers_[element_]));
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

// The lines of one write, at the end of the text. The write position is held here rather than
// in the text buffer, so that it stays in a register while characters are stored: a store of a
// character could otherwise be the buffer's own length, which would then be read back after
// every one. Room is made for a whole item before it is written, so a field only stores.
//
// Columns skipped with bN become blanks only when something is written after them, so a line
// never ends in a skip's blanks.
class Line {
  public:
    explicit Line(TextBuffer& out) : out_(out), at_(out.end()), room_(out.roomEnd()) {}
    ~Line() { out_.setEnd(at_); }
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    // Makes room for n columns after those skipped so far.
    void reserve(std::size_t n) {
        n += skipped_;
        if (static_cast<std::size_t>(room_ - at_) < n) {
            at_ = makeRoom(out_, at_, n);
            room_ = out_.roomEnd();
        }
    }
    void skip(std::size_t n) { skipped_ += n; }
    // Where a field of n (at least one) columns is written, which come blank for the caller to
    // write its text over.
    char* blankField(std::size_t n) {
        blank(at_, skipped_ + n);
        char* field = at_ + skipped_;
        at_ = field + n;
        skipped_ = 0;
        return field;
    }
    // A literal of the layout: its text may be read past its end (kLiteralPadding).
    void putLiteral(const char* text, std::size_t n) {
        if (n == 0) return;  // the columns skipped stay pending
        placeSkipped();
        if (n <= 4 * kLiteralPadding) {
            for (std::size_t i = 0; i < n; i += kLiteralPadding)
                std::memcpy(at_ + i, text + i, kLiteralPadding);
        } else {
            std::memcpy(at_, text, n);
        }
        at_ += n;
    }
    // A text of the value list, however long.
    void put(std::string_view text) {
        if (text.empty()) return;
        placeSkipped();
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }
    void end() {
        *at_++ = '\n';
        skipped_ = 0;
    }

    // For a writer of whole passes: takes n columns (made room for), says where they begin.
    char* claim(std::size_t n) {
        char* start = at_;
        at_ += n;
        return start;
    }
    // Ends the text at `at`, within what was claimed.
    void cutTo(char* at) {
        at_ = at;
        skipped_ = 0;
    }
    // How much of the text is written, this line's columns included.
    std::size_t offset() const { return static_cast<std::size_t>(at_ - out_.view().data()); }

  private:
    void placeSkipped() {
        if (skipped_ == 0) return;
        blank(at_, skipped_);
        at_ += skipped_;
        skipped_ = 0;
    }

    // Writes what the buffer holds up to `at` and gives it room for n more columns; returns the
    // write position in the new room. Kept out of line, and given the position rather than the
    // line, so that the line's own state never leaves its registers.
    [[gnu::noinline]] static char* makeRoom(TextBuffer& out, char* at, std::size_t n) {
        out.setEnd(at);
        out.reserve(out.size() + n);
        return out.end();
    }

    // Blanks n columns at `at`; a few are written as one block of a fixed size, which may reach
    // into the buffer's slack beyond them, where what comes next is written anyway.
    static void blank(char* at, std::size_t n) {
        static constexpr auto kBlanks = [] {
            std::array<char, TextBuffer::kSlack> b{};
            b.fill(' ');
            return b;
        }();
        if (n <= kBlanks.size() / 2) {
            std::memcpy(at, kBlanks.data(), kBlanks.size() / 2);
        } else if (n <= kBlanks.size()) {
            std::memcpy(at, kBlanks.data(), kBlanks.size());
        } else {
            std::memset(at, ' ', n);
        }
    }

    TextBuffer& out_;
    char* at_;
    char* room_;
    std::size_t skipped_ = 0;
};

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

// Walks the layout from item `pc` into the line, item by item, the way a formatted write runs
// its format; `fields` supplies the items that take values. At the layout's end the line ends,
// and the walk goes on from the layout's reversion point while fields.again() says so. A field
// that finds no value ends the write (fields.take returns false, having ended the line).
template <class Fields>
void walk(Line& line, const Program& p, std::size_t pc, Fields& fields) {
    LoopStack loops(p.depth);
    const Item* const items = p.items.data();
    const char* const texts = p.texts.data();
    const std::size_t n = p.items.size();
    for (;;) {
        if (pc == n) {
            line.reserve(1);
            line.end();
            if (!fields.again()) return;
            pc = p.reversion;
            continue;
        }
        // A copy, so that the item stays in registers while characters are stored.
        const Item item = items[pc];
        line.skip(item.lead);
        switch (item.op) {
            case Op::Literal:
                line.reserve(std::size_t{item.length} * item.count);
                for (int k = 0; k < item.count; ++k)
                    line.putLiteral(texts + item.text, item.length);
                break;
            case Op::Skip:
                line.skip(std::size_t{item.width} * item.count);
                break;
            case Op::Slash:
                line.reserve(item.count);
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
            default:
                if (!fields.take(line, item)) return;
                break;
        }
        ++pc;
    }
}

// The fields of a write, rendered from its value list.
class Renderer {
  public:
    Renderer(Values& list, bool reversionHasField)
        : list_(list), reversionHasField_(reversionHasField) {}

    bool again() { return reversionHasField_ && list_.more(); }

    bool take(Line& line, const Item& item) {
        if (item.op == Op::TextOwn) {
            // a: the whole text, however long; a value that is not a text is one asterisk.
            for (int k = 0; k < item.count; ++k) {
                Value e(0LL);
                const bool taken = list_.next(e);
                line.reserve(taken && e.kind() == Value::Text ? e.text().size() + 1 : 1);
                if (!taken) return ranOut(line);
                if (e.kind() == Value::Text) {
                    line.put(e.text());
                } else {
                    stars(line.blankField(1), 1);
                }
            }
            return true;
        }
        // Room for all the item's fields first, then one value each.
        line.reserve(std::size_t{item.width} * item.count);
        for (int k = 0; k < item.count; ++k) {
            Value e(0LL);
            if (!list_.next(e)) return ranOut(line);
            renderField(line.blankField(item.width), item.op, item.width, item.decimals, e);
        }
        return true;
    }

  private:
    // The write ends before the field that needs a value.
    static bool ranOut(Line& line) {
        line.reserve(1);
        line.end();
        return false;
    }

    Values& list_;
    bool reversionHasField_;
};

// Builds a layout's line template by walking it once with blank fields, noting where each field
// lies. A layout with a field of a text's own length has no template.
class TemplateBuilder {
  public:
    bool again() { return false; }

    bool take(Line& line, const Item& item) {
        if (item.op == Op::TextOwn || fields_.size() + item.count > LineTemplate::kMaxFields ||
            line.offset() + std::size_t{item.width} * item.count > LineTemplate::kMaxLength) {
            usable_ = false;
            return false;
        }
        line.reserve(std::size_t{item.width} * item.count);
        for (int k = 0; k < item.count; ++k) {
            TemplateField field{item.op, item.width, item.decimals};
            field.cut = static_cast<std::uint32_t>(line.offset());
            line.blankField(item.width);
            field.end = static_cast<std::uint32_t>(line.offset());
            field.begin = field.end - item.width;
            fields_.push_back(field);
        }
        return true;
    }

    std::optional<LineTemplate> result(const TextBuffer& out) {
        if (!usable_ || out.size() > LineTemplate::kMaxLength) return std::nullopt;
        LineTemplate t;
        t.text.assign(out.view());
        t.length = t.text.size();
        t.text.append(LineTemplate::kPadding, ' ');
        t.fields = std::move(fields_);
        return t;
    }

  private:
    std::vector<TemplateField> fields_;
    bool usable_ = true;
};

}  // namespace

std::optional<LineTemplate> buildTemplate(const Program& p) {
    TextBuffer out;
    TemplateBuilder builder;
    {
        Line line(out);
        walk(line, p, 0, builder);
    }
    return builder.result(out);
}

namespace {

// Writes `count` fields of a template, from `fields` on, over their blank columns in the copy of
// its text at `start`, each with its element from `elements` on; or, told to look out for array
// entries, stops at the first. Returns how many fields it wrote.
template <bool StopAtArrays>
[[gnu::always_inline]] inline std::size_t fillFields(char* start, const char* text,
                                                     const TemplateField* fields,
                                                     const Value* elements, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const TemplateField& f = fields[i];
        const Value& e = elements[i];
        if (StopAtArrays && e.kind() > Value::Text) [[unlikely]]
            return i;
        renderField(start + f.begin, f.op, f.width, f.decimals, e);
        // A field may write a few characters past its end: the text there is put back.
        std::memcpy(start + f.end, text + f.end, kFieldOverrun);
    }
    return count;
}

// One pass of a layout through its template: the template's text is copied, the fields' columns
// blank, and each field written over its columns. True when values are left over for a pass
// after it (the list then stands after those taken); false when the write is done, the values
// having run out before a field, or when none are left that another pass would take.
bool fillTemplate(Line& line, const LineTemplate& t, Values& values, bool reversionHasField) {
    // What a field runs over is put back from the template's padding into the buffer's slack.
    static_assert(LineTemplate::kPadding >= kFieldOverrun && TextBuffer::kSlack >= kFieldOverrun);
    line.reserve(t.length);
    char* const start = line.claim(t.length);
    const char* const text = t.text.data();
    std::memcpy(start, text, t.length);
    const std::size_t fieldCount = t.fields.size();
    // The elements are the list's entries as they stand while they are single values; from the
    // first array on, copies of the rest, the arrays taken apart.
    const std::span<const Value> entries = values.entries();
    const std::size_t single = fillFields<true>(start, text, t.fields.data(), entries.data(),
                                                std::min(fieldCount, entries.size()));
    std::size_t filled = single;
    if (single < fieldCount && single < entries.size()) {
        thread_local std::vector<Value> room;
        const std::span<const Value> rest = values.elementsFrom(single, fieldCount - single, room);
        filled +=
            fillFields<false>(start, text, t.fields.data() + single, rest.data(), rest.size());
    }
    if (filled < fieldCount) {
        // The values ran out before this field: the text ends before it.
        line.cutTo(start + t.fields[filled].cut);
        line.end();
        return false;
    }
    if (!reversionHasField) return false;
    values.passEntries(single);
    values.skip(fieldCount - single);
    return values.more();
}

}  // namespace

}  // namespace detail

std::string layoutError(std::string_view layout) { return detail::compiled(layout).error; }

void formatInto(TextBuffer& out, std::string_view layout, std::span<const Value> values) {
    using namespace detail;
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
    std::size_t from = 0;
    if (p.lineTemplate) {
        // The first pass through the template; values left over go on from the reversion point.
        if (!fillTemplate(line, *p.lineTemplate, list, p.reversionHasField)) return;
        from = p.reversion;
    }
    Renderer renderer(list, p.reversionHasField);
    walk(line, p, from, renderer);
}

std::string format(std::string_view layout, std::span<const Value> values) {
    thread_local TextBuffer out;
    out.clear();
    formatInto(out, layout, values);
    return std::string(out.view());
}

}  // namespace kalv::report
