// Length-prefixed UTF-16 strings as the component interface passes them: the pointer points at
// the first code unit, the 4 bytes before it hold the length in bytes, and a zero unit follows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kalv::com {

using BSTR = char16_t*;

BSTR SysAllocStringLen(const char16_t* text, std::uint32_t length);
BSTR SysAllocString(std::u16string_view text);
void SysFreeString(BSTR text);
// Length in UTF-16 code units; 0 for a null string.
std::uint32_t SysStringLen(BSTR text);
// A string that holds bytes rather than UTF-16 (a path's bytes, as the system gives them),
// and its length in bytes.
BSTR SysAllocStringByteLen(const char* bytes, std::uint32_t length);
std::uint32_t SysStringByteLen(BSTR text);

// Owns one string for the caller's side of an interface call.
class BStr {
  public:
    BStr() = default;
    explicit BStr(std::u16string_view text) : s_(SysAllocString(text)) {}
    BStr(const BStr&) = delete;
    BStr& operator=(const BStr&) = delete;
    BStr(BStr&& other) noexcept : s_(other.s_) { other.s_ = nullptr; }
    BStr& operator=(BStr&& other) noexcept {
        if (this != &other) {
            SysFreeString(s_);
            s_ = other.s_;
            other.s_ = nullptr;
        }
        return *this;
    }
    ~BStr() { SysFreeString(s_); }

    BSTR* slot() { return &s_; }
    BSTR get() const { return s_; }
    std::u16string_view view() const { return {s_ ? s_ : u"", SysStringLen(s_)}; }
    // The bytes of a string made by SysAllocStringByteLen.
    std::string_view bytes() const {
        return {s_ ? reinterpret_cast<const char*>(s_) : "", SysStringByteLen(s_)};
    }

  private:
    BSTR s_ = nullptr;
};

}  // namespace kalv::com
