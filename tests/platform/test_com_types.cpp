// Identifiers, strings, arrays and the code page.
#include <gtest/gtest.h>

#include "kalv/platform/bstr.h"
#include "kalv/platform/com.h"
#include "kalv/platform/cp1252.h"
#include "kalv/platform/safearray.h"

using namespace kalv;

// The parse takes lower-case hex, and the text form comes back in upper case; its 38 characters
// are 32 hex digits, 4 hyphens and 2 braces.
TEST(Guid, TextFormRoundTripsInUpperCase) {
    const char* text = "{81EB6023-B8DC-11D5-98E0-00B0D0C5236B}";
    auto g = com::guidFromString("{81eb6023-b8dc-11d5-98e0-00b0d0c5236b}");
    ASSERT_TRUE(g);
    EXPECT_EQ(com::guidToString(*g), text);
    EXPECT_EQ(com::guidToString(*g).size(), 38u);
    EXPECT_EQ(*g, com::guid(text));
    EXPECT_NE(*g, com::IID_IUnknown);
}

// In turn: empty, no braces, the last group one digit short, a plus in place of a hyphen, and a G
// that is no hex digit.
TEST(Guid, MalformedTextsAreRefused) {
    for (const char* bad :
         {"", "81EB6023-B8DC-11D5-98E0-00B0D0C5236B", "{81EB6023-B8DC-11D5-98E0-00B0D0C5236}",
          "{81EB6023+B8DC-11D5-98E0-00B0D0C5236B}", "{81EB6023-B8DC-11D5-98E0-00B0D0C5236G}"})
        EXPECT_FALSE(com::guidFromString(bad)) << bad;
}

TEST(BStr, CarriesItsLengthAndEmbeddedZeros) {
    // The length 5 counts the embedded zero, so it is carried with the string rather than found by
    // a search for a zero; index 5 is one past it.
    com::BSTR s = com::SysAllocStringLen(u"ab\0cd", 5);
    EXPECT_EQ(com::SysStringLen(s), 5u);
    EXPECT_EQ(s[5], u'\0');
    com::SysFreeString(s);
    // A null string counts as length zero.
    EXPECT_EQ(com::SysStringLen(nullptr), 0u);
    com::BStr owned(u"title");
    EXPECT_EQ(owned.view(), u"title");

    // A string of bytes, as a reason in words travels: its own length, ended by two zeros.
    com::BStr bytes;
    *bytes.slot() = com::SysAllocStringByteLen("a\0b", 3);
    ASSERT_NE(bytes.get(), nullptr);
    EXPECT_EQ(bytes.bytes(), std::string_view("a\0b", 3));
    // The bytes view stops at the 3 given, while the buffer holds two zero bytes past them.
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(bytes.get()), 5),
              std::string_view("a\0b\0\0", 5));
    // Without bytes, zeros; made where another string's bytes were just given back.
    const std::string written(4000, 'k');
    // Freeing this block of 'k's right before the next allocation means a buffer that was not
    // zeroed would show 'k's in the check below.
    com::SysFreeString(com::SysAllocStringByteLen(written.data(), 4000));
    com::BStr zeros;
    *zeros.slot() = com::SysAllocStringByteLen(nullptr, 4000);
    EXPECT_EQ(zeros.bytes(), std::string(4000, '\0'));
}

TEST(SafeArray, BoundsLocksAndData) {
    // Each pair is a count and a lower bound: 101 from 0 gives bounds 0 to 100 in dimension 1, 9
    // from 1 gives 1 to 9, so 101 × 9 = 909 elements.
    auto a = com::SafeArrayOf<double>({{101, 0}, {9, 1}});
    EXPECT_EQ(com::SafeArrayGetDim(a.get()), 2u);
    std::int32_t lb = 0, ub = 0;
    EXPECT_EQ(com::SafeArrayGetLBound(a.get(), 1, &lb), com::S_OK);
    EXPECT_EQ(com::SafeArrayGetUBound(a.get(), 1, &ub), com::S_OK);
    EXPECT_EQ(lb, 0);
    EXPECT_EQ(ub, 100);
    EXPECT_EQ(a.data().size(), 909u);
    void* data = nullptr;
    // Access takes one lock and hands out the same buffer that data() views.
    EXPECT_EQ(com::SafeArrayAccessData(a.get(), &data), com::S_OK);
    EXPECT_EQ(data, a.data().data());
    EXPECT_EQ(a.get()->cLocks, 1u);
    EXPECT_EQ(com::SafeArrayUnaccessData(a.get()), com::S_OK);
    // With no lock left, a second release fails with E_UNEXPECTED.
    EXPECT_EQ(com::SafeArrayUnaccessData(a.get()), com::E_UNEXPECTED);
}

TEST(Cp1252, ConvertsBothWays) {
    struct Case {
        std::u16string wide;
        std::string bytes;
    } cases[] = {
        {u"plain ASCII", "plain ASCII"},
        {u"\u20AC \u2019 \u0160", "\x80 \x92 \x8A"},
        {u"\u00E9\u00FF\u00A0", "\xE9\xFF\xA0"},
        {u"\u0081\u008D", "\x81\x8D"},  // unassigned bytes keep their own value
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::utf16ToCp1252(c.wide), c.bytes);
        EXPECT_EQ(text::cp1252ToUtf16(c.bytes), c.wide);
    }
    // A character the code page has no byte for becomes '?'.
    EXPECT_EQ(text::utf16ToCp1252(u"\u4E2D"), "?");
    EXPECT_EQ(text::cp1252ToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(text::utf8ToCp1252("caf\xC3\xA9 \xE2\x82\xAC"), "caf\xE9 \x80");
    // A UTF-8 sequence cut short, E2 82 without its third byte, becomes one '?'.
    EXPECT_EQ(text::utf8ToCp1252("cut \xE2\x82"), "cut ?");
    EXPECT_EQ(text::utf8ToCp1252("\xFF"), "?");
}
