// Whether a text lies in memory that cannot change while the library is loaded: the read-only
// parts of the library's own image, where its string literals are. Such a text is the same text
// whenever it is met at the same place.
#pragma once

#include <string_view>

namespace kalv::report::detail {

bool isInReadOnlyImage(std::string_view text);

}  // namespace kalv::report::detail
