/*
 * Keeps each application's labelled tables in a function-local static array indexed by code, so
 * registrations run from static initialisers elsewhere find it already built; lookups give an
 * empty span for unregistered codes.
 */
#include "worksheet/labelled_blocks.h"

#include <array>

namespace kalv::app {

namespace {

constexpr int kApplicationCodes = 21;  // 0..20; code 0 has none

std::array<std::span<const LabelledTable>, kApplicationCodes>& registeredTables() {
    static std::array<std::span<const LabelledTable>, kApplicationCodes> tables;
    return tables;
}

}  // namespace

LabelledTablesRegistration::LabelledTablesRegistration(int applicationCode,
                                                       std::span<const LabelledTable> tables) {
    // Codes outside 1 to 20 are dropped silently, and a second registration under the same code
    // replaces the first.
    if (applicationCode >= 1 && applicationCode < kApplicationCodes)
        registeredTables()[static_cast<std::size_t>(applicationCode)] = tables;
}

std::span<const LabelledTable> LabelledTables(int applicationCode) {
    if (applicationCode < 1 || applicationCode >= kApplicationCodes) return {};
    return registeredTables()[static_cast<std::size_t>(applicationCode)];
}

}  // namespace kalv::app
