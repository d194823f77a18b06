// Placeholder renderer: the real one replaces this file.
#include "report.h"

namespace kalv::report {

std::string format(std::string_view, std::span<const Value>) { return {}; }

}  // namespace kalv::report
