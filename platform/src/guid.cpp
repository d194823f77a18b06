/*
 * Defines three interface IDs, built from text when the program starts, and converts GUIDs to and
 * from the braced form {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}. guidFromString rejects any other
 * shape. guid aborts on text that fails to parse, so only fixed literals should reach it.
 */
#include <cstdio>
#include <cstdlib>

#include "kalv/platform/com.h"

namespace kalv::com {

const IID IID_IUnknown = guid("{00000000-0000-0000-C000-000000000046}");
const IID IID_IClassFactory = guid("{00000001-0000-0000-C000-000000000046}");
const IID IID_IDispatch = guid("{00020400-0000-0000-C000-000000000046}");

std::string guidToString(const GUID& g) {
    // 38 characters plus the terminating zero.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1],
                  g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads `digits` hexadecimal digits at `pos`; false when any is not one.
bool readHex(std::string_view text, std::size_t pos, int digits, std::uint32_t& value) {
    value = 0;
    for (int i = 0; i < digits; ++i) {
        int d = hexDigit(text[pos + i]);
        if (d < 0) return false;
        // Parsing accepts both letter cases, while guidToString always writes upper case.
        value = value * 16 + static_cast<std::uint32_t>(d);
    }
    return true;
}

}  // namespace

std::optional<GUID> guidFromString(std::string_view t) {
    // Checking the length, braces and dashes first means readHex never indexes past the text.
    if (t.size() != 38 || t[0] != '{' || t[37] != '}' || t[9] != '-' || t[14] != '-' ||
        t[19] != '-' || t[24] != '-')
        return std::nullopt;
    GUID g;
    std::uint32_t v = 0;
    if (!readHex(t, 1, 8, v)) return std::nullopt;
    g.Data1 = v;
    if (!readHex(t, 10, 4, v)) return std::nullopt;
    g.Data2 = static_cast<std::uint16_t>(v);
    if (!readHex(t, 15, 4, v)) return std::nullopt;
    g.Data3 = static_cast<std::uint16_t>(v);
    // Data4[0] and Data4[1] sit at 20 and 22, before the dash at 24. The other six bytes start at
    // 25, two digits each.
    const std::size_t bytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!readHex(t, bytePos[i], 2, v)) return std::nullopt;
        g.Data4[i] = static_cast<std::uint8_t>(v);
    }
    return g;
}

GUID guid(std::string_view text) {
    auto g = guidFromString(text);
    if (!g) std::abort();
    return *g;
}

}  // namespace kalv::com
