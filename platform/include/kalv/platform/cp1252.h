// The system's ANSI code page, Windows-1252, converted both ways with our own table.
#pragma once

#include <string>
#include <string_view>

namespace kalv::text {

// Characters outside the code page become '?'.
std::string utf16ToCp1252(std::u16string_view text);
std::u16string cp1252ToUtf16(std::string_view text);
std::string utf8ToCp1252(std::string_view text);
std::string cp1252ToUtf8(std::string_view text);
// The code page's byte for one UTF-16 code unit, or -1 when it has none.
int cp1252ByteFor(char16_t unit);

}  // namespace kalv::text
