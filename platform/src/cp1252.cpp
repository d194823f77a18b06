/*
 * Converts between Windows-1252 bytes and UTF-16 or UTF-8, with kHigh mapping the bytes 0x80 to
 * 0x9F. Every other byte has the code point of its own value. The reverse direction searches the
 * table, and any unit without a byte becomes '?'.
 */
#include "kalv/platform/cp1252.h"

namespace kalv::text {

namespace {

// Code points of the bytes 0x80 to 0x9F; the five unassigned bytes keep their own value, as
// the system's conversion does.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t unitFor(unsigned char byte) {
    // For example, byte 0x80 reads kHigh[0].
    if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
    return byte;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // Two bytes cover 0x80 to 0x7FF: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

int cp1252ByteFor(char16_t unit) {
    // Units in the table's own range that the table lacks, such as 0x0080, fall through the search
    // and give -1.
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return unit;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == unit) return 0x80 + i;
    return -1;
}

std::string utf16ToCp1252(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t u : text) {
        int b = cp1252ByteFor(u);
        out += static_cast<char>(b < 0 ? '?' : b);
    }
    return out;
}

std::u16string cp1252ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char c : text) out += unitFor(static_cast<unsigned char>(c));
    return out;
}

std::string cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) appendUtf8(out, unitFor(static_cast<unsigned char>(c)));
    return out;
}

std::string utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i]);
        char32_t cp = 0;
        int extra = 0;
        if (b < 0x80)
            cp = b;
        else if ((b & 0xE0) == 0xC0)
            cp = b & 0x1F, extra = 1;
        else if ((b & 0xF0) == 0xE0)
            cp = b & 0x0F, extra = 2;
        else if ((b & 0xF8) == 0xF0)
            cp = b & 0x07, extra = 3;
        else {
            out += '?';
            ++i;
            continue;
        }
        // When the continuation bytes would run past the end, a single '?' stands for the cut-off
        // sequence and decoding stops.
        if (extra > 0 && i + extra >= text.size()) {
            out += '?';
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // After a bad continuation byte only the lead byte is consumed, so the following byte is
        // read again as a possible lead.
        i += ok ? extra + 1 : 1;
        // Code points above 0xFFFF cannot fit one char16_t, so a four-byte sequence becomes one
        // '?'.
        if (!ok || cp > 0xFFFF) {
            out += '?';
            continue;
        }
        int byte = cp1252ByteFor(static_cast<char16_t>(cp));
        out += static_cast<char>(byte < 0 ? '?' : byte);
    }
    return out;
}

}  // namespace kalv::text
