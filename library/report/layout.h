// The compiled form of a layout in the report notation (see report.h): a flat list of items, and
// for most layouts the text that one pass through them writes, with its fields left blank.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalv::report::detail {

// The compiled literals are followed by this many blanks, so that a literal may be copied in
// blocks of this size that read past its end.
inline constexpr std::size_t kLiteralPadding = 16;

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

// A field's place in a line template: its columns run from `begin` to `end`, and `cut` is where
// the text ends when the values run out before it (before the columns skipped just ahead of it).
struct TemplateField {
    Op op;
    std::uint16_t width;
    std::uint16_t decimals;
    std::uint32_t cut = 0;
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
};

// What one pass through a layout writes when its fields are left blank, and where the fields
// lie. Most layouts have one: a write then copies the text in a few blocks and writes each
// field over its blank columns, instead of walking the layout item by item.
struct LineTemplate {
    static constexpr std::size_t kMaxLength = 4096;
    static constexpr std::size_t kMaxFields = 512;
    static constexpr std::size_t kPadding = 32;  // so that a short copy may read past the text
    std::string text;
    std::size_t length = 0;  // of the text, without the padding
    std::vector<TemplateField> fields;
};

struct Program {
    std::vector<Item> items;
    std::string texts;
    std::size_t reversion = 0;  // where a write with values left over begins again
    bool reversionHasField = false;
    std::size_t depth = 0;  // the deepest nesting of repeated groups
    std::string error;      // empty when the layout is well formed
    std::optional<LineTemplate> lineTemplate;
};

// The compiled form of a layout, parsed once for each layout text (and thread).
const Program& compiled(std::string_view layout);

// The line template of a well-formed layout, or none; made by the writer, which knows what a
// pass through the layout writes.
std::optional<LineTemplate> buildTemplate(const Program& p);

}  // namespace kalv::report::detail
