// Which texts the layout lookup may take to be unchanged since it last met them: only those in
// the read-only memory of the image that holds the report writer, as its string literals are.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "read_only_text.h"

using kalv::report::detail::isInReadOnlyImage;

namespace {

char writableText[] = "i3 f9.2";

}  // namespace

TEST(ReadOnlyText, OnlyConstantTextsOfTheImageAreUnchangeable) {
    EXPECT_TRUE(isInReadOnlyImage("i3 f9.2 a5 /"));
    static constexpr std::string_view kConstant = "b5 i3";
    EXPECT_TRUE(isInReadOnlyImage(kConstant));

    const std::string onTheHeap(100, 'i');
    std::array<char, 8> onTheStack{'i', '3'};
    EXPECT_FALSE(isInReadOnlyImage(onTheHeap));
    EXPECT_FALSE(isInReadOnlyImage(std::string_view(onTheStack.data(), 2)));
    EXPECT_FALSE(isInReadOnlyImage(writableText));
    EXPECT_FALSE(isInReadOnlyImage(std::string_view()));
}
