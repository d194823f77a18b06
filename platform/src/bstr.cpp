/*
 * Allocates length-prefixed strings, each block holding a 4-byte byte count, then the characters,
 * then two zero bytes. Callers get a pointer just past the count. Freeing and the length queries
 * step back 4 bytes from that pointer, so they only work on pointers these allocators returned.
 */
#include "kalv/platform/bstr.h"

#include <cstdlib>
#include <cstring>

namespace kalv::com {

BSTR SysAllocStringLen(const char16_t* text, std::uint32_t length) {
    // For length 3 this is 4 + 4 * 2 = 12 bytes: the count, three units and the zero unit.
    auto* block = static_cast<char*>(std::malloc(4 + (std::size_t{length} + 1) * 2));
    if (!block) return nullptr;
    // The prefix counts bytes, not units, and SysStringLen halves it back.
    std::uint32_t bytes = length * 2;
    std::memcpy(block, &bytes, 4);
    auto* units = reinterpret_cast<char16_t*>(block + 4);
    if (text)
        std::memcpy(units, text, std::size_t{length} * 2);
    else
        std::memset(units, 0, std::size_t{length} * 2);
    units[length] = 0;
    return units;
}

BSTR SysAllocString(std::u16string_view text) {
    return SysAllocStringLen(text.data(), static_cast<std::uint32_t>(text.size()));
}

void SysFreeString(BSTR text) {
    if (text) std::free(reinterpret_cast<char*>(text) - 4);
}

// An odd byte count rounds down, so 5 bytes give 2 units.
std::uint32_t SysStringLen(BSTR text) { return SysStringByteLen(text) / 2; }

BSTR SysAllocStringByteLen(const char* bytes, std::uint32_t length) {
    // Two zero bytes follow, so that the string ends as a UTF-16 one does too.
    auto* block = static_cast<char*>(std::malloc(4 + std::size_t{length} + 2));
    if (!block) return nullptr;
    std::memcpy(block, &length, 4);
    if (bytes)
        std::memcpy(block + 4, bytes, length);
    else
        std::memset(block + 4, 0, length);
    block[4 + length] = block[5 + length] = 0;
    return reinterpret_cast<BSTR>(block + 4);
}

std::uint32_t SysStringByteLen(BSTR text) {
    if (!text) return 0;
    std::uint32_t bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<char*>(text) - 4, 4);
    return bytes;
}

}  // namespace kalv::com
